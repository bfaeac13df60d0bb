#pragma once
// The game's texts as mods read them: measured, decoded into UTF-8 and found in the two table shapes the
// overlays keep them in. The US edition writes printable ASCII with one- and two-byte dictionary codes; the
// JP edition writes codes that index a character chart of Shift_JIS characters in the card-load overlay,
// taken unit by unit as the field's text decoder takes them. Whatever has no printable form is shown as an
// escape in braces, "{%02X}" or "{%02X %02X}".

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t US_GLYPH_TWO_BYTE = 0x19;
inline constexpr uint8_t DICTIONARY_TWO_BYTE = 0x1F;
inline constexpr uint8_t DICTIONARY_FIRST = 0x14;
inline constexpr uint8_t JP_FIRST_LEAD = 0x19;
inline constexpr uint8_t JP_LAST_LEAD = 0x1F;
inline constexpr uint32_t KESH_TEXT_CHART_ROW = 33;   // 16 two-byte characters and a byte never read
inline constexpr uint32_t KESH_TEXT_CHART_LEAD = 528;  // 16 rows for each two-byte lead

// The card-load overlay's unpacked image with the chart's places in it (the JP values of the text chart
// place).
struct KeshTextChart {
    const uint8_t *image;
    size_t size;
    uint32_t chart;        // the one-byte codes' chart
    uint32_t double_byte;  // the two-byte codes' chart
    uint32_t end;
};

struct KeshTextSpan {
    uint32_t offset;  // of the string in the image
    uint32_t size;    // without the terminator
};

// 1 when `code` begins a two-byte code in that edition (anything but KESH_GAME_JP reads as US).
int kesh_text_two_byte(int game, uint8_t code);
// The bytes before the terminator, looking at no more than `size`; `ended` (may be null) says whether a
// terminator was found (when not, the result is `size`).
size_t kesh_text_length(const uint8_t *bytes, size_t size, int game, int *ended);
// Enough for any decoding plus its zero byte: 1 for a size of 0, else 7 × the length + 1.
size_t kesh_text_decoded_capacity(const uint8_t *bytes, size_t size, int game);
// Decodes into `text` (at least kesh_text_decoded_capacity bytes) and appends a zero byte: the bytes
// written before it, or SIZE_MAX for the JP edition without a chart (nothing written).
size_t kesh_text_decode_into(const uint8_t *bytes, size_t size, int game, const KeshTextChart *chart, char *text);
// A new text (malloc) the caller frees, or null (no memory, or JP without a chart).
char *kesh_text_decode(const uint8_t *bytes, size_t size, int game, const KeshTextChart *chart);

// The `count` strings of the text table at `offset` in the image.
const char *kesh_text_table_read(const uint8_t *image, size_t size, uint32_t offset, int game, uint32_t count,
                                 KeshTextSpan *spans);
// The image offset of text table `table` of the text resource at `resource`, which has `table_count` tables.
const char *kesh_text_resource_table(const uint8_t *image, size_t size, uint32_t resource, uint32_t table_count,
                                     uint32_t table, uint32_t *offset);
