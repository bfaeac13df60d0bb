// wmap-trace: a world-map visit frame by frame, as text. The visit runs over the synthetic disc of the
// tests' fixtures, or over the files of an extracted disc folder (its WMAP.BIN loaded as the world-map
// unit), with the host's services faked: nothing is shown, the frame wait returns at once and the pads
// play a file of words. The synthetic disc comes with a synthetic WMAP.BIN. Each map frame prints one line: the blanks waited, the packet bytes, the
// primitives in each ordering-table entry that has any, the callback and sequence slots, the step
// machines' counters, the backdrop and screen fade, and the sound calls of the frame. After the last frame
// the saved game and video memory can be written out.
//
// --effect NN     plays built land effect NN (02, or 00_a for a land event) instead of a visit: from its
//                 top level on the effect harness's fixture cell until its last machine ends, one line a
//                 frame as above, then the frames played and the focused cell's land
//
// --frames N      map frames to run (300); the exit sequence then starts and its frames are printed too
// --disc DIR      an extracted disc folder instead of the synthetic disc
// --pads FILE     one line a frame: the held buttons and, optionally, the repeat buttons, in hexadecimal,
//                 in the map's button order; a missing line is no button
// --save-game F   writes the saved game's block at the end
// --vram F        writes video memory (1024 x 512 16-bit words, little-endian) at the end

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/src/main/decompress.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/units/wmap_globals.h"
#include "psrt/gpu.h"
#include "src/cd/resource_table.h"
#include "src/core/unit.h"
#include "tests/support/bytes.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"

extern unsigned char g_saved_game[24920];
extern POLY_FT4 g_wmap_screen_fade_quad;
extern POLY_FT4 g_wmap_backdrop_front_quads[4], g_wmap_backdrop_back_quads[4];

namespace {

constexpr int kOrderingEntries = 179;

struct Options {
    int frames = 300;
    std::string disc;
    std::string pads;
    std::string save_game;
    std::string vram;
    std::string effect;
};

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "wmap-trace: %s\nusage: wmap-trace [--frames N] [--disc DIR] [--pads FILE] "
                         "[--save-game FILE] [--vram FILE] [--effect NN]\n", why);
    std::exit(2);
}

Options parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            usage(("missing the value of " + a).c_str());
        }
        const char *v = argv[++i];
        if (a == "--frames") {
            char *end = nullptr;
            const long n = std::strtol(v, &end, 10);
            if (end == v || *end != '\0' || n < 1 || n > 1000000) {
                usage("--frames takes a number from 1 to 1000000");
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--disc") {
            o.disc = v;
        } else if (a == "--pads") {
            o.pads = v;
        } else if (a == "--save-game") {
            o.save_game = v;
        } else if (a == "--vram") {
            o.vram = v;
        } else if (a == "--effect") {
            o.effect = v;
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    return o;
}

struct PadWords {
    uint16_t held = 0;
    uint16_t repeat = 0;
};

std::vector<PadWords> read_pads(const std::string &path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "wmap-trace: cannot read the pad file %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<PadWords> words;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        unsigned held = 0, repeat = 0;
        fields >> std::hex >> held;
        if (!fields || held > 0xFFFF) {
            std::fprintf(stderr, "wmap-trace: %s line %d: expected a 16-bit hexadecimal word\n", path.c_str(), number);
            std::exit(1);
        }
        fields >> std::hex >> repeat;
        words.push_back({static_cast<uint16_t>(held), static_cast<uint16_t>(repeat & 0xFFFF)});
    }
    return words;
}

// The pad sample holds the map's bits with their two bytes the other way round.
uint16_t sample_order(uint16_t map_bits) { return static_cast<uint16_t>((map_bits << 8) | (map_bits >> 8)); }

const char *disc_path(int32_t resource) {
    for (size_t i = 0; i < g_resource_path_count; ++i) {
        if (g_resource_paths[i].resource_index == resource) {
            return g_resource_paths[i].relative_path;
        }
    }
    return nullptr;
}

bool read_disc_file(const std::string &root, int32_t resource, std::vector<uint8_t> &out) {
    const char *relative = disc_path(resource);
    if (relative == nullptr) {
        return false;
    }
    std::ifstream in(root + "/" + relative, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Streamed resources are stored compressed on the disc.
bool disc_resource(const std::string &root, const std::string &how, int32_t resource, std::vector<uint8_t> &out) {
    std::vector<uint8_t> stored;
    if (!read_disc_file(root, resource, stored)) {
        return false;
    }
    if (how != "stream") {
        out = std::move(stored);
        return true;
    }
    const int32_t length = cdrom_decompressed_length(stored.data(), stored.size());
    if (length <= 0) {
        return false;
    }
    out.resize(static_cast<size_t>(length));
    return cdrom_decompress_buffer(stored.data(), stored.size(), out.data(), out.size()) == length;
}

// The synthetic WMAP.BIN: zero but for the screen's fade quad, lit, and the backdrop's strips, written
// through the unit's encoders and loaded as the game loads the image.
void load_synthetic_unit(kesh::test::WmapImage &image) {
    const auto quad = [](POLY_FT4 &q, int16_t x, int16_t y, uint8_t shade) {
        q = {};
        SetPolyFT4(&q);
        q.r0 = q.g0 = q.b0 = shade;
        q.x0 = q.x2 = x;
        q.x1 = q.x3 = static_cast<int16_t>(x + 160);
        q.y0 = q.y1 = y;
        q.y2 = q.y3 = static_cast<int16_t>(y + 56);
    };
    quad(g_wmap_screen_fade_quad, 0, 0, 128);
    for (int i = 0; i < 4; ++i) {
        quad(g_wmap_backdrop_front_quads[i], static_cast<int16_t>(160 * i), static_cast<int16_t>(56 * i), 128);
        quad(g_wmap_backdrop_back_quads[i], static_cast<int16_t>(160 * i), static_cast<int16_t>(56 * i), 128);
    }
    image.encode("g_wmap_screen_fade_quad").encode("g_wmap_backdrop_front_quads").encode("g_wmap_backdrop_back_quads");
    image.load();
}

void load_disc_unit(const std::string &root, std::vector<uint8_t> &image) {
    std::vector<uint8_t> file;
    if (!read_disc_file(root, CD_RES_WMAP_BIN, file)) {
        std::fprintf(stderr, "wmap-trace: %s holds no world-map overlay image\n", root.c_str());
        std::exit(1);
    }
    image.assign(kesh_unit_wmap.image_size, 0);
    std::memcpy(image.data(), file.data(), std::min(file.size(), image.size()));
    kesh_unit_load(&kesh_unit_wmap, image.data(), image.data());
}

// "entry:count" for each ordering-table entry of the frame that holds primitives, entry 178 first.
std::string primitives_per_entry(const WmapFrame &frame) {
    std::string out;
    for (int e = kOrderingEntries - 1; e >= 0; --e) {
        const void *stop = e > 0 ? static_cast<const void *>(&frame.ordering_table[e - 1]) : nullptr;
        // Entry e's primitives lie between it and entry e - 1; entry 0's run up to the table's end marker.
        int count = 0;
        const void *p = &frame.ordering_table[e];
        while (count < 100000) {
            p = NextPrim(p);
            if (p == stop || IsEndPrim(p)) {
                break;
            }
            ++count;
        }
        if (count > 0) {
            out += (out.empty() ? "" : ",") + std::to_string(e) + ":" + std::to_string(count);
        }
    }
    return out.empty() ? "-" : out;
}

std::string slots(const int32_t *active, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += active[i] != 0 ? '1' : '0';
    }
    return s;
}

bool write_file(const std::string &path, const void *data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// One map frame's line.
void print_frame(int frame, int blanks, size_t &sounds) {
    const wmap_test::Fakes &f = wmap_test::fakes();
    std::string sound;
    for (; sounds < f.sound.size(); ++sounds) {
        sound += (sound.empty() ? "" : "; ") + f.sound[sounds];
    }
    std::printf("frame %d blanks %d packets %d prims %s callbacks %s sequences %s count %d busy %d focus %u/%d "
                "entry %u/%d backdrop %d>%d fade %d/%d input %d exit %d sound %s\n",
                frame, blanks, g_wmap_packet_bytes, primitives_per_entry(*g_wmap_current_frame).c_str(),
                slots(g_wmap_callback_active, kWmapCallbackSlots).c_str(),
                slots(g_wmap_sequence_active, kWmapSequenceSlots).c_str(), g_wmap_sequence_count,
                g_wmap_sequence_busy, g_wmap_land_focus_step, g_wmap_land_focus_timer, g_wmap_land_entry_step,
                g_wmap_land_entry_timer, g_wmap_backdrop_level, g_wmap_backdrop_target_level,
                g_wmap_screen_fade_mode, g_wmap_screen_fade_quad.r0, g_wmap_input_locked, g_wmap_exit_frame,
                sound.empty() ? "-" : sound.c_str());
}

// Plays the built member whose prefix ends in `_NN`; 2 when there is none.
int play_effect(const std::string &number) {
    const std::vector<kesh::test::WmapEffectMember> &members = wmap_effect_members_with_frames();
    const auto member = std::find_if(members.begin(), members.end(), [&](const kesh::test::WmapEffectMember &m) {
        return m.prefix.size() > number.size() + 1 &&
               m.prefix.compare(m.prefix.size() - number.size() - 1, std::string::npos, "_" + number) == 0;
    });
    if (number.empty() || member == members.end()) {
        std::string built;
        for (const auto &m : members) {
            built += " " + m.prefix;
        }
        std::fprintf(stderr, "wmap-trace: no built effect %s; built:%s\n", number.c_str(),
                     built.empty() ? " none" : built.c_str());
        return 2;
    }
    size_t sounds = 0;
    kesh::test::WmapEffectPlay play;
    play.after_frame = [&sounds](int frame) { print_frame(frame, 0, sounds); };
    const kesh::test::WmapEffectTrace trace = kesh::test::wmap_play_effect(*member, play);
    const int32_t cell = trace.frames.empty() ? 0 : trace.frames.back().cell;
    std::printf("effect %s frames %zu cell 0x%x\n", member->prefix.c_str(), trace.frames.size(),
                static_cast<unsigned>(cell));
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const Options o = parse(argc, argv);
    if (!o.effect.empty()) {
        return play_effect(o.effect);
    }
    const std::vector<PadWords> pads = o.pads.empty() ? std::vector<PadWords>{} : read_pads(o.pads);
    std::vector<uint8_t> unit_image;
    kesh::test::WmapImage synthetic;
    // The image sets every global; the fakes then give the visit its start (the exit leaves at once).
    if (o.disc.empty()) {
        load_synthetic_unit(synthetic);
        wmap_test::reset();
        wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
    } else {
        load_disc_unit(o.disc, unit_image);
        const int32_t exit_mode = g_wmap_exit_mode, fade_mode = g_wmap_screen_fade_mode;
        wmap_test::reset();
        g_wmap_exit_mode = exit_mode;
        g_wmap_screen_fade_mode = fade_mode;
        wmap_test::fakes().on_missing = [&o](const std::string &how, int32_t resource, std::vector<uint8_t> &out) {
            return disc_resource(o.disc, how, resource, out);
        };
    }
    int blanks = 0;
    size_t sounds = 0;
    const auto set_pads = [&pads](int frame) {
        const PadWords w = static_cast<size_t>(frame) < pads.size() ? pads[static_cast<size_t>(frame)] : PadWords{};
        wmap_test::fakes().pads[0].held_buttons = sample_order(w.held);
        wmap_test::fakes().pads[0].repeat_buttons = sample_order(w.repeat);
    };
    set_pads(0);
    wmap_test::fakes().on_frame = [&](int frame) {
        const wmap_test::Fakes &f = wmap_test::fakes();
        print_frame(frame, f.blanks - blanks, sounds);
        blanks = f.blanks;
        if (frame == o.frames) {
            g_wmap_exit_frame = 1;
        }
        set_pads(frame);
    };
    const int32_t result = run_world_map();
    std::printf("result %d\n", result);
    int status = 0;
    if (!o.save_game.empty() && !write_file(o.save_game, g_saved_game, sizeof g_saved_game)) {
        std::fprintf(stderr, "wmap-trace: cannot write %s\n", o.save_game.c_str());
        status = 1;
    }
    if (!o.vram.empty() && !write_file(o.vram, wmap_test::fakes().vram.data(), wmap_test::fakes().vram.size() * 2)) {
        std::fprintf(stderr, "wmap-trace: cannot write %s\n", o.vram.c_str());
        status = 1;
    }
    return status;
}
