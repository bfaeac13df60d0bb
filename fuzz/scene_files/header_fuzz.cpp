// Any bytes as a scene file: the header either fails with one of its texts or places ten sections in file
// order inside the file; an accepted layout count fits its section, and every record read lies inside it.
#include "src/data/scene_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool one_of(const char *text, std::initializer_list<const char *> texts) {
    for (const char *t : texts) {
        if (std::strcmp(text, t) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    KeshSceneHeader header{};
    const char *error = kesh_scene_header_read(data, size, &header);
    if (error != nullptr) {
        require(one_of(error, {"truncated scene header", "expected scene layout offset 0x28",
                               "section offsets must be aligned and within the file",
                               "section offsets must be in file order"}));
        return 0;
    }
    require(header.file_size == size);
    for (uint32_t i = 0; i < KESH_SCENE_SECTION_COUNT; ++i) {
        require(header.sections[i].start <= header.sections[i].end && header.sections[i].end <= size);
        require(i == 0 || header.sections[i].start == header.sections[i - 1].end);
        require(kesh_scene_section_name(i) != nullptr);
    }
    uint32_t count = 0;
    error = kesh_layout_count(data, &header, &count);
    if (error != nullptr) {
        require(one_of(error, {"missing layout record count", "layout count does not match the section size"}));
        return 0;
    }
    const KeshSceneSection &layout = header.sections[KESH_SCENE_LAYOUT];
    for (uint32_t i = 0; i < count; ++i) {
        KeshLayoutRecord record{};
        kesh_layout_record_read(data, &header, i, &record);
        require(record.offset + KESH_LAYOUT_RECORD_SIZE <= layout.end);
    }
    return 0;
}
