// Any bytes as a picture archive and as a font archive: every label form of the picture loader ends without
// reading or writing outside its buffers, and a picture it answers is as large as it says (read whole); the
// glyph lookup and the font width end the same way, and a glyph found lies inside its coverage bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"

namespace {

const uint8_t *s_data = nullptr;
size_t s_size = 0;

// Every file is the input, but the fallback fonts, which are absent so that each input stands alone.
void *read_input(void *, const char *path, size_t *size) {
    if (std::strstr(path, "font_us") != nullptr || std::strstr(path, "font_jp") != nullptr) {
        return nullptr;
    }
    void *copy = std::malloc(s_size == 0 ? 1 : s_size);
    if (copy != nullptr && s_size != 0) {
        std::memcpy(copy, s_data, s_size);
    }
    *size = s_size;
    return copy;
}
int exists(void *, const char *) { return 1; }
int is_folder(void *, const char *) { return 0; }
const KeshRemasterFilesProvider kInput{read_input, exists, is_folder, nullptr};

constexpr const char *kLabels[] = {
    nullptr, "bg", "bg@0,0,8,8", "bg@2,1,6,6/3", "AbC|40|30|24", "%FFFFFF000000|A\x01" "1B\x02" "5;C\xE3\x81\x82",
    "%102030405060A0B0C0D0E0|\x01" "1A", "@fade7",
};

void require(bool holds) {
    if (!holds) std::abort();
}

// Reads every byte of the padded buffer, so that one smaller than its size is caught.
void read_whole(const uint8_t *pixels, int w, int h) {
    require(w > 0 && h > 0 && w + 16 <= 2048 && h + 16 <= 2048);
    unsigned sum = 0;
    const size_t bytes = static_cast<size_t>(w + 16) * static_cast<size_t>(h + 16) * 4;
    for (size_t i = 0; i < bytes; ++i) sum += pixels[i];
    // The border stays clear.
    require(pixels[3] == 0 && pixels[bytes - 1] == 0);
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned long long s_input = 0;
    s_data = data;
    s_size = size;
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kInput);
    // A file name of each input's own, so that no archive or cached width of an earlier input is reused.
    char file[64];
    std::snprintf(file, sizeof file, "input/%llu", ++s_input);
    for (const char *label : kLabels) {
        int w = 0;
        int h = 0;
        uint8_t *pixels = kesh::remaster::load_picture(file, label, &w, &h);
        if (pixels != nullptr) read_whole(pixels, w, h);
        std::free(pixels);
    }
    for (const char *key : {"A", "\xE3\x81\x82", "\xC3"}) {
        kesh::remaster::FontGlyph glyph{};
        if (kesh::remaster::line_glyph(file, key, &glyph) == 0) {
            const int *r = glyph.rect;
            require(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= glyph.stride);
            unsigned sum = 0;
            for (int row = 0; row < r[3]; ++row) {
                for (int col = 0; col < r[2]; ++col) sum += glyph.atlas[(r[1] + row) * glyph.stride + r[0] + col];
            }
            (void)sum;
        }
    }
    for (uint32_t c : {0x41u, 0x3042u, 0xE9u, 0u, 0x24Fu}) {
        require(kesh_remaster_font_width(file, c) >= 0);
    }
    return 0;
}
