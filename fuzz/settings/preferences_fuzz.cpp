// Any bytes as "preferences.ini": the reader never fails, and the record it makes is written whole and
// reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "src/input/controls.h"
#include "src/settings/preference_store.h"

using kesh::settings::PreferenceStore;
using kesh::settings::Preferences;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

// A folder of its own for each run, in memory where the system offers it: every run writes and syncs a
// file, and the folder goes with the run.
class RunFolder {
public:
    RunFolder() {
        std::error_code ignored;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kesh-fuzz-settings-XXXXXX").string();
        require(mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~RunFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const char *name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const RunFolder folder;
    const std::filesystem::path in = folder / "in.ini";
    const std::filesystem::path out = folder / "out.ini";
    FILE *file = std::fopen(in.c_str(), "wb");
    require(file != nullptr && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);

    Preferences defaults;
    defaults.controls = kesh::settings::default_bindings();
    const Preferences record = PreferenceStore().load(in.string(), defaults);

    // A store that believes the file holds something else writes the record.
    Preferences other = record;
    other.display.filter = -1;
    PreferenceStore writer;
    writer.load(out.string(), other);
    require(writer.save(record, PreferenceStore::SaveReason::Changed));
    require(PreferenceStore().load(out.string(), defaults) == record);
    return 0;
}
