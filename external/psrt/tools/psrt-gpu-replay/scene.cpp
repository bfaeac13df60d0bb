// Reading replay scenes: every number is checked against what it describes before anything is drawn.

#include "scene.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "gpu/commands.h"
#include "psrt/gpu_queue.h"

namespace replay {

namespace {

using psrt::gpu::GpuCode;

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
// Coordinates a load may name: what a console rectangle's 16-bit fields hold.
constexpr long kMinCoordinate = -32768;
constexpr long kMaxCoordinate = 32767;

// Eight characters at most keep the value within 32 bits, whatever the width of unsigned long. A
// "0x" prefix passes, but counts towards the eight. `value` is written only on success.
bool parse_hex(const std::string &token, uint32_t max, uint32_t &value) {
    if (token.empty() || token.size() > 8) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(token.c_str(), &end, 16);
    // strtoul takes a sign and would wrap "-1" to a huge number, so signs are turned away by hand.
    // The end check refuses trailing text, as in "12g".
    if (errno != 0 || *end != '\0' || token[0] == '-' || token[0] == '+' || v > max) {
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// The callers extract several words without testing the stream, so a word missing from the line
// arrives here as an empty string and fails. The range is tested on the long, before the cast to
// int; every range passed in this file fits an int.
bool parse_decimal(const std::string &token, long min, long max, int &value) {
    if (token.empty()) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Words the command of `first` takes, or 0 when the renderer does not draw it.
int command_words(uint32_t first) {
    // Only the command code is looked at here. Primitives vary in length, so their count comes
    // from the library; the fixed-length commands are listed below, and a code added there needs
    // its exact word count, because parse_packet refuses a line of any other length.
    const uint32_t code = psrt::gpu::command_code(first);
    if (code >= GpuCode::GPU_PRIMITIVE_FIRST && code <= GpuCode::GPU_PRIMITIVE_LAST) {
        return Psrt_GpuPrimitiveEntries(first);
    }
    switch (code) {
    case GpuCode::GPU_NOP:
    case GpuCode::GPU_CACHE_FLUSH:
    case GpuCode::GPU_TEXPAGE:
    case GpuCode::GPU_TEXTURE_WINDOW:
    case GpuCode::GPU_AREA_START:
    case GpuCode::GPU_AREA_END:
    case GpuCode::GPU_OFFSET:
    case GpuCode::GPU_MASK:
        return 1;
    case GpuCode::GPU_FILL:
        return 3;
    case GpuCode::GPU_COPY:
        return 4;
    default:
        return 0;
    }
}

// The display commands the renderer takes.
constexpr std::array<uint32_t, 6> kDisplaySelectors = {
    psrt::gpu::DISPLAY_RESET,          psrt::gpu::DISPLAY_ENABLE,         psrt::gpu::DISPLAY_AREA,
    psrt::gpu::DISPLAY_HORIZONTAL_RANGE, psrt::gpu::DISPLAY_VERTICAL_RANGE, psrt::gpu::DISPLAY_MODE};

// Compares the selector alone, so the parameter bits of the word play no part in whether it is
// accepted.
bool display_command(uint32_t word) {
    return std::find(kDisplaySelectors.begin(), kDisplaySelectors.end(), psrt::gpu::display_selector(word)) !=
           kDisplaySelectors.end();
}

std::string at_line(int line, const std::string &message) { return "line " + std::to_string(line) + ": " + message; }

// The second extraction has to fail: a word left after the value makes the line an error instead
// of being ignored.
bool parse_display(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::Display;
    std::string word, extra;
    uint32_t value = 0;
    if (!(in >> word) || !parse_hex(word, 0xFFFF'FFFF, value) || (in >> extra)) {
        error = at_line(line, "\"display\" takes one 32-bit hex word");
        return false;
    }
    if (!display_command(value)) {
        // Room for two hex digits and the terminating NUL.
        char code[3];
        std::snprintf(code, sizeof code, "%02X", psrt::gpu::display_selector(value));
        error = at_line(line, std::string("display command ") + code + " is not one the renderer takes");
        return false;
    }
    item.words.push_back(value);
    return true;
}

// The rectangle is checked first, because its size decides how many pixels the rest of the line
// must hold. X and Y may lie outside video memory; only W and H are held to its dimensions.
bool parse_load(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::Load;
    std::string x, y, w, h;
    in >> x >> y >> w >> h;
    if (!parse_decimal(x, kMinCoordinate, kMaxCoordinate, item.x) ||
        !parse_decimal(y, kMinCoordinate, kMaxCoordinate, item.y) || !parse_decimal(w, 1, kVramWidth, item.w) ||
        !parse_decimal(h, 1, kVramHeight, item.h)) {
        error = at_line(line, "a load needs X Y W H, with W in 1..1024 and H in 1..512");
        return false;
    }
    // With W and H already in range this is at most 1024 * 512 = 524,288, so the reservation is
    // bounded.
    const size_t count = static_cast<size_t>(item.w) * static_cast<size_t>(item.h);
    item.pixels.reserve(count);
    std::string token;
    while (in >> token) {
        uint32_t pixel = 0;
        if (!parse_hex(token, 0xFFFF, pixel)) {
            error = at_line(line, "pixel \"" + token + "\" is not a 16-bit hex word");
            return false;
        }
        // Tested before the push, so the first pixel too many ends the reading and the vector
        // never grows past the count. For a 2 x 2 load, the fifth valid pixel is the one refused.
        if (item.pixels.size() == count) {
            error = at_line(line, "a " + w + " x " + h + " load has more than " + std::to_string(count) + " pixels");
            return false;
        }
        item.pixels.push_back(static_cast<uint16_t>(pixel));
    }
    // Too many pixels were refused in the loop, so only a short line gets here.
    if (item.pixels.size() != count) {
        error = at_line(line, "a " + w + " x " + h + " load needs " + std::to_string(count) + " pixels, the line has " +
                                  std::to_string(item.pixels.size()));
        return false;
    }
    return true;
}

// What an HD texture may be: the sides of the largest page a GPU is sure to take, and a page count to match.
constexpr long kMaxHdSize = 16384;
constexpr long kMaxHdLayers = 2048;
// A full chain for the largest side: 16384 halves 14 times to reach 1, which makes 15 levels.
constexpr long kMaxHdLevels = 15;

// Consumes a word if there is one, so it belongs last in a check, after every expected word has
// been read.
bool no_more(std::istringstream &in) {
    std::string extra;
    return !(in >> extra);
}

// Each number is held to its own range only. LEVELS is not compared with SIZE, so a line asking
// for 15 levels of a 1-pixel texture parses.
bool parse_hd_create(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::HdCreate;
    std::string slot, layers, size, levels;
    in >> slot >> layers >> size >> levels;
    if (!parse_decimal(slot, 0, 1, item.slot) || !parse_decimal(layers, 1, kMaxHdLayers, item.layers) ||
        !parse_decimal(size, 1, kMaxHdSize, item.size) || !parse_decimal(levels, 1, kMaxHdLevels, item.levels) ||
        !no_more(in)) {
        error = at_line(line, "\"hd-create\" needs SLOT LAYERS SIZE LEVELS, with SLOT 0 or 1");
        return false;
    }
    return true;
}

// Works like parse_load, but stores four bytes for each pixel, so the size checks compare against
// 4 * count. Nothing is reserved: W and H may each be 16384, and a short line with a large
// rectangle then costs only the memory of the pixels it really has.
bool parse_hd_upload(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::HdUpload;
    std::string slot, layer, x, y, w, h;
    in >> slot >> layer >> x >> y >> w >> h;
    // Any rectangle is taken here: the renderer checks it against the slot.
    if (!parse_decimal(slot, 0, 1, item.slot) || !parse_decimal(layer, -kMaxHdLayers, kMaxHdLayers, item.layer) ||
        !parse_decimal(x, -kMaxHdSize, kMaxHdSize, item.x) || !parse_decimal(y, -kMaxHdSize, kMaxHdSize, item.y) ||
        !parse_decimal(w, 1, kMaxHdSize, item.w) || !parse_decimal(h, 1, kMaxHdSize, item.h)) {
        error = at_line(line, "\"hd-upload\" needs SLOT LAYER X Y W H, with SLOT 0 or 1 and W and H at least 1");
        return false;
    }
    const size_t count = static_cast<size_t>(item.w) * static_cast<size_t>(item.h);
    std::string token;
    while (in >> token) {
        uint32_t pixel = 0;
        if (token.size() != 8 || !parse_hex(token, 0xFFFF'FFFF, pixel)) {
            error = at_line(line, "HD pixel \"" + token + "\" is not eight hex digits");
            return false;
        }
        // Each pixel adds its four bytes together, so the size is a multiple of four here and
        // reaches 4 * count exactly.
        if (item.hd_pixels.size() == 4 * count) {
            error = at_line(line, "a " + w + " x " + h + " HD upload has more than " + std::to_string(count) + " pixels");
            return false;
        }
        // The highest byte goes first, which keeps the order of the digits on any host: "80402010"
        // is stored as 80, 40, 20, 10, that is B = 80, G = 40, R = 20, A = 10.
        for (int shift = 24; shift >= 0; shift -= 8) {
            item.hd_pixels.push_back(static_cast<uint8_t>(pixel >> shift));
        }
    }
    if (item.hd_pixels.size() != 4 * count) {
        error = at_line(line, "a " + w + " x " + h + " HD upload needs " + std::to_string(count) +
                                  " pixels, the line has " + std::to_string(item.hd_pixels.size() / 4));
        return false;
    }
    return true;
}

// Only the slot number is checked; whether an earlier line created that slot is not looked at
// here.
bool parse_hd_mipmaps(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::HdMipmaps;
    std::string slot;
    in >> slot;
    if (!parse_decimal(slot, 0, 1, item.slot) || !no_more(in)) {
        error = at_line(line, "\"hd-mipmaps\" needs SLOT, 0 or 1");
        return false;
    }
    return true;
}

// Words are taken strictly in order: eight position values, eight texture values, then the four
// attributes. Every failure gives the same usage message, since a missing word shifts all that
// follow and the word that fails need not be the one at fault.
bool parse_hd_quad(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::HdQuad;
    const std::string usage = "\"hd-quad\" needs 8 signed and 8 unsigned 16-bit points, RGBA, TPAGE, FLAGS and CLUT";
    // The values alternate X and Y, so point i lies at quad_xy[2 * i] and quad_xy[2 * i + 1];
    // quad_uv is laid out the same way. The range check makes the narrowing cast exact.
    for (int16_t &v : item.quad_xy) {
        std::string token;
        int value = 0;
        if (!(in >> token) || !parse_decimal(token, -32768, 32767, value)) {
            error = at_line(line, usage);
            return false;
        }
        v = static_cast<int16_t>(value);
    }
    for (uint16_t &v : item.quad_uv) {
        std::string token;
        int value = 0;
        if (!(in >> token) || !parse_decimal(token, 0, 65535, value)) {
            error = at_line(line, usage);
            return false;
        }
        v = static_cast<uint16_t>(value);
    }
    std::string rgba, tpage, flags, clut;
    in >> rgba >> tpage >> flags >> clut;
    // parse_hex writes a uint32_t while the item keeps ints, so these two go through locals. At
    // most 0xFFFF, they convert without loss.
    uint32_t flag_bits = 0;
    uint32_t clut_bits = 0;
    // TPAGE is the one decimal among the four: -1 for the current page, otherwise 0 to 511. Words
    // missing from the line are empty strings and fail here.
    if (!parse_hex(rgba, 0xFFFF'FFFF, item.rgba) || !parse_decimal(tpage, -1, 0x1FF, item.tpage) ||
        !parse_hex(flags, 0xFFFF, flag_bits) || !parse_hex(clut, 0xFFFF, clut_bits) || !no_more(in)) {
        error = at_line(line, usage);
        return false;
    }
    item.flags = static_cast<int>(flag_bits);
    item.clut = static_cast<int>(clut_bits);
    return true;
}

// Expects a stream with at least one word in it, since words[0] is read without a test.
// parse_scene ensures that by calling it only after it has extracted a first word. The kind is
// left at its default, Packet.
bool parse_packet(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    std::string token;
    while (in >> token) {
        uint32_t word = 0;
        if (!parse_hex(token, 0xFFFF'FFFF, word)) {
            error = at_line(line, "\"" + token + "\" is not a 32-bit hex word");
            return false;
        }
        item.words.push_back(word);
    }
    // The first word alone decides the length, so the whole line is collected before it is judged.
    const int needed = command_words(item.words[0]);
    char code[3];
    std::snprintf(code, sizeof code, "%02X", psrt::gpu::command_code(item.words[0]));
    if (needed == 0) {
        error = at_line(line, std::string("command ") + code + " is not one the renderer draws");
        return false;
    }
    // The count must match exactly. A fill takes three words, so a line with two or four is
    // refused, and one line can't hold two commands.
    if (static_cast<size_t>(needed) != item.words.size()) {
        error = at_line(line, std::string("command ") + code + " takes " + std::to_string(needed) +
                                  " words, the line has " + std::to_string(item.words.size()));
        return false;
    }
    return true;
}

}  // namespace

// Items are appended in line order, and parsing stops at the first bad line. `scene` is not
// cleared first, and after a failure it still holds the items of the lines before the bad one.
bool parse_scene(const std::string &text, Scene &scene, std::string &error) {
    std::istringstream lines(text);
    std::string raw;
    int line = 0;
    while (std::getline(lines, raw)) {
        // Counted before blank lines are skipped, so error messages give the line number of the
        // text itself.
        ++line;
        const size_t comment = raw.find('#');
        // Without a '#', find gives npos and substr takes the whole line. Extraction skips a
        // carriage return as white space, so CRLF line ends do no harm.
        std::istringstream in(raw.substr(0, comment));
        std::string first;
        if (!(in >> first)) {
            continue;
        }
        SceneItem item;
        bool ok = true;
        if (first == "load") {
            ok = parse_load(in, line, item, error);
        } else if (first == "display") {
            ok = parse_display(in, line, item, error);
        } else if (first == "hd-create") {
            ok = parse_hd_create(in, line, item, error);
        } else if (first == "hd-upload") {
            ok = parse_hd_upload(in, line, item, error);
        } else if (first == "hd-mipmaps") {
            ok = parse_hd_mipmaps(in, line, item, error);
        } else if (first == "hd-quad") {
            ok = parse_hd_quad(in, line, item, error);
        } else if (first == "sync") {
            item.kind = SceneItem::Kind::Sync;
            std::string extra;
            if (in >> extra) {
                error = at_line(line, "\"sync\" takes nothing after it");
                ok = false;
            }
        } else {
            // `in` has already given up the first word, which for a packet is the command itself,
            // so the line is read again from its start. A misspelt keyword such as "lod" also ends
            // up here and is reported as not being a hex word.
            std::istringstream whole(raw.substr(0, comment));
            ok = parse_packet(whole, line, item, error);
        }
        if (!ok) {
            return false;
        }
        // Moved, because an item may carry a large pixel vector; `item` is made anew for each
        // line.
        scene.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace replay
