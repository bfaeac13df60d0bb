// A visit of the world map over a synthetic disc in memory: the entry's reads in order, two vertical
// blanks a map frame, the ways a visit ends, the frame's packet budget, the image upload's checks and the
// sequence slots.
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "psrt/geometry_types.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/tim.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_lands.h"

#include <gtest/gtest.h>

using kesh::test::indexed_tim;
using kesh::test::tim_block;
using kesh::test::tim_bytes;
using kesh::test::TimImage;

namespace {

// The map's pad bits as the resident program's sample holds them (its two bytes swapped).
uint16_t sample_order(uint16_t map_bits) { return static_cast<uint16_t>((map_bits << 8) | (map_bits >> 8)); }

// Replaces the whole resource map. It is called after wmap_test::reset, and the tests that loop
// over cases repeat both for each case.
void write_visit_disc() { wmap_test::fakes().resources = kesh::test::wmap_visit_disc(); }

// Gives each test a fresh set of fakes with the disc in place; a test only adds its save, its
// layout or its pad input before it runs the visit.
class WmapVisit : public testing::Test {
protected:
    void SetUp() override {
        wmap_test::reset();
        write_visit_disc();
    }
};

TEST_F(WmapVisit, EntryReadsItsResourcesInOrder) {
    // Starting the exit on the first frame keeps the visit short. The comparison below is of the
    // complete log, so an additional read fails as much as a missing or misplaced one.
    wmap_test::fakes().on_frame = [](int frame) {
        if (frame == 1) {
            g_wmap_exit_frame = 1;
        }
    };
    EXPECT_EQ(0, run_world_map());
    const std::vector<std::string> expected = {
        "read 4842", "read 5203", "read 5214", "read 5216", "read 5217", "stream 5342", "stream 4292",
        "stream 4293", "stream 4294", "read 4295", "read 4296", "read 4297", "read 4298", "read 4302"};
    EXPECT_EQ(expected, wmap_test::fakes().disc);
}

TEST_F(WmapVisit, EndsAsItsEventsAndExitSay) {
    struct Case {
        const char *what;
        std::vector<int32_t> events;
        int exit_at;     // the frame whose drawing starts the exit sequence; 0 none
        int chord_at;    // the frame after whose drawing the soft-reset chord is held; -1 never
        int32_t result;
        int frames;      // frames drawn before the visit returns
    };
    // The direct exit draws nine more frames after the one that starts it: 300 gives 309, 1 gives
    // 10. The chord cuts that short: the exit begun at frame 5 would end at 14, but the chord held
    // after frame 12 ends the visit there with result 2. Event 0 gives result 9 even when 27
    // stands before it in the list.
    const Case cases[] = {
        {"exit sequence, direct", {}, 300, -1, 0, 300 + 9},
        {"soft-reset chord at once", {}, 0, 0, 2, 0},
        {"soft-reset chord during the exit", {}, 5, 12, 2, 12},
        {"event 0", {0}, 1, -1, 9, 10},
        {"event 28", {28}, 1, -1, 9, 10},
        {"event 27", {27}, 1, -1, 10, 10},
        {"event 0 wins over 27", {27, 0}, 1, -1, 9, 10},
        {"events 4 and 8", {4, 8}, 1, -1, 0, 10},
    };
    for (const Case &c : cases) {
        wmap_test::reset();
        write_visit_disc();
        auto &f = wmap_test::fakes();
        kesh::test::WmapSaveBuilder save;
        for (int32_t e : c.events) {
            // One call for each event, so the pending list is built up in the order of the case.
            save.events({e});
        }
        // The six bits make 0x090F in the map's order, which the sample holds as 0x0F09.
        const uint16_t chord = sample_order(0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0100 | 0x0800);
        f.on_frame = [&c, &f, chord](int frame) {
            if (frame == c.exit_at) {
                g_wmap_exit_frame = 1;
            }
            if (frame == c.chord_at) {
                f.pads[0].held_buttons = chord;
            }
        };
        // The callback first runs after a frame is drawn, which is too late for a visit that must
        // end with none, so the chord is held before the start.
        if (c.chord_at == 0) {
            f.pads[0].held_buttons = chord;
        }
        EXPECT_EQ(c.result, run_world_map()) << c.what;
        EXPECT_EQ(c.frames, f.frames_drawn) << c.what;
        // Two blanks for each frame, and one more when the chord ends the visit: 309 frames make
        // 618 blanks, 12 frames with the chord make 25, and the chord at once makes 1.
        EXPECT_EQ(2 * c.frames + (c.result == 2 ? 1 : 0), f.blanks) << c.what;
    }
}

TEST_F(WmapVisit, PendingEventsKeepInputLockedAndStartFromFrame51) {
    auto &f = wmap_test::fakes();
    kesh::test::WmapSaveBuilder().events({2});
    std::vector<int32_t> seen;  // locked and pending at frames 50 and 51
    f.on_frame = [&](int frame) {
        // The callback runs after the frame is drawn, so each pair is the state that frame left:
        // locked with one event pending at 50, still locked with none pending at 51.
        if (frame == 50 || frame == 51) {
            seen.push_back(g_wmap_input_locked);
            seen.push_back(g_wmap_pending_event_count);
        }
        if (frame == 51) {
            g_wmap_exit_frame = 1;
        }
    };
    EXPECT_EQ(0, run_world_map());
    // Event 2 starts nothing of its own: its start only counts it off.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 0}), seen);
}

TEST_F(WmapVisit, TwoEventsOfTheLandTourInstallItOnce) {
    auto &f = wmap_test::fakes();
    kesh::test::WmapSaveBuilder().events({4, 8});
    f.on_frame = [](int frame) {
        if (frame == 3) {
            g_wmap_exit_frame = 1;
        }
    };
    EXPECT_EQ(0, run_world_map());
    // Both events lead to the same tour, so the second must find it installed and not add another.
    EXPECT_EQ(1, f.land_tour_installs);
    // The exit starts at frame 3 and draws nine more; the tour keeps stepping through those as
    // well, which makes 12.
    EXPECT_EQ(3 + 9, f.land_tour_frames);  // one step a frame
}

TEST_F(WmapVisit, TheViewStartsOnTheParty) {
    struct Case {
        int32_t cell;
        int32_t cursor;  // the cursor's start column (and row)
    };
    // The cursor stands in the middle of the three-cell window unless the window has reached the
    // edge of the map. The window's first cell is the party's cell less the cursor: 0, 0, 3 and 3
    // for these cases, so cells 4 and 5 share one window.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 1}, Case{5, 2}}) {
        wmap_test::reset();
        write_visit_disc();
        kesh::test::WmapSaveBuilder();
        kesh::test::WmapLayoutFile layout;
        // The same number goes into both axes, so one expected value serves for column and row.
        layout.starting_x = layout.starting_y = static_cast<uint16_t>(c.cell);
        wmap_test::fakes().resources[WMAP_LAYOUT_RESOURCE] = kesh::test::wmap_layout_bytes(layout);
        // Sets the exit only while it is 0. The visit counts on from 1 itself, and writing 1 on
        // each frame would keep it from ever getting to the end.
        wmap_test::fakes().on_frame = [](int) { g_wmap_exit_frame = g_wmap_exit_frame == 0 ? 1 : g_wmap_exit_frame; };
        EXPECT_EQ(0, run_world_map());
        EXPECT_EQ(c.cursor, g_wmap_cursor_column) << c.cell;
        EXPECT_EQ(c.cursor, g_wmap_cursor_row) << c.cell;
        // Cells are 160 units apart with cell 1 at the origin: cell 0 lies at -160 and cell 5 at
        // 640.
        EXPECT_EQ((c.cell - 1) * 160, g_wmap_travelers[0].position_x) << c.cell;
        EXPECT_EQ(c.cell, g_wmap_travelers[0].next_cell_y) << c.cell;
    }
}

TEST_F(WmapVisit, ExitModesEndOnTheirFrames) {
    struct Case {
        int32_t mode;
        int frames;  // drawn after the exit started at frame 1
    };
    // The totals include frame 1, on which the exit starts: the direct exit adds 9 frames to it,
    // the other two 118.
    for (const Case c : {Case{WMAP_EXIT_DIRECT, 10}, Case{WMAP_EXIT_SCREEN_PANELS, 119},
                         Case{WMAP_EXIT_FADE_OVERLAY, 119}}) {
        wmap_test::reset();
        write_visit_disc();
        // Set after the reset and before the visit, which takes the mode as it finds it.
        g_wmap_exit_mode = c.mode;
        auto &f = wmap_test::fakes();
        f.on_frame = [](int frame) {
            if (frame == 1) {
                g_wmap_exit_frame = 1;
            }
        };
        EXPECT_EQ(0, run_world_map()) << c.mode;
        EXPECT_EQ(c.frames, f.frames_drawn) << c.mode;
    }
}

TEST(WmapPacketBudget, APrimitiveIsPlacedOnlyWhenTheWholeOfItFits) {
    struct Case {
        int32_t used;
        int32_t console;
        size_t native_used;
        bool placed;
    };
    // Two limits apply at once. The console size is charged against a budget of 32000, where 31960
    // + 40 just fits and 31961 + 40 does not. The 56 bytes the primitive takes natively must fit
    // the rest of the buffer, so 55 bytes left are too few even with nothing charged.
    const Case cases[] = {
        {0, 40, 0, true},
        {31960, 40, 0, true},        // ends exactly at the budget
        {31961, 40, 0, false},       // would pass it
        {31999, 20, 0, false},
        {0, 40, kWmapPacketBufferBytes - 55, false},  // the native buffer is full first
        {0, 40, kWmapPacketBufferBytes - 56, true},
    };
    for (const Case &c : cases) {
        g_wmap_current_frame = &g_wmap_frames[0];
        g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0 + c.native_used;
        g_wmap_packet_bytes = c.used;
        void *p = wmap_packet_alloc(c.console, 56);
        EXPECT_EQ(c.placed, p != nullptr) << c.used << " " << c.native_used;
        // A refused primitive must not be charged, or later and smaller ones would be lost as
        // well.
        EXPECT_EQ(c.placed ? c.used + c.console : c.used, g_wmap_packet_bytes);
    }
}

TEST(WmapImageUpload, BlocksThatDoNotFitAreSkippedWithOneLine) {
    TimImage good = indexed_tim(8, 16, 8, 256, 3);
    good.palette->x = 0;
    good.palette->y = 480;
    good.pixels.x = 640;
    good.pixels.y = 0;
    TimImage palette_outside = good;
    // 1000 + 256 is 1256, past the 1024 words of a line.
    palette_outside.palette->x = 1000;  // 256 entries reach past x 1023
    TimImage pixels_outside = good;
    // Video memory has 512 lines, so a block starting at 510 has room for two.
    pixels_outside.pixels.y = 510;
    TimImage no_pixels = good;
    no_pixels.pixels.x = 0xFFFF;
    const kesh::test::Bytes whole = tim_bytes(good);
    // Two bytes fewer cut into the pixel block, the last one in the file, and leave the palette
    // complete.
    const kesh::test::Bytes cut(whole.begin(), whole.end() - 2);
    struct Case {
        const char *what;
        kesh::test::Bytes file;
        int uploads;
        const char *line;
    };
    // The palette is handled first. When it is refused nothing is uploaded, not even pixels that
    // would fit; when only the pixels are refused the palette is already in place, hence one
    // upload. A file without a pixel block is no error and prints no line.
    const Case cases[] = {
        {"whole", whole, 2, ""},
        {"cut short", cut, 1, "[kesh-native] WMAP image upload skipped: the pixel block does not fit the bytes read.\n"},
        {"palette outside", tim_bytes(palette_outside), 0,
         "[kesh-native] WMAP image upload skipped: the palette lies outside video memory.\n"},
        {"pixels outside", tim_bytes(pixels_outside), 1,
         "[kesh-native] WMAP image upload skipped: the pixels lie outside video memory.\n"},
        {"no pixel block", tim_bytes(no_pixels), 1, ""},
        {"header only", kesh::test::Bytes(whole.begin(), whole.begin() + 8), 0,
         "[kesh-native] WMAP image upload skipped: the palette block does not fit the bytes read.\n"},
    };
    for (const Case &c : cases) {
        wmap_test::reset();
        testing::internal::CaptureStderr();
        wmap_upload_image(c.file.data(), c.file.size());
        EXPECT_EQ(c.line, testing::internal::GetCapturedStderr()) << c.what;
        EXPECT_EQ(c.uploads, wmap_test::fakes().uploads) << c.what;
    }
    // The whole image lands where it says.
    wmap_test::reset();
    wmap_upload_image(whole.data(), whole.size());
    EXPECT_EQ(good.pixels.words[0], wmap_test::fakes().vram[640]);
    EXPECT_EQ(good.palette->words[255], wmap_test::fakes().vram[480 * 1024 + 255]);
}

// The sample pictures land in video memory as ImageMagick decodes them, at five bits a channel.
TEST(WmapImageUpload, SamplePicturesMatchImageMagick) {
    for (const char *name : {"lena.tim", "cube.tim"}) {
        wmap_test::reset();
        const std::filesystem::path file = kesh::test::oracle_dir() / "samples" / name;
        const kesh::test::Bytes tim = kesh::test::read_file(file);
        // Bytes 12 to 19 are read below, so a missing or empty sample has to stop the test here.
        ASSERT_GT(tim.size(), 20u) << name;
        wmap_upload_image(tim.data(), tim.size());
        const kesh::test::ProgramResult decoded = kesh::test::run_program("/usr/bin/convert", {file.string(), "rgb:-"});
        ASSERT_TRUE(decoded.exited && decoded.exit_status == 0) << decoded.err;
        // Behind the 8-byte header and the block's 4-byte length stand x, y, width and height, low
        // byte first. This reads the first block as the picture, so it suits samples without a
        // palette.
        const RECT area = {static_cast<int16_t>(tim[12] | tim[13] << 8), static_cast<int16_t>(tim[14] | tim[15] << 8),
                           static_cast<int16_t>(tim[16] | tim[17] << 8), static_cast<int16_t>(tim[18] | tim[19] << 8)};
        // The width in the file counts 16-bit words. The sizes agree only where one word is one
        // pixel, which the loop below takes for granted.
        ASSERT_EQ(size_t(area.w) * area.h * 3, decoded.out.size()) << name;
        // Counted instead of checked pixel by pixel, so that a wrong picture gives one failure and
        // not thousands.
        int mismatches = 0;
        for (int y = 0; y < area.h; ++y) {
            for (int x = 0; x < area.w; ++x) {
                const uint16_t word = wmap_test::fakes().vram[size_t(area.y + y) * 1024 + size_t(area.x + x)];
                const auto *rgb = reinterpret_cast<const uint8_t *>(decoded.out.data()) + (size_t(y) * area.w + x) * 3;
                // The decoder gives 8 bits a channel and the word holds 5, red lowest, then green
                // and blue. Dropping the low 3 bits makes them comparable; bit 15 of the word is
                // no colour and is left out.
                const int expected[3] = {rgb[0] >> 3, rgb[1] >> 3, rgb[2] >> 3};
                const int got[3] = {word & 0x1F, (word >> 5) & 0x1F, (word >> 10) & 0x1F};
                mismatches += (expected[0] != got[0] || expected[1] != got[1] || expected[2] != got[2]) ? 1 : 0;
            }
        }
        EXPECT_EQ(0, mismatches) << name;
    }
}

int32_t s_calls = 0;
// Returns nonzero at each call, which keeps its slot taken, and counts the calls so that the test
// can tell installs from updates.
int32_t count_and_keep(int32_t) {
    ++s_calls;
    return 1;
}
// The argument is nonzero at the install call and 0 at an update. Returning it takes the slot at
// first and gives it back at the first update.
int32_t finish_at_once(int32_t reset) { return reset; }

TEST(WmapSequences, AFullTableDropsTheStartAndSaysSoOnce) {
    wmap_test::reset();
    wmap_init_sequences();
    s_calls = 0;
    for (int i = 0; i < kWmapSequenceSlots; ++i) {
        EXPECT_TRUE(wmap_start_sequence(count_and_keep));
    }
    testing::internal::CaptureStderr();
    // Two starts are dropped but one line is expected, so a caller that retries every frame does
    // not flood the output.
    EXPECT_FALSE(wmap_start_sequence(count_and_keep));
    EXPECT_FALSE(wmap_start_sequence(count_and_keep));
    EXPECT_EQ("[kesh-native] WMAP all 14 sequence slots are busy; a start was dropped.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(kWmapSequenceSlots, g_wmap_sequence_count);
    // A dropped start must not call its function: 14 calls after the installs, 28 after one
    // update.
    EXPECT_EQ(kWmapSequenceSlots, s_calls);  // the install calls only
    wmap_update_sequences();
    EXPECT_EQ(2 * kWmapSequenceSlots, s_calls);

    // A sequence that finishes frees its slot and its count.
    wmap_init_sequences();
    // Put to 0 by hand so that the check below rests on the start adding one and the finish taking
    // it away.
    g_wmap_sequence_count = 0;
    EXPECT_TRUE(wmap_start_sequence(finish_at_once));
    wmap_update_sequences();
    EXPECT_EQ(0, g_wmap_sequence_count);
    EXPECT_EQ(0, g_wmap_sequence_active[0]);
}

TEST(WmapCallbacks, AnInstallThatReturnsZeroLeavesTheSlotFree) {
    wmap_test::reset();
    wmap_init_sequences();
    wmap_install_callback(finish_at_once);  // its install call returns 1
    wmap_install_callback([](int32_t) { return 0; });
    EXPECT_EQ(1, g_wmap_callback_active[0]);
    EXPECT_EQ(0, g_wmap_callback_active[1]);
    wmap_update_callbacks();
    EXPECT_EQ(0, g_wmap_callback_active[0]);
}

TEST(WmapColours, ScaledByAFractionOf128KeepingCd) {
    struct Case {
        CVECTOR color;
        int32_t scale;
        uint32_t word;
    };
    // A scale of -1 leaves the colour as it is; others multiply each channel and divide by 128, so
    // 64 turns 200, 100, 50 into 100, 50, 25. The word holds red in its lowest byte and the code
    // 0x2C in its highest. Nothing is clamped: 200 * 256 / 128 = 400 = 0x190 is stored as 0x90.
    const Case cases[] = {
        {{200, 100, 50, 0x2C}, -1, 0x2C3264C8u},
        {{200, 100, 50, 0x2C}, 64, 0x2C193264u},
        {{200, 100, 50, 0x2C}, 0, 0x2C000000u},
        {{200, 100, 50, 0x2C}, 256, 0x2C64C890u},  // 400 keeps its low 8 bits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.word, static_cast<uint32_t>(wmap_scale_color(c.color, c.scale))) << c.scale;
    }
}

TEST(WmapCells, TheFirstCellShowingALandIsFoundRowByRow) {
    // The cells are shared globals, so lands placed by an earlier test are cleared first.
    for (auto &column : g_wmap_cells) {
        for (WmapCell &cell : column) {
            cell.land_id = 0;
        }
    }
    // The second index decides which cell is met first: [4][1] comes before [2][3] although 4 is
    // greater than 2. The first out value gets the first index, 4, and the second gets 1.
    g_wmap_cells[4][1].land_id = 7;
    g_wmap_cells[2][3].land_id = 7;  // a later row
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_EQ(1, wmap_find_land_cell(7, &row, &column));
    EXPECT_EQ(4, row);
    EXPECT_EQ(1, column);
    // Without a match the function returns 0 and leaves both out values alone, so a caller must
    // look at the result before using them.
    row = column = -9;
    EXPECT_EQ(0, wmap_find_land_cell(9, &row, &column));
    EXPECT_EQ(-9, row);
    EXPECT_EQ(-9, column);
}

}  // namespace
