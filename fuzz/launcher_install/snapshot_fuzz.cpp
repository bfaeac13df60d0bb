// Any bytes as a snapshot file. Whatever loads has its entries sorted, answers `unchanged` for each
// entry's own values (the first of a repeated path), and saved and loaded again gives the same record.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/core/disc/file_snapshot.h"
#include "tests/support/temp_dir.h"

namespace {

int input_fd() {
    static const int fd = memfd_create("kesh-fuzz-snapshot", 0);
    return fd;
}

// In a folder of the run's own, removed when the run ends.
const std::filesystem::path &saved_file() {
    static const kesh::test::TempDir folder;
    static const std::filesystem::path file = folder.path() / "snapshot.json";
    return file;
}

bool same(const kesh::launcher::FileSnapshot &a, const kesh::launcher::FileSnapshot &b) {
    if (a.root != b.root || a.manifest_sha256 != b.manifest_sha256 || a.entries.size() != b.entries.size()) {
        return false;
    }
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const auto &x = a.entries[i];
        const auto &y = b.entries[i];
        if (x.path != y.path || x.bytes != y.bytes || x.modified_ticks != y.modified_ticks) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const int fd = input_fd();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    const std::optional<kesh::launcher::FileSnapshot> loaded =
        kesh::launcher::FileSnapshot::load("/proc/self/fd/" + std::to_string(fd));
    if (!loaded) {
        return 0;
    }
    const auto &entries = loaded->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool first_of_its_path = i == 0 || entries[i - 1].path != entries[i].path;
        if ((i > 0 && entries[i].path < entries[i - 1].path) ||
            (first_of_its_path && !loaded->unchanged(entries[i].path, entries[i].bytes, entries[i].modified_ticks))) {
            std::abort();
        }
    }
    std::string error;
    if (!loaded->save(saved_file(), &error)) {
        return 0;  // a root or path the JSON writer cannot hold
    }
    const std::optional<kesh::launcher::FileSnapshot> again = kesh::launcher::FileSnapshot::load(saved_file());
    if (!again || !same(*loaded, *again)) {
        std::abort();
    }
    return 0;
}
