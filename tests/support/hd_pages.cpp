/*
 * Paints square HD art pages in memory. Colours pass through set, which premultiplies them; fill
 * and set_cell are built on it, and region copies finished texels out. Only set_cell clips, and
 * only at the right and bottom edges, so other callers must stay inside the page.
 */
#include "tests/support/hd_pages.h"

#include <algorithm>

namespace kesh::test {

namespace {

// Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 = 100. Alpha
// 255 keeps the channel and alpha 0 clears it.
uint8_t premultiplied(uint8_t channel, uint8_t alpha) { return static_cast<uint8_t>((channel * alpha + 127) / 255); }

}  // namespace

HdPage::HdPage(int size) : size_(size), bytes_(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0) {}

const uint8_t *HdPage::at(int x, int y) const { return &bytes_[(static_cast<size_t>(y) * size_ + x) * 4]; }

void HdPage::set(int x, int y, HdColour c) {
    uint8_t *texel = &bytes_[(static_cast<size_t>(y) * size_ + x) * 4];
    texel[0] = premultiplied(c.b, c.a);
    texel[1] = premultiplied(c.g, c.a);
    texel[2] = premultiplied(c.r, c.a);
    texel[3] = c.a;
}

void HdPage::fill(int x, int y, int w, int h, HdColour colour) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            set(column, row, colour);
        }
    }
}

void HdPage::set_cell(int k, const std::function<HdColour(int x, int y)> &art) {
    // Steps back over the border to the cell's outer corner. On a 1024-texel page, column 13
    // starts at 988, so 36 of its 76 texels are drawn.
    const int x0 = hd_cell_x(k) - kHdCellBorder;
    const int y0 = hd_cell_y(k) - kHdCellBorder;
    for (int y = 0; y < kHdCellStep && y0 + y < size_; ++y) {
        for (int x = 0; x < kHdCellStep && x0 + x < size_; ++x) {
            // Border texels take the nearest art texel: x = 0 and 1 read column 0, x = 74 and 75
            // read column 71.
            const int ax = std::clamp(x - kHdCellBorder, 0, kHdCellArt - 1);
            const int ay = std::clamp(y - kHdCellBorder, 0, kHdCellArt - 1);
            set(x0 + x, y0 + y, art(ax, ay));
        }
    }
}

std::vector<uint8_t> HdPage::region(int x, int y, int w, int h) const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(w) * h * 4);
    for (int row = y; row < y + h; ++row) {
        const uint8_t *first = at(x, row);
        out.insert(out.end(), first, first + static_cast<size_t>(w) * 4);
    }
    return out;
}

// Cell 17 is column 1 of row 1, so its art starts at (78, 78).
int hd_cell_x(int k) { return (k & 15) * kHdCellStep + kHdCellBorder; }
int hd_cell_y(int k) { return (k >> 4) * kHdCellStep + kHdCellBorder; }

}  // namespace kesh::test
