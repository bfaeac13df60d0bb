// The view's zoom between the close view and the whole map, the ground's tint, the full-screen fades, the
// exit panels, the screen-centre burst and the land focus's projection of the focused cell.
#include "game/src/overlays/wmap/render/wmap_view_effects.h"

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_input.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_render_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern int32_t g_wmap_view_mode, g_wmap_selection_phase, g_wmap_selected_artifact, g_wmap_map_button_mask;
extern int32_t g_wmap_land_display_limit;
extern uint32_t g_wmap_tint_target;
extern int32_t g_wmap_tint_speed, g_wmap_tint_started, g_wmap_tint_blending;
extern int32_t g_wmap_entry_fade_level, g_wmap_overlay_fade_level, g_wmap_overlay_fade_target;
extern int32_t g_wmap_overlay_fade_depth;
extern SVECTOR g_wmap_effect_model_b_rotation, g_wmap_effect_model_c_rotation, g_wmap_effect_model_d_rotation;
extern VECTOR g_wmap_effect_model_b_position, g_wmap_effect_model_c_position, g_wmap_effect_model_d_position;
extern SVECTOR g_wmap_camera_rotation;
extern VECTOR g_wmap_camera_translation;
extern int32_t g_wmap_focus_cell_x, g_wmap_focus_cell_y, g_wmap_focus_screen_position;
// The assembler label binds this array to the symbol g_wmap_tint, so a test can set the three
// channels and the code byte with one memcpy of a word. With the low byte stored first, 0x2C808080
// puts red at index 0 and the code 0x2C at index 3.
extern uint8_t g_wmap_tint_bytes[4] __asm__("g_wmap_tint");
extern uint8_t g_wmap_actor_motions[256][20];
extern int32_t g_wmap_particle_intensity, g_wmap_burst_spawning;

namespace {

// Has to run before a draw whose primitives are to be examined. Without it the packets and links
// of earlier draws stay in frame 0, and linked_at would return them as well.
void fresh_frame() {
    g_wmap_current_frame = &g_wmap_frames[0];
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
}

// The primitives linked at one ordering-table entry, head (drawn first) first.
std::vector<P_TAG *> linked_at(int entry) {
    std::vector<P_TAG *> prims;
    OT_TYPE *ot = g_wmap_frames[0].ordering_table;
    // A table cleared in reverse links entry n to entry n - 1, so a chain hung on one entry ends
    // where the next lower one begins; entry must therefore be at least 1. The limit of 64 ends
    // the walk on a chain that never gets there, so that a test fails instead of hanging.
    for (void *p = NextPrim(&ot[entry]); p != &ot[entry - 1] && prims.size() < 64; p = NextPrim(p)) {
        prims.push_back(static_cast<P_TAG *>(p));
    }
    return prims;
}

int active_callbacks() {
    int n = 0;
    for (int32_t slot : g_wmap_callback_active) {
        n += slot != 0 ? 1 : 0;
    }
    return n;
}

}  // namespace

// The starting positions are multiples of 16, so a zoom of 16 frames can take whole steps: 48 / 16
// = 3, 144 / 16 = 9, and the scale's way from 0x6000 to 0xC000 is 0x600 a frame. The exact
// comparisons at the end would show a remainder lost on the way out or back.
TEST(WmapZoom, OutAndBackReturnsTheViewExactly) {
    const WmapView starts[] = {{48, 96, 0x6000, 0}, {0, 0, 0x6000, 0}, {144, 144, 0x6000, 0}};
    for (const WmapView start : starts) {
        wmap_test::reset();
        g_wmap_view = start;
        g_wmap_view_mode = WMAP_VIEW_CLOSE;
        g_wmap_selection_phase = 0;
        g_wmap_selected_artifact = -1;
        g_wmap_map_button_mask = -1;
        g_wmap_buttons_repeat = g_wmap_buttons_held = kWmapButtonSquare;
        // The call that sees the button only changes the mode and uses up the repeat word. The 16
        // frames counted below come after it.
        wmap_update_view_zoom();
        EXPECT_EQ(WMAP_VIEW_ZOOMING_OUT, g_wmap_view_mode);
        EXPECT_EQ(0xA150, g_wmap_map_button_mask);
        EXPECT_EQ(0, g_wmap_buttons_repeat);
        int frames = 0;
        // The limit of 100 turns a zoom that never ends into a failed frame count.
        while (g_wmap_view_mode == WMAP_VIEW_ZOOMING_OUT && frames < 100) {
            wmap_update_view_zoom();
            ++frames;
        }
        EXPECT_EQ(16, frames);
        EXPECT_EQ(0, g_wmap_view.x);
        EXPECT_EQ(0xC000, g_wmap_view.projection_scale);
        EXPECT_EQ(1, g_wmap_land_display_limit);
        g_wmap_buttons_repeat = kWmapButtonCircle;
        wmap_update_view_zoom();
        EXPECT_EQ(WMAP_VIEW_ZOOMING_IN, g_wmap_view_mode);
        // The button mask is back at -1 as soon as the zoom in begins, before the first of its 16
        // frames.
        EXPECT_EQ(-1, g_wmap_map_button_mask);
        frames = 0;
        while (g_wmap_view_mode == WMAP_VIEW_ZOOMING_IN && frames < 100) {
            wmap_update_view_zoom();
            ++frames;
        }
        EXPECT_EQ(16, frames);
        EXPECT_EQ(start.x, g_wmap_view.x);
        EXPECT_EQ(start.y, g_wmap_view.y);
        EXPECT_EQ(start.projection_scale, g_wmap_view.projection_scale);
        EXPECT_EQ(2, g_wmap_land_display_limit);
        EXPECT_EQ(2u, wmap_test::fakes().sound.size());
    }
}

// Each case sets one of the two conditions alone, so either is enough to keep the close view. The
// repeat word must also survive, unlike in a zoom that starts, so that the press is still there
// for whoever reads it next.
TEST(WmapZoom, StaysCloseWhileALandIsChosenOrAnArtifactHeld) {
    for (const auto &[phase, artifact] : {std::pair{1, -1}, std::pair{0, 3}}) {
        wmap_test::reset();
        g_wmap_view = {48, 96, 0x6000, 0};
        g_wmap_view_mode = WMAP_VIEW_CLOSE;
        g_wmap_selection_phase = phase;
        g_wmap_selected_artifact = artifact;
        g_wmap_buttons_repeat = kWmapButtonSquare;
        wmap_update_view_zoom();
        EXPECT_EQ(WMAP_VIEW_CLOSE, g_wmap_view_mode);
        EXPECT_EQ(kWmapButtonSquare, g_wmap_buttons_repeat);
    }
    // These are the values under which a zoom may start. Putting them back keeps the last case's
    // artifact 3 from reaching a later test.
    g_wmap_selection_phase = 0;
    g_wmap_selected_artifact = -1;
}

TEST(WmapTint, EasesUntilAFrameLeavesEveryChannelWhereItWas) {
    struct Case {
        const char *what;
        uint32_t from, target;
        int32_t speed, blending;
        int frames;          // frames whose channels moved
        uint32_t word;       // the tiles' colour word at the end
    };
    // Going up, a channel stops before a step that would pass the target: at 48 it runs 0, 48, 96
    // and stays, since 144 is beyond 128. Going down, it may pass it: blue runs from 128 by 8 to
    // 72, still above 69, and the eighth step leaves it at 64. With blending on, the code 0x2E
    // loses its semi-transparency bit and becomes 0x2C only if the channels end at exactly 0x80,
    // as in 64, 96, 128.
    const Case cases[] = {
        {"black to neutral at 16", 0x2C000000, 0x808080, 16, 0, 8, 0x2C808080},
        {"at 48 the channels stop at 96", 0x2C000000, 0x808080, 48, 0, 2, 0x2C606060},
        {"blue 128 to 69 at 8 stops at 64", 0x2C808080, 0x458080, 8, 0, 8, 0x2C408080},
        {"blending ends at neutral", 0x2E404040, 0x808080, 32, 1, 2, 0x2C808080},
        {"blending short of neutral", 0x2E000000, 0x808080, 48, 1, 2, 0x2E606060},
    };
    for (const Case &c : cases) {
        wmap_test::reset();
        std::memcpy(g_wmap_tint_bytes, &c.from, 4);
        g_wmap_tint_started = 0;
        g_wmap_tint_speed = c.speed;
        g_wmap_tint_blending = c.blending;
        wmap_start_map_tint(c.target);
        int frames = 1;  // the install runs the first frame
        while (active_callbacks() != 0 && frames < 100) {
            wmap_update_callbacks();
            ++frames;
        }
        EXPECT_EQ(c.frames + 1, frames) << c.what;  // and one more that finds nothing to move
        // One tile stands for the whole map here, taken from frame 1. The next test reads one from
        // frame 0, so between them both buffers are looked at.
        const POLY_FT4 &tile = g_wmap_frames[1].tiles.rows[24][1];
        const uint32_t word = tile.r0 | tile.g0 << 8 | tile.b0 << 16 | uint32_t{tile.code} << 24;
        EXPECT_EQ(c.word, word) << c.what;
        EXPECT_EQ(0, g_wmap_tint_started) << c.what;
    }
}

// The later starts must not install a second callback, since several would each move the channels
// in the same frame. The last target, 0x10, is the one that counts.
TEST(WmapTint, ASecondStartOnlyChangesTheTarget) {
    wmap_test::reset();
    const uint32_t black = 0x2C000000;
    std::memcpy(g_wmap_tint_bytes, &black, 4);
    g_wmap_tint_started = 0;
    g_wmap_tint_speed = 4;
    g_wmap_tint_blending = 0;
    for (uint32_t target : {0x808080u, 0x404040u, 0x101010u}) {
        wmap_start_map_tint(target);
    }
    EXPECT_EQ(1, active_callbacks());
    // At speed 4 the way from 0 to 16 takes four moving frames, the first already run by the
    // install, and then one frame that finds nothing to move. Ten updates leave room to spare.
    for (int f = 0; f < 10; ++f) {
        wmap_update_callbacks();
    }
    EXPECT_EQ(0, active_callbacks());
    EXPECT_EQ(0x10, g_wmap_frames[0].tiles.rows[1][1].r0);
}

TEST(WmapFades, EntryAndOverlayFadesDrawTheirLevels) {
    wmap_test::reset();
    g_wmap_entry_fade_level = 20;
    std::vector<int> greys;
    // The level is drawn first and then lowered by 8: 20, 12, 4. The third call leaves -4, and the
    // last two draw nothing and lower it no further, which is why five calls give three greys.
    for (int f = 0; f < 5; ++f) {
        fresh_frame();
        wmap_draw_entry_fade();
        const std::vector<P_TAG *> prims = linked_at(1);
        if (!prims.empty()) {
            // The page change was linked last and so stands at the head, where it takes effect
            // before the quad behind it is drawn.
            ASSERT_EQ(2u, prims.size());
            EXPECT_EQ(0x2A, prims[1]->code);
            greys.push_back(prims[1]->r0);
        }
    }
    EXPECT_EQ((std::vector<int>{20, 12, 4}), greys);
    EXPECT_EQ(-4, g_wmap_entry_fade_level);

    struct Case {
        int32_t from, target;
        int frames;
        int32_t level;              // after the frames
        std::vector<int32_t> then;  // the levels of the frames after
    };
    // The level moves by 2 a frame: from 53 to 113 is 60, so 30 frames. A target of 112 can't be
    // met from an odd level, so after 29 frames the level is 111 and then swings between 113 and
    // 111. From 4 it reaches 0 in two frames and stays there.
    const Case cases[] = {
        {53, 113, 30, 113, {113, 113}}, {53, 112, 29, 111, {113, 111, 113}}, {4, 0, 2, 0, {0, 0}}};
    for (const Case &c : cases) {
        g_wmap_overlay_fade_level = c.from;
        g_wmap_overlay_fade_target = c.target;
        g_wmap_overlay_fade_depth = 3;
        // These frames are run only for their level. What they draw piles up in the current frame
        // and is dropped by the fresh_frame call before each checked draw.
        for (int f = 0; f < c.frames; ++f) {
            wmap_run_overlay_fade(0);
        }
        EXPECT_EQ(c.level, g_wmap_overlay_fade_level) << c.from << "->" << c.target;
        for (int32_t level : c.then) {
            fresh_frame();
            EXPECT_EQ(1, wmap_run_overlay_fade(0));
            EXPECT_EQ(level, g_wmap_overlay_fade_level);
            // A level of 0 links nothing at all, not even the page change, though the call still
            // returns 1. The entry looked at, 3, is the depth set above.
            EXPECT_EQ(level != 0 ? 2u : 0u, linked_at(3).size());
        }
    }
}

TEST(WmapExitPanels, BothPanelsAndTheShadeGoToTheFront) {
    wmap_test::reset();
    fresh_frame();
    g_wmap_exit_panel_color = 0x201020;
    g_wmap_effect_model_c_rotation = g_wmap_effect_model_d_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_effect_model_c_position = g_wmap_effect_model_d_position = VECTOR{160, 120, 0, 0};
    // This x is the distance the two pairs of panels are moved apart: d's centre goes to 160 - 3 =
    // 157 and c's to 160 + 3 = 163.
    g_wmap_effect_model_b_position = VECTOR{3, 0, 0, 0};
    g_wmap_effect_model_b_rotation = SVECTOR{0, 0, 0, 0};
    wmap_update_exit_panels();
    const std::vector<P_TAG *> prims = linked_at(1);
    ASSERT_EQ(6u, prims.size());
    // Head first: the shade's page, the shade, then d's right and left panel, then c's.
    EXPECT_EQ(0x140, reinterpret_cast<POLY_FT3 *>(prims[0])->tpage);
    EXPECT_EQ(16, prims[1]->r0);
    struct Panel {
        int index;
        uint16_t page;
        int16_t x0;
        uint8_t u1;
    };
    // Measured from its centre, the left panel starts at -160 and the right one at +95. For d this
    // gives -3 and 252, for c 3 and 258. The top edge is the centre's 120 less 120, hence 0.
    for (const Panel p : {Panel{2, 0x129, 157 + 95, 63}, Panel{3, 0x125, 157 - 160, 248},
                          Panel{4, 0x129, 163 + 95, 63}, Panel{5, 0x125, 163 - 160, 248}}) {
        const auto *quad = reinterpret_cast<POLY_FT4 *>(prims[p.index]);
        EXPECT_EQ(p.page, quad->tpage) << p.index;
        EXPECT_EQ(p.x0, quad->x0) << p.index;
        EXPECT_EQ(0, quad->y0) << p.index;
        EXPECT_EQ(240, quad->v3) << p.index;
        EXPECT_EQ(p.u1, quad->u1) << p.index;
        EXPECT_EQ(0x201020u, uint32_t{quad->r0} | quad->g0 << 8 | quad->b0 << 16) << p.index;
        EXPECT_EQ(0x2E, quad->code) << p.index;
    }
}

TEST(WmapLandFocus, TheLastStepKeepsTheFocusedCellsScreenPosition) {
    wmap_test::reset();
    wmap_init_sequences();
    // The order of this table is the order in which the steps run, and the projection has to come
    // last because it reads the view and camera that the earlier steps have settled.
    const WmapSequenceStep focus[10] = {wmap_land_focus_reset,  wmap_begin_cell_focus,  wmap_land_focus_wait_2,
                                        wmap_land_focus_fade_out, wmap_land_focus_wait_4, wmap_land_focus_hold,
                                        wmap_land_focus_wait_6, wmap_land_focus_lock,   wmap_land_focus_wait_8,
                                        wmap_project_focus_position};
    std::memcpy(g_wmap_land_focus_steps, focus, sizeof focus);
    g_wmap_sequence_busy = 0;
    g_wmap_view = {48, 96, 0x6000, 0};
    g_wmap_cursor_column = 7;  // outside the table: clamped
    g_wmap_cursor_row = -1;
    // No rotation, no screen offset, and a depth equal to the screen distance make the perspective
    // factor 1000 / 1000 = 1. The projected position is then the cell's own offset from the camera
    // and can be checked by hand.
    g_wmap_camera_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_camera_translation = VECTOR{0, 0, 1000, 0};
    SetGeomOffset(0, 0);
    SetGeomScreen(1000);
    // The expected position is worked out from this cell, column 3 and row 1, and not from the
    // cursor's out-of-range 7 and -1.
    g_wmap_focus_cell_x = 3;
    g_wmap_focus_cell_y = 1;
    // Cleared so that the value found at the end must come from this run. It packs x into the low
    // half and y into the high half: 160 is 0x00A0 and -320 is 0xFEC0, which together make
    // 0xFEC000A0.
    g_wmap_focus_screen_position = 0;
    ASSERT_TRUE(wmap_start_sequence(wmap_run_land_focus));
    int cleared_on = 0;
    // The loop ends on the frame that clears the busy flag. If 30 frames go by without that,
    // cleared_on stays 0 and the check for 23 fails.
    for (int frame = 1; frame <= 30 && cleared_on == 0; ++frame) {
        wmap_update_sequences();
        if (frame == 1) {
            EXPECT_EQ(1, g_wmap_sequence_busy);
            EXPECT_EQ(2, g_wmap_view_scroll_mode);
        }
        if (g_wmap_sequence_busy == 0) {
            cleared_on = frame;
        }
    }
    EXPECT_EQ(23, cleared_on);
    // x: (24576 * (160 * 3 - 81920 * 48 / 24576) - 3932160) / 24576 = 160;
    // y: (24576 * (160 * 1 - 81920 * 96 / 24576) - 3932160) / 24576 = -320, at depth 1000 through a
    // screen distance of 1000.
    EXPECT_EQ(static_cast<int32_t>(160u | uint32_t{static_cast<uint16_t>(-320)} << 16), g_wmap_focus_screen_position);
    // The focus sets the scroll mode to 2 on its first frame. It is put back by hand so that later
    // tests don't begin with it.
    g_wmap_view_scroll_mode = 0;
}

TEST(WmapExitPanels, TheExitDrawsItsPanelsOrItsFadeFromFrame11ToTheEnd) {
    struct Seen {
        int exit_frame;
        bool left, right, shade, fade;
    };
    for (const int32_t mode : {WMAP_EXIT_SCREEN_PANELS, WMAP_EXIT_FADE_OVERLAY}) {
        wmap_test::reset();
        wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
        g_wmap_exit_mode = mode;
        std::vector<Seen> seen;
        wmap_test::fakes().on_frame = [&seen](int frame) {
            if (frame == 1) {
                // Setting the counter to 1 starts the exit by hand, without any pad input. This
                // frame is not recorded.
                g_wmap_exit_frame = 1;
                return;
            }
            Seen s{g_wmap_exit_frame, false, false, false, false};
            OT_TYPE *ot = g_wmap_current_frame->ordering_table;
            int n = 0;
            // Entry 1 is the one in front of which only entry 0 is drawn, so what hangs here lies
            // over nearly the whole picture. The current frame is asked for each time, because the
            // map swaps its two buffers.
            for (void *p = NextPrim(&ot[1]); p != &ot[0] && n < 256; p = NextPrim(p), ++n) {
                const auto *tag = static_cast<const P_TAG *>(p);
                // The mask drops the two low bits of the code, so that textured quads count with
                // or without semi-transparency.
                if ((tag->code & 0xFC) == 0x2C) {
                    const auto *quad = static_cast<const POLY_FT4 *>(p);
                    const uint32_t color = quad->r0 | quad->g0 << 8 | quad->b0 << 16;
                    // A page number alone would not tell a panel from another quad that uses the
                    // same texture page, so the colour must be one of these four as well.
                    const bool exit_color = color == 0x201010 || color == 0x101810 || color == 0x201020 ||
                                            color == 0x202010;
                    s.left = s.left || (quad->tpage == 0x125 && exit_color);
                    s.right = s.right || (quad->tpage == 0x129 && exit_color);
                } else if (tag->code == 0x2A) {
                    s.shade = s.shade || tag->r0 == 16;
                    s.fade = s.fade || tag->r0 == 8;
                }
            }
            seen.push_back(s);
        };
        EXPECT_EQ(0, run_world_map());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(119, seen.back().exit_frame) << mode;  // the frame that reaches 120 returns undrawn
        // Frames below 11 are checked too, so an exit that began to draw its fade early would
        // fail, and each mode must also go without the other's drawing.
        for (const Seen &s : seen) {
            const bool exiting = s.exit_frame >= 11;
            const bool panels = exiting && mode == WMAP_EXIT_SCREEN_PANELS;
            EXPECT_EQ(panels, s.left && s.right && s.shade) << mode << " exit frame " << s.exit_frame;
            EXPECT_EQ(exiting && !panels, s.fade) << mode << " exit frame " << s.exit_frame;
        }
    }
}

namespace {
int s_view_steps = 0;
// Counts the call and then hands over to the game's own wmap_advance_view_sequence, so the
// sequence moves on as it would with its real step.
void count_view_step() {
    ++s_view_steps;
    wmap_advance_view_sequence();
}
}  // namespace

TEST(WmapViewSequence, RunsItsOneStepOnceThenEnds) {
    extern WmapSequenceStep g_wmap_view_sequence_steps[2];
    // The first entry is null and the run must get by without calling it. The one step sits in
    // entry 1, and the two calls together have to run it exactly once.
    g_wmap_view_sequence_steps[0] = nullptr;
    g_wmap_view_sequence_steps[1] = count_view_step;
    s_view_steps = 0;
    EXPECT_EQ(1, wmap_run_view_sequence(1));
    EXPECT_EQ(0, wmap_run_view_sequence(0));
    EXPECT_EQ(1, s_view_steps);
}

TEST(WmapCallbackFrame, DrawsTheOtherBufferWithOnlyTheCallbacks) {
    wmap_test::reset();
    g_wmap_frame_count = 6;
    // With the level already at its target the fade holds still and draws the same two packets on
    // every call, which makes the byte count below predictable.
    g_wmap_overlay_fade_level = 40;
    g_wmap_overlay_fade_target = 40;
    g_wmap_overlay_fade_depth = 3;
    wmap_install_callback(wmap_run_overlay_fade);
    wmap_render_callback_frame();
    EXPECT_EQ(&g_wmap_frames[1], g_wmap_current_frame);
    EXPECT_EQ(7, g_wmap_frame_count);
    EXPECT_EQ(1, wmap_test::fakes().frames_drawn);
    EXPECT_EQ(36 + 32, g_wmap_packet_bytes);  // the fade's quad and its page change
}

namespace {

// Views one 20-byte row as a motion. Motion i belongs with sprite actor i + 6, a pairing the
// helpers and tests below rely on.
WmapMotion &motion(int i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

// The overlay image loaded with animation bank 0 holding one single-part frame held for good, a frame to
// draw into, every motion taken (state -1) but the burst's, and the burst started.
void start_burst() {
    // Static, so that the image lives on after this function returns, while the tests are still
    // drawing from its bank.
    static kesh::test::WmapImage image;
    image.global("g_wmap_animation_bank_0", kesh::test::wmap_sprite_bank({{{0, 255}}}, {{{}}}));
    image.load();
    fresh_frame();
    kesh::test::wmap_fill_sprite_textures();
    kesh::test::wmap_fill_quad_scales(0, 256);
    // Filling with 0xFF makes every state -1. This must come before the init, which frees the
    // burst's own motions by setting their state to 0; the other way round, no particle could
    // spawn.
    std::memset(g_wmap_actor_motions, 0xFF, sizeof g_wmap_actor_motions);
    wmap_init_burst_particles();
}

// A particle already flying, its actor showing the bank's frame.
void live_particle(int i, const WmapMotion &m) {
    motion(i) = m;
    WmapSpriteActor &a = g_wmap_sprite_actors[i + 6];
    a = {};
    a.previous_sequence = -1;
    a.shade = a.target_shade = 128;
}

// The sprite texture a quad was drawn with (the fixture's table holds 0x1000 + word number; CLUTs from
// word 4 of an entry's 14).
int texture_of(const POLY_FT4 &quad) { return (quad.clut - 0x1000 - 4) / 14; }

}  // namespace

TEST(WmapBurst, SpawnsFromFreshDrawsAndDrawsTheNewParticlesAtOnce) {
    struct Case {
        int32_t intensity, spawning;
        int spawns;  // the first free motions, in order
    };
    // A frame spawns three particles for each step of intensity, so 1 gives 3 and 3 gives 9. With
    // spawning off only the particle placed by hand is left.
    for (const Case c : {Case{1, 1, 3}, Case{3, 1, 9}, Case{1, 0, 0}}) {
        start_burst();
        EXPECT_EQ(1, g_wmap_particle_intensity);
        EXPECT_EQ(1, g_wmap_burst_spawning);
        g_wmap_particle_intensity = c.intensity;
        g_wmap_burst_spawning = c.spawning;
        live_particle(1, {1, 0, 1 << 20, 0, 9, 0, 0});  // taken: skipped by the spawn, moved as a live particle
        // The draws are rehearsed with the same seed and the generator is then set back, so the
        // update gets the very same numbers. This fixes the order of the draws for each particle:
        // sequence, angle, velocity, lifetime.
        kesh_native_srand(41);
        struct Draws {
            int32_t sequence, angle, velocity, lifetime;
        };
        std::vector<Draws> draws;
        for (int k = 0; k < c.spawns; ++k) {
            Draws d{};
            d.sequence = kesh_native_rand();
            d.angle = kesh_native_rand();
            d.velocity = kesh_native_rand();
            d.lifetime = kesh_native_rand();
            draws.push_back(d);
        }
        kesh_native_srand(41);
        EXPECT_EQ(c.spawns + 1, wmap_update_burst_particles()) << c.intensity;

        const std::vector<P_TAG *> prims = linked_at(4);
        ASSERT_EQ(size_t(c.spawns + 1), prims.size()) << c.intensity;
        for (int k = 0; k < c.spawns; ++k) {
            // Motion 1 is taken, so the first spawn gets motion 0 and spawn k gets motion k + 1.
            // With three spawns the motions 0, 1, 2, 3 are drawn in that order and found at list
            // positions 3, 2, 1, 0, hence the index spawns - i below.
            const int i = k == 0 ? 0 : k + 1;
            const Draws &d = draws[k];
            const WmapMotion &m = motion(i);
            const WmapSpriteActor &a = g_wmap_sprite_actors[i + 6];
            // For a draw of at most 32767, intensity 1 gives sequence 1 every time, while
            // intensity 3 gives 1 to 3.
            const int32_t sequence = 1 + (d.sequence * c.intensity >> 15);
            // The radius equals the velocity because the call that spawns a particle also moves it
            // once, starting from 0. The lifetime, read after that same call, lies between 4 and
            // 23 at intensity 1 and between 4 and 63 at intensity 3.
            EXPECT_EQ((std::vector<int32_t>{1, d.angle >> 3, d.velocity * c.intensity, d.velocity * c.intensity,
                                            4 + (d.lifetime * c.intensity * 20 >> 15)}),
                      (std::vector<int32_t>{m.state, m.angle, m.velocity, m.radius, m.lifetime}))
                << c.intensity << " motion " << i;
            EXPECT_EQ((std::vector<int32_t>{0, 15, sequence, sequence, 129, 129}),
                      (std::vector<int32_t>{a.resource_index, a.scale_index, a.sequence, a.previous_sequence,
                                            a.target_shade, a.shade}))
                << c.intensity << " actor " << i + 6;
            // Drawn in motion order and linked at the head: the last drawn comes first.
            const auto &quad = *reinterpret_cast<const POLY_FT4 *>(prims[c.spawns - i]);
            // A cosine of 1 is 4096, so the shift by 24 leaves radius / 4096 pixels from the
            // screen's centre at 160, 120. New particles have a radius of at most 32767 * 3 =
            // 98301, about 24 pixels, which is far too small for the product to overflow.
            const int32_t radius = m.radius;
            EXPECT_EQ(160 + (rcos(m.angle) * radius >> 24), quad.x0) << c.intensity << " motion " << i;
            EXPECT_EQ(120 + (rsin(m.angle) * radius >> 24), quad.y0) << c.intensity << " motion " << i;
            EXPECT_EQ(sequence == 3 ? 6 : 7, texture_of(quad)) << c.intensity << " motion " << i;
        }
        EXPECT_EQ(1 << 20, motion(1).radius);
        EXPECT_EQ(8, motion(1).lifetime);
        // The first motion after the ones just filled must still be free: number 4 after three
        // spawns, which used 0, 2 and 3.
        EXPECT_EQ(0, motion(c.spawns == 0 ? 0 : c.spawns + 1).state) << "the spawns stop at the cap";
        EXPECT_EQ(-1, motion(110).state) << "past the burst's motions";
    }
}

TEST(WmapBurst, LargeRadiiWrapTheProductAndTheLastFrameFreesTheParticle) {
    struct Case {
        int16_t angle;
        int32_t radius;  // after this frame's step
        int16_t x, y;
    };
    // The product is kept to 32 bits and shifted with its sign, which rounds down. So -1837367296
    // >> 24 gives -110 while +1837367296 >> 24 gives 109, and the two wrapped offsets differ by
    // one pixel.
    const Case cases[] = {
        {0, 500000, 160 + 122, 120},  // 4096 x 500000 still fits
        {0, 600000, 160 - 110, 120},  // 4096 x 600000 wraps to -1837367296
        {1024, 600000, 160, 120 - 110},
        {2048, 600000, 160 + 109, 120},  // -4096 x 600000 wraps to 1837367296
    };
    for (const Case &c : cases) {
        start_burst();
        g_wmap_burst_spawning = 0;
        // The radius is set one velocity short, so that this frame's step brings it to the value
        // in the table. A lifetime of 1 makes this the particle's last frame.
        live_particle(5, {1, c.angle, 100000, c.radius - 100000, 1, 0, 0});
        // The last frame is still drawn and counted, although the motion is free once the call
        // returns. Only the next call returns 0 and links nothing.
        EXPECT_EQ(1, wmap_update_burst_particles());
        const std::vector<P_TAG *> prims = linked_at(4);
        ASSERT_EQ(1u, prims.size());
        const auto &quad = *reinterpret_cast<const POLY_FT4 *>(prims[0]);
        EXPECT_EQ(c.x, quad.x0) << c.angle << " " << c.radius;
        EXPECT_EQ(c.y, quad.y0) << c.angle << " " << c.radius;
        EXPECT_EQ(0, motion(5).state);
        fresh_frame();
        EXPECT_EQ(0, wmap_update_burst_particles());
        EXPECT_TRUE(linked_at(4).empty());
    }
}
