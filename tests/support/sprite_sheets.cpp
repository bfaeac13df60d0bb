/*
 * Collects sprite pieces in call order and serialises them as 8-bit or 16-bit frames. The writer's
 * methods return the writer for chaining, and both frame functions leave it unchanged, so one set
 * of pieces can give both layouts. A frame is a count byte followed by the pieces, whose byte 7
 * tells control pieces from drawn ones in either layout.
 */
#include "tests/support/sprite_sheets.h"

namespace kesh::test {

namespace {

constexpr uint8_t kControlBit = 0x20;

void put16(std::vector<uint8_t> &out, int16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

void put_drawn(std::vector<uint8_t> &out, const SheetPiece &p, bool wide) {
    // The control bit is masked out of the flags, so a drawn piece cannot be read as a control
    // piece.
    out.insert(out.end(), {static_cast<uint8_t>(p.x), static_cast<uint8_t>(p.y), p.u, p.v, p.width, p.height,
                           p.clut_column, static_cast<uint8_t>(p.flags & ~kControlBit), p.tilt});
    // The high bytes go after the nine common bytes, making eleven. An x of -300 (0xFED4) puts
    // 0xD4 at byte 0 and 0xFE at byte 9.
    if (wide) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(p.x) >> 8));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(p.y) >> 8));
    }
}

}  // namespace

FrameSheetWriter &FrameSheetWriter::drawn(const SheetPiece &piece) {
    pieces_.push_back({false, piece, 0, {}});
    return *this;
}

FrameSheetWriter &FrameSheetWriter::control(uint8_t kind, const SheetPoints &points) {
    pieces_.push_back({true, {}, kind, points});
    return *this;
}

FrameSheetWriter &FrameSheetWriter::footprint(int16_t x0, int16_t x1, int16_t y0, int16_t y1) {
    // The corners run top left, top right, bottom left, bottom right.
    return control(2, {{x0, x1, x0, x1}, {y0, y0, y1, y1}});
}

FrameSheetWriter &FrameSheetWriter::count(uint8_t n) {
    count_ = n;
    return *this;
}

std::vector<uint8_t> FrameSheetWriter::frame8() const {
    // A negative count_ means no override, so the real number of pieces is written. An override
    // changes this byte alone, which lets a test declare more or fewer pieces than follow.
    std::vector<uint8_t> out{static_cast<uint8_t>(count_ >= 0 ? count_ : static_cast<int>(pieces_.size()))};
    for (const Piece &p : pieces_) {
        if (!p.control) {
            put_drawn(out, p.drawn, false);
            continue;
        }
        // Keeps the low byte, so coordinates outside -128..127 wrap: 300 becomes 44.
        const auto b = [](int16_t v) { return static_cast<uint8_t>(v); };
        out.insert(out.end(), {b(p.points.x[0]), b(p.points.y[0]), b(p.points.x[1]), b(p.points.y[1]),
                               b(p.points.x[2]), b(p.points.y[2]), b(p.points.x[3]),
                               static_cast<uint8_t>(kControlBit | p.kind), b(p.points.y[3])});
    }
    return out;
}

std::vector<uint8_t> FrameSheetWriter::frame16() const {
    std::vector<uint8_t> out{static_cast<uint8_t>(count_ >= 0 ? count_ : static_cast<int>(pieces_.size()))};
    for (const Piece &p : pieces_) {
        if (!p.control) {
            put_drawn(out, p.drawn, true);
            continue;
        }
        put16(out, p.points.x[0]);
        put16(out, p.points.y[0]);
        put16(out, p.points.x[1]);
        // The second point's y is split around the kind byte to keep that byte at position 7. The
        // whole piece takes 17 bytes, against 9 in the 8-bit layout.
        const auto y1 = static_cast<uint16_t>(p.points.y[1]);
        out.push_back(static_cast<uint8_t>(y1));
        out.push_back(static_cast<uint8_t>(kControlBit | p.kind));
        out.push_back(static_cast<uint8_t>(y1 >> 8));
        put16(out, p.points.x[2]);
        put16(out, p.points.y[2]);
        put16(out, p.points.x[3]);
        put16(out, p.points.y[3]);
    }
    return out;
}

}  // namespace kesh::test
