#pragma once
// Sprite frames in the two layouts the sprite renderers read: a piece count, then drawn pieces (a textured
// rectangle of the sheet) and control pieces (four points of a contact quad, footprint or trigger).

#include <array>
#include <cstdint>
#include <vector>

namespace kesh::test {

struct SheetPiece {
    int x = 0, y = 0;  // the left and top edge from the origin; 16-bit in the 16-bit layout
    uint8_t u = 0, v = 0, width = 8, height = 8;
    uint8_t clut_column = 0;
    uint8_t flags = 0;  // page offset in bits 0-1, mirror u bit 6, mirror v bit 7
    uint8_t tilt = 0;
};

struct SheetPoints {
    std::array<int16_t, 4> x{};
    std::array<int16_t, 4> y{};
};

class FrameSheetWriter {
public:
    FrameSheetWriter &drawn(const SheetPiece &piece);
    // A control piece of kind 0..15 (2 the footprint).
    FrameSheetWriter &control(uint8_t kind, const SheetPoints &points);
    // A footprint from x0 to x1 at the top and bottom rows y0, y1.
    FrameSheetWriter &footprint(int16_t x0, int16_t x1, int16_t y0 = -4, int16_t y1 = 4);
    // Overrides the piece count byte.
    FrameSheetWriter &count(uint8_t n);

    std::vector<uint8_t> frame8() const;
    std::vector<uint8_t> frame16() const;

private:
    struct Piece {
        bool control;
        SheetPiece drawn;
        uint8_t kind;
        SheetPoints points;
    };
    std::vector<Piece> pieces_;
    int count_ = -1;
};

}  // namespace kesh::test
