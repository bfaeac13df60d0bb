#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "tests/support/carda_pet_fakes.h"

#include <algorithm>
#include <cstring>

namespace kesh::test {

DiscResources &DiscResources::get() {
    static DiscResources fake;
    return fake;
}

}  // namespace kesh::test

using kesh::test::DiscResources;

namespace {
bool s_failed = false;
}

int32_t cdrom_queue_read_room(int32_t resource, void *destination, size_t room) {
    DiscResources &disc = DiscResources::get();
    disc.reads.push_back(resource);
    const auto found = disc.resources.find(resource);
    s_failed = found == disc.resources.end() || found->second.size() > room;
    if (s_failed) {
        return -1;
    }
    std::memcpy(destination, found->second.data(), found->second.size());
    return static_cast<int32_t>(found->second.size());
}

void cdrom_wait_queue_empty() {}

// The fake disc has no paths, so nothing is read through the disc files provider either.
const char *kesh_native_cd_resource_name(int32_t) { return nullptr; }

int kesh_native_cd_resolve_resource_path(int32_t, char *, size_t) { return -1; }

const KeshDiscFilesProvider *kesh_disc_files_provider() {
    static const KeshDiscFilesProvider none = {
        [](void *, const char *, size_t *) -> uint8_t * { return nullptr; },
        [](void *, const char *) { return 0; },
        [](void *, const char *) -> int64_t { return -1; },
        nullptr,
    };
    return &none;
}

int64_t kesh_native_cd_resource_file_size(int32_t resource) {
    const auto found = DiscResources::get().resources.find(resource);
    return found == DiscResources::get().resources.end() ? -1 : static_cast<int64_t>(found->second.size());
}

int32_t cdrom_get_error_status() { return s_failed ? 1 : 0; }
