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

bool parse_hex(const std::string &token, uint32_t max, uint32_t &value) {
    if (token.empty() || token.size() > 8) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(token.c_str(), &end, 16);
    if (errno != 0 || *end != '\0' || token[0] == '-' || token[0] == '+' || v > max) {
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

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

bool display_command(uint32_t word) {
    return std::find(kDisplaySelectors.begin(), kDisplaySelectors.end(), psrt::gpu::display_selector(word)) !=
           kDisplaySelectors.end();
}

std::string at_line(int line, const std::string &message) { return "line " + std::to_string(line) + ": " + message; }

bool parse_display(std::istringstream &in, int line, SceneItem &item, std::string &error) {
    item.kind = SceneItem::Kind::Display;
    std::string word, extra;
    uint32_t value = 0;
    if (!(in >> word) || !parse_hex(word, 0xFFFF'FFFF, value) || (in >> extra)) {
        error = at_line(line, "\"display\" takes one 32-bit hex word");
        return false;
    }
    if (!display_command(value)) {
        char code[3];
        std::snprintf(code, sizeof code, "%02X", psrt::gpu::display_selector(value));
        error = at_line(line, std::string("display command ") + code + " is not one the renderer takes");
        return false;
    }
    item.words.push_back(value);
    return true;
}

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
    const size_t count = static_cast<size_t>(item.w) * static_cast<size_t>(item.h);
    item.pixels.reserve(count);
    std::string token;
    while (in >> token) {
        uint32_t pixel = 0;
        if (!parse_hex(token, 0xFFFF, pixel)) {
            error = at_line(line, "pixel \"" + token + "\" is not a 16-bit hex word");
            return false;
        }
        if (item.pixels.size() == count) {
            error = at_line(line, "a " + w + " x " + h + " load has more than " + std::to_string(count) + " pixels");
            return false;
        }
        item.pixels.push_back(static_cast<uint16_t>(pixel));
    }
    if (item.pixels.size() != count) {
        error = at_line(line, "a " + w + " x " + h + " load needs " + std::to_string(count) + " pixels, the line has " +
                                  std::to_string(item.pixels.size()));
        return false;
    }
    return true;
}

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
    const int needed = command_words(item.words[0]);
    char code[3];
    std::snprintf(code, sizeof code, "%02X", psrt::gpu::command_code(item.words[0]));
    if (needed == 0) {
        error = at_line(line, std::string("command ") + code + " is not one the renderer draws");
        return false;
    }
    if (static_cast<size_t>(needed) != item.words.size()) {
        error = at_line(line, std::string("command ") + code + " takes " + std::to_string(needed) +
                                  " words, the line has " + std::to_string(item.words.size()));
        return false;
    }
    return true;
}

}  // namespace

bool parse_scene(const std::string &text, Scene &scene, std::string &error) {
    std::istringstream lines(text);
    std::string raw;
    int line = 0;
    while (std::getline(lines, raw)) {
        ++line;
        const size_t comment = raw.find('#');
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
        } else if (first == "sync") {
            item.kind = SceneItem::Kind::Sync;
            std::string extra;
            if (in >> extra) {
                error = at_line(line, "\"sync\" takes nothing after it");
                ok = false;
            }
        } else {
            std::istringstream whole(raw.substr(0, comment));
            ok = parse_packet(whole, line, item, error);
        }
        if (!ok) {
            return false;
        }
        scene.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace replay
