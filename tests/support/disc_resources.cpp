/*
 * Serves the game's disc reads from memory. Tests fill DiscResources with bytes and names by
 * resource number; reads by number use the bytes alone, while the disc files provider goes from a
 * path through the names to the bytes. Each read also sets s_failed, which cdrom_get_error_status
 * reports.
 */
#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "tests/support/carda_pet_fakes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kesh::test {

// One instance serves the whole process, so what one test puts in stays for the next unless it is
// cleared.
DiscResources &DiscResources::get() {
    static DiscResources fake;
    return fake;
}

}  // namespace kesh::test

using kesh::test::DiscResources;

namespace {
// The outcome of the latest read only: a good read clears an earlier failure.
bool s_failed = false;
}

int32_t cdrom_queue_read_room(int32_t resource, void *destination, size_t room) {
    DiscResources &disc = DiscResources::get();
    // Noted before the lookup, so failed requests are in the list too.
    disc.reads.push_back(resource);
    const auto found = disc.resources.find(resource);
    // A resource larger than the room fails whole, with nothing copied; one that fills it exactly
    // passes.
    s_failed = found == disc.resources.end() || found->second.size() > room;
    if (s_failed) {
        return -1;
    }
    if (!found->second.empty()) {  // an empty resource has no bytes to copy, and maybe no data pointer
        std::memcpy(destination, found->second.data(), found->second.size());
    }
    return static_cast<int32_t>(found->second.size());
}

// The bytes are already in place when cdrom_queue_read_room returns, so there is nothing to wait
// for.
void cdrom_wait_queue_empty() {}

// A resource has a path when the test names it; the disc files provider reads the named resources' bytes.
const char *kesh_native_cd_resource_name(int32_t resource) {
    const auto found = DiscResources::get().names.find(resource);
    return found == DiscResources::get().names.end() ? nullptr : found->second.c_str();
}

int kesh_native_cd_resolve_resource_path(int32_t resource, char *buffer, size_t buffer_size) {
    const char *name = kesh_native_cd_resource_name(resource);
    // The ending zero needs room as well: a name of 8 characters takes a buffer of 9.
    if (name == nullptr || buffer == nullptr || std::strlen(name) >= buffer_size) {
        return -1;
    }
    std::memcpy(buffer, name, std::strlen(name) + 1);
    return 0;
}

namespace {

// A name whose resource has no bytes counts as missing, and the search goes on to other resources
// of the same name.
const kesh::test::Bytes *named(const char *path) {
    const DiscResources &disc = DiscResources::get();
    for (const auto &[resource, name] : disc.names) {
        const auto found = disc.resources.find(resource);
        if (name == path && found != disc.resources.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

}  // namespace

const KeshDiscFilesProvider *kesh_disc_files_provider() {
    static const KeshDiscFilesProvider fake = {
        [](void *, const char *path, size_t *out_size) -> uint8_t * {
            const kesh::test::Bytes *bytes = named(path);
            if (bytes == nullptr) {
                return nullptr;
            }
            // The caller gets a copy of its own. At least one byte is asked for, so an empty file
            // does not hang on what malloc(0) returns; null means a missing file or no memory, and
            // out_size is then left alone.
            auto *copy = static_cast<uint8_t *>(std::malloc(std::max<size_t>(bytes->size(), 1)));
            if (copy != nullptr) {
                std::memcpy(copy, bytes->data(), bytes->size());
                *out_size = bytes->size();
            }
            return copy;
        },
        [](void *, const char *path) { return named(path) != nullptr ? 1 : 0; },
        [](void *, const char *path) -> int64_t {
            const kesh::test::Bytes *bytes = named(path);
            return bytes == nullptr ? -1 : static_cast<int64_t>(bytes->size());
        },
        nullptr,
    };
    return &fake;
}

// Needs no name, unlike the lookups by path.
int64_t kesh_native_cd_resource_file_size(int32_t resource) {
    const auto found = DiscResources::get().resources.find(resource);
    return found == DiscResources::get().resources.end() ? -1 : static_cast<int64_t>(found->second.size());
}

int32_t cdrom_get_error_status() { return s_failed ? 1 : 0; }
