#pragma once
// A replay scene: GPU work as text, for drawing with the real renderer.
//
// One item a line; blank lines and everything after '#' are skipped.
// - A packet: one GPU command in hex words separated by spaces, as the command queue takes it, for
//   example "e1000208" or "2800ff00 00100010 00100040 00400010". Primitives (codes 20-7F), fills (02, three
//   words), copies (80, four words), the drawing-state commands (e1-e6) and no-ops (00, 01) are taken; a
//   line must hold exactly the words its command needs.
// - An image upload: "load X Y W H" (decimal, X and Y may be negative) followed by the W x H 16-bit pixels
//   in hex, rows top first, on the same line.
// - "sync": the queued work is drawn now (the console's DrawSync), which also empties the batch.
// - "display WORD": one display command in hex, as the display port takes it: reset (00), display on or off
//   (03), display area (05), horizontal and vertical range (06, 07) and video mode (08).
// - "hd-create SLOT LAYERS SIZE LEVELS" (decimal): makes HD texture slot 0 or 1 (psrt/hd_textures.h).
// - "hd-upload SLOT LAYER X Y W H" (decimal) followed by the W x H pixels, rows top first, each eight hex
//   digits giving its bytes B, G, R, A in that order (premultiplied colour), on the same line.
// - "hd-mipmaps SLOT": builds the slot's mip levels.
// - "hd-quad X0 Y0 .. X3 Y3 U0 V0 .. U3 V3 RGBA TPAGE FLAGS CLUT": one HD quad; the points in decimal, the
//   colour 0xRRGGBBAA in hex, the texture page in decimal (-1: the current one), the flags and the cell or
//   page word in hex.

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

struct SceneItem {
    enum class Kind { Packet, Load, Sync, Display, HdCreate, HdUpload, HdMipmaps, HdQuad };
    Kind kind = Kind::Packet;
    std::vector<uint32_t> words;    // the packet's words, or the display command
    int x = 0, y = 0, w = 0, h = 0;  // the upload's rectangle
    std::vector<uint16_t> pixels;   // the upload's pixels
    // HD items: the slot, and its layers, size and levels or the upload's page.
    int slot = 0, layers = 0, size = 0, levels = 0, layer = 0;
    std::vector<uint8_t> hd_pixels;  // B, G, R, A
    int16_t quad_xy[8] = {};
    uint16_t quad_uv[8] = {};
    uint32_t rgba = 0;
    int tpage = 0, flags = 0, clut = 0;
};

struct Scene {
    std::string name;
    std::vector<SceneItem> items;
};

// Reads a scene; false with `error` naming the line when the text is not a scene.
bool parse_scene(const std::string &text, Scene &scene, std::string &error);

}  // namespace replay
