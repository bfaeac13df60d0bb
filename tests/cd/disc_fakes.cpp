/*
 * Holds the global records and the fake hooks that append to them in call order; clear() has to
 * run before a test that counts entries, since they outlive each test. Placed keeps the caller's
 * pointer, not its bytes, whereas mixes keeps copies.
 */
#include "tests/cd/disc_fakes.h"

#include "src/core/resident_loader.h"
#include "src/mods/mods.h"

namespace cdtest {

std::vector<Placed> file_loads;
std::vector<Placed> units_streamed;
std::function<void(uint8_t *, int32_t)> mod_edit;
std::vector<CdlATV> mixes;

void clear() {
    file_loads.clear();
    units_streamed.clear();
    mod_edit = nullptr;
    mixes.clear();
}

}  // namespace cdtest

int kesh_native_mods_file_load(const char *relative_path, uint8_t *bytes, int32_t size) {
    cdtest::file_loads.push_back({relative_path != nullptr ? relative_path : "", bytes, size});
    if (cdtest::mod_edit) {
        cdtest::mod_edit(bytes, size);
        return 1;
    }
    return 0;
}

void kesh_native_unit_streamed(int resource, void *destination, int size) {
    cdtest::units_streamed.push_back({std::to_string(resource), static_cast<const uint8_t *>(destination), size});
}

int CdMix(CdlATV *vol) {
    cdtest::mixes.push_back(*vol);
    return 1;
}
