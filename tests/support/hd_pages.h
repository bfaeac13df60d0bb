#pragma once
// HD art pages as the HD texture slots hold them: square pages of 4-byte texels in the order B, G, R, A,
// the colour premultiplied by alpha. A cell page holds cells on a grid of 76-texel steps, 16 to a row: cell
// k's 72 x 72 texels of art begin at ((k AND 15) x 76 + 2, (k >> 4) x 76 + 2), inside a 2-texel border that
// repeats the art's edge.

#include <cstdint>
#include <functional>
#include <vector>

namespace kesh::test {

inline constexpr int kHdCellStep = 76;
inline constexpr int kHdCellBorder = 2;
inline constexpr int kHdCellArt = 72;
inline constexpr int kHdCellPageSize = 1024;

// A texel before premultiplication.
struct HdColour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class HdPage {
public:
    // A transparent page of size x size texels.
    explicit HdPage(int size);

    int size() const { return size_; }
    // The texel's four bytes, B, G, R, A.
    const uint8_t *at(int x, int y) const;
    void set(int x, int y, HdColour colour);
    void fill(int x, int y, int w, int h, HdColour colour);
    // Cell k's art from `art` (x, y in 0..71), its border repeating the nearest art texel.
    void set_cell(int k, const std::function<HdColour(int x, int y)> &art);
    // The bytes of a w x h rectangle at (x, y), rows top first, ready for an upload.
    std::vector<uint8_t> region(int x, int y, int w, int h) const;
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    int size_;
    std::vector<uint8_t> bytes_;
};

// The top-left texel of cell k's art.
int hd_cell_x(int k);
int hd_cell_y(int k);

}  // namespace kesh::test
