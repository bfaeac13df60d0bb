// Any bytes as a remaster font: the wide glyphs' reduction reads nothing outside the font's pages, and a
// glyph it makes is at most 16 columns wide, drawn only in those columns.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/translations.h"
#include "tests/support/fuzz_reader.h"

namespace {

const uint8_t *s_data = nullptr;
size_t s_size = 0;

void *read_input(void *, const char *, size_t *size) {
    void *copy = std::malloc(s_size == 0 ? 1 : s_size);
    if (copy != nullptr && s_size != 0) std::memcpy(copy, s_data, s_size);
    *size = s_size;
    return copy;
}
int yes(void *, const char *) { return 1; }
int no(void *, const char *) { return 0; }
const KeshRemasterFilesProvider kInput{read_input, yes, no, nullptr};

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned s_round = 0;
    s_data = data;
    s_size = size;
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kInput);
    // Each input opens a language other than the last, so that its font is read anew.
    remaster_text_open(0);
    remaster_text_open(5 + static_cast<int>(++s_round % 4));
    // A few characters of the input's own, and some a font is likely to hold.
    uint32_t points[] = {0x3042, 0x6F22, 0xAC00, 0x4E00 + (s_round % 20000), 'A', 0xDF};
    for (uint32_t cp : points) {
        const int code = remaster_text_wide_code(cp);
        if (code < 0) continue;
        require(code >= 4096 && remaster_text_wide_char(code - 4096) == cp);
        // The glyph answers only while the input also opened as the translation archive.
        const uint8_t *rows = kesh_native_text_glyph(static_cast<uint32_t>(code));
        if (rows != nullptr) {
            const int width = kesh_native_text_glyph_width(static_cast<uint32_t>(code));
            require(width >= 1 && width <= 16);
            for (int r = 0; r < 12; ++r) {
                const uint16_t row = static_cast<uint16_t>(rows[2 * r] << 8 | rows[2 * r + 1]);
                require((row & (0xFFFFu >> width)) == 0);
            }
        }
    }
    return 0;
}
