#pragma once
// The title's pictures: TIM images inside the title's image table, read with every offset, length and
// upload rectangle checked against the table and video memory. Internal to the title screen.

#include <cstdint>
#include <optional>

#include "psrt/gpu_types.h"

namespace kesh::title {

// One block of an image: where it goes and the offset of its first pixel word in the table.
struct TimTableBlock {
    RECT area;
    uint32_t data;
};

struct TimTableImage {
    static constexpr uint32_t kModeMask = 0x7;
    static constexpr uint32_t kHasClut = 0x8;

    uint32_t flags;
    std::optional<TimTableBlock> clut;  // its area is the block's own; the upload lays it out in one row
    TimTableBlock pixels;
};

// The image at byte `offset` of g_title_menu_tim_table, or nothing with a line on the error stream naming
// `what` when any part of it lies outside the table.
std::optional<TimTableImage> read_table_image(uint32_t offset, const char *what);
// Uploads a w x h rectangle at (x, y) from table offset `data`, whose block holds at least w x h words;
// refused with a line naming `what` when it leaves video memory.
void upload_table_block(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t data, const char *what);

}  // namespace kesh::title
