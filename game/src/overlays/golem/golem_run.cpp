// The golem editor's run: the entry with its checks, the two frame buffers, the frame loop of two vertical
// blanks a frame, the opening state, the input of browsing the list and of moving a block over the grid, the
// block's default cell, the hand cursor's glide and the UI picture's upload.
#include <algorithm>
#include <span>

#include "game/src/main/controllers.h"
#include "game/src/overlays/common/screen_fade_kit.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/golem/golem.h"
#include "src/cd/cdrom.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/core/overlay_hooks.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"

namespace {

constexpr int32_t kPan = 128;
constexpr int32_t kSoundMove = 125;
constexpr int32_t kSoundRefused = 120;
constexpr int32_t kSoundPickUp = 126;
constexpr int32_t kSoundPlaced = 288;

constexpr int32_t kFrameBlanks = 2;
constexpr int32_t kListPitch = 40;  // pixels a block takes in the list
constexpr int32_t kScrollSteps = 4;
constexpr int32_t kShoulderSteps = 3;
constexpr uint32_t kFlashFrames = 3;
// Golems are numbered 0 to 2. A block carrying 3 as its logic type lies in no golem's grid.
constexpr uint32_t kNoGolem = 3;
constexpr int32_t kRotations = 4;
// The grid's side less 4 is its size class: 4, 5 and 6 cells become 0, 1 and 2.
constexpr int32_t kSmallestSide = 4;
constexpr int32_t kLargestSizeClass = 2;
constexpr int32_t kCursorHomeX = 184;
constexpr int32_t kCursorHomeY = 80;
constexpr int32_t kCursorHomeSteps = 8;
constexpr int16_t kNeutral = ScreenFade::kNeutral;
constexpr int16_t kFadeInSteps = 6;
constexpr TimUploadDestination kUiImage = {320, 0, 0, 498};

// START is left out here because it leaves the editor while the list is browsed; once a block is
// being moved it places the block, so kPlace has it.
constexpr uint32_t kConfirm = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr uint32_t kPlace = PAD_BTN_CROSS | PAD_BTN_L3 | PAD_BTN_START;
constexpr uint32_t kTurn = PAD_BTN_SQUARE | PAD_BTN_TRIANGLE;

struct BufferSetUp {
    RECT clear, display, drawing;
};
// Each context displays one half of the frame memory and draws into the other. Its clear area
// matches the other context's drawing area, because that is where its own table is drawn.
constexpr BufferSetUp kBuffers[2] = {
    {{0, 8, 320, 224}, {0, 0, 320, 240}, {0, 240, 320, 224}},
    {{0, 240, 320, 224}, {0, 232, 320, 240}, {0, 8, 320, 224}},
};

// A move of the block over the grid, by direction, in order of precedence.
struct Move {
    // The first entry whose button is held wins, so UP with LEFT moves the block up and there are
    // no diagonal moves.
    uint32_t button;
    int32_t dx, dy;
};
constexpr Move kMoves[] = {
    {PAD_BTN_UP, 0, -1}, {PAD_BTN_DOWN, 0, 1}, {PAD_BTN_LEFT, -1, 0}, {PAD_BTN_RIGHT, 1, 0}};

SavedGameLayout &saved() { return *g_field_game_state; }

void play(int32_t sound) { field_play_sound(sound, kPan); }

void flash(int32_t panel) { g_golem_panel_records[panel].set_flash_frames(kFlashFrames); }

// Clamped as in the renderer, so that input and drawing agree on which blocks exist.
int32_t count() { return std::clamp(g_golem_logic_block_count, 0, kGolemMostLogicBlocks); }

// The block under the cursor, inside the saved list.
bool has_selection() { return g_golem_selected_block >= 0 && g_golem_selected_block < count(); }
// Has no check of its own: call it only where has_selection() holds.
LogicBlock &selected() { return saved().logic_blocks[g_golem_selected_block]; }

bool holds_selected(uint32_t logic_type) { return static_cast<int32_t>(logic_type) == g_golem_active_logic_type; }

void set_up_buffer(GolemRenderContext &r, const BufferSetUp &set_up, int32_t parity) {
    r.clear = set_up.clear;
    kesh_graphics_default_display(&r.display, set_up.display.x, set_up.display.y, set_up.display.w, set_up.display.h);
    kesh_graphics_default_drawing(&r.draw, set_up.drawing.x, set_up.drawing.y, set_up.drawing.w, set_up.drawing.h);
    r.draw.dtd = 0;
    // The renderer reads the parity to choose between the clip windows of the two buffers.
    r.frame_parity = parity;
}

// The position in the workshop's order of the golem in the companion slot.
int32_t joined_position() {
    const SavedGameLayout &s = saved();
    // Position 0 is not tested: it is the answer both when the golem stands there and when it is
    // found nowhere.
    for (int32_t position = 2; position > 0; --position) {
        if (static_cast<int32_t>(s.golem_order[position]) == s.joined_golem) {
            return position;
        }
    }
    return 0;
}

int32_t active_golem() {
    const int32_t slot = field_golem_menu_vars().slot;
    // A slot outside the order gives the no-golem number instead of a read past the array.
    if (slot < 0 || slot >= static_cast<int32_t>(SavedGameLayout::kGolems)) {
        return static_cast<int32_t>(kNoGolem);
    }
    return saved().golem_order[slot];
}

// Only asks for the end: golem_run finishes the current frame's work before it looks at the flag.
// The menu's slot is put back only if it was replaced on entry.
void leave() {
    play(kSoundMove);
    g_golem_exit_requested = 1;
    if (g_golem_restore_slot_on_cancel != 0) {
        field_golem_menu_vars().slot = g_golem_saved_logic_type_slot;
    }
}

bool fits(int32_t rotation, int32_t x, int32_t y) {
    return golem_logic_block_fits_grid(g_golem_selected_block, rotation, x, y) != 0;
}

// Moves the scroll target one block up or down within the list; the sound is the caller's.
void scroll_step(bool down) {
    if (down) {
        // Works on the target, not the present scroll, so several calls in one frame add up. With
        // five blocks the target stops at 160, as 160 / 40 is no longer below 4.
        if (g_golem_scroll_target_y / kListPitch < count() - 1) {
            g_golem_scroll_target_y += kListPitch;
            g_golem_scroll_steps = kScrollSteps;
            flash(GOLEM_PANEL_SCROLL_DOWN);
        }
    } else if (g_golem_scroll_target_y != 0) {
        g_golem_scroll_target_y -= kListPitch;
        g_golem_scroll_steps = kScrollSteps;
        flash(GOLEM_PANEL_SCROLL_UP);
    }
}

// Scrolls to the next block (or the previous one) that lies in this golem's grid, round the list; the
// selected block itself when there is none.
void scroll_to_held(bool forward) {
    // Must not be reached with an empty list, as the count is used as a divisor; browsing_input
    // returns before that.
    const int32_t n = count();
    int32_t at = g_golem_selected_block;
    for (int32_t looked = 0; looked < n; ++looked) {
        // Adding n - 1 steps back without going negative: from 0 in a list of five, (0 + 4) % 5 =
        // 4. After n looks the walk is back where it began, which is how the selected block itself
        // becomes the answer.
        at = forward ? (at + 1) % n : (at + n - 1) % n;
        if (holds_selected(saved().logic_blocks[at].logic_type())) {
            break;
        }
    }
    g_golem_scroll_target_y = kListPitch * at;
    // Any distance takes the same four steps, so a far block scrolls by faster.
    g_golem_scroll_steps = kScrollSteps;
    flash(forward ? GOLEM_PANEL_SCROLL_DOWN : GOLEM_PANEL_SCROLL_UP);
    play(kSoundMove);
}

void stop_placing() {
    g_golem_is_placing_block = 0;
    golem_reset_cursor_motion();
}

// One frame of moving, turning, placing or putting back the picked-up block.
void placing_input(uint32_t input) {
    for (const Move &m : kMoves) {
        if (input & m.button) {
            const int32_t x = g_golem_block_x + m.dx;
            const int32_t y = g_golem_block_y + m.dy;
            // The move is tried first and stored only if it fits, so a refused one leaves the
            // block where it was.
            if (fits(g_golem_block_rotation, x, y)) {
                g_golem_block_x = x;
                g_golem_block_y = y;
                play(kSoundMove);
            } else {
                play(kSoundRefused);
            }
            return;
        }
    }
    if (input & kTurn) {
        // Adding 3 turns back by one: 0 becomes 3. If both buttons are held, SQUARE decides.
        const int32_t turn = (input & PAD_BTN_SQUARE) ? 1 : kRotations - 1;
        g_golem_block_rotation = (g_golem_block_rotation + turn) % kRotations;
        // The turn itself is never refused. A block that no longer fits in its new rotation goes
        // to its default cell and keeps that rotation.
        if (!fits(g_golem_block_rotation, g_golem_block_x, g_golem_block_y)) {
            golem_reset_block_position();
        }
        play(kSoundMove);
        flash(GOLEM_PANEL_ROTATE);
        return;
    }
    const int32_t index = g_golem_selected_block;
    if (input & kPlace) {
        // The rule of placing tests free cells only: a block that would pass the grid's edge is refused too,
        // so that none of its cells is written outside the grid.
        const int32_t rotation = g_golem_block_rotation;
        const int32_t x = g_golem_block_x;
        const int32_t y = g_golem_block_y;
        if (golem_can_place_logic_block(index, rotation, x, y) != 0 && fits(rotation, x, y)) {
            stop_placing();
            play(kSoundPlaced);
            golem_place_logic_block(index, rotation, x, y);
        } else {
            play(kSoundRefused);
        }
        return;
    }
    if (input & PAD_BTN_CIRCLE) {
        stop_placing();
        // Giving the block the no-golem type puts it back in the list as belonging to no grid.
        play(kSoundRefused);
        selected().set_logic_type(kNoGolem);
    }
}

void pick_up() {
    // An unavailable block cannot be picked up, and the press is ignored without a sound.
    if (g_golem_block_status[g_golem_selected_block].is_unavailable != 0) {
        return;
    }
    // A copy, so the cell and rotation are read from the block as it stood before
    // golem_remove_logic_block below takes it off the grid.
    const LogicBlock block = selected();
    g_golem_is_placing_block = 1;
    // A block already in this grid starts from its own cell and rotation; one from elsewhere
    // starts unturned at its shape's default cell.
    if (holds_selected(block.logic_type())) {
        g_golem_block_x = block.grid_x();
        g_golem_block_y = block.grid_y();
        g_golem_block_rotation = static_cast<int32_t>(block.rotation());
    } else {
        golem_reset_block_position();
        g_golem_block_rotation = 0;
    }
    golem_remove_logic_block(g_golem_selected_block);
    play(kSoundPickUp);
}

// One frame of browsing the list.
void browsing_input(uint32_t input) {
    // With nothing to select, CIRCLE is the one button handled here; START has already been dealt
    // with by golem_handle_input. The branches below may therefore rely on a valid selection.
    if (count() == 0 || !has_selection()) {
        if (input & PAD_BTN_CIRCLE) {
            leave();
        }
        return;
    }
    if (input & (PAD_BTN_L1 | PAD_BTN_R1)) {
        const bool down = (input & PAD_BTN_L1) == 0;
        play(kSoundMove);
        // Near an end of the list the later calls do nothing, so the jump stops at the first or
        // last block. The sound is played once for the whole jump.
        for (int32_t i = 0; i < kShoulderSteps; ++i) {
            scroll_step(down);
        }
        // Replaces the shoulder button by the matching direction for later readers of the global;
        // `input` is a copy and is not affected.
        g_pad_input = static_cast<int32_t>(down ? PAD_BTN_DOWN : PAD_BTN_UP);
    } else if (input & (PAD_BTN_UP | PAD_BTN_DOWN)) {
        play(kSoundMove);
        scroll_step((input & PAD_BTN_UP) == 0);
    } else if (input & PAD_BTN_R2) {
        scroll_to_held(true);
    } else if (input & PAD_BTN_L2) {
        scroll_to_held(false);
    } else if (input & kConfirm) {
        pick_up();
    } else if (input & PAD_BTN_CIRCLE) {
        leave();
    }
}

}  // namespace

void golem_run(GolemRenderContext *render_context, int32_t restore_slot) {
    kesh_overlay_require(kGolemOverlayId, "GOLEM");
    if (render_context == nullptr) {
        kesh_native_field_fail("GOLEM render buffers missing");
    }
    // The renderer looks up the other context through this, so it has to be set before the first
    // frame is built.
    g_golem_render_buffers = render_context;
    GolemRenderContext *buffers[2] = {&render_context[0], &render_context[1]};
    for (int32_t b = 0; b < 2; ++b) {
        set_up_buffer(*buffers[b], kBuffers[b], b);
    }
    g_golem_exit_requested = 0;
    // The work space starts right behind the second context, so the caller's memory must hold two
    // contexts and go on from there.
    g_golem_work_buffer = golem_initialize_state(reinterpret_cast<uint8_t *>(render_context + 2), restore_slot);

    kesh_native_gname_ClearOTagR(buffers[0]->ot, RenderContext::kOrderingTableEntries);
    kesh_native_gname_ClearOTagR(buffers[1]->ot, RenderContext::kOrderingTableEntries);
    kesh_time_wait(0);
    kesh_graphics_set_display(&buffers[0]->display);
    update_controllers();

    for (size_t b = 0;; b ^= 1) {
        GolemRenderContext &frame = *buffers[b];
        GolemRenderContext &other = *buffers[b ^ 1];
        // Table and cursor are reset together: the old links point at packets that the new frame
        // is about to overwrite.
        kesh_native_gname_ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
        frame.prim_cursor = frame.packets_begin();
        field_text_reset_scratch();
        field_update_input_repeat();
        golem_update_frame(&frame);
        kesh_native_draw_label_part("GOLEM", 0, frame.packets_begin(), frame.prim_cursor);
        field_text_upload_immediate_cache();
        // Waits for the drawing started in the last pass to finish, since that picture is about to
        // be shown.
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait(kFrameBlanks);
        // Leaves before the hand-over below, so the frame in which the exit was asked for is built
        // but not drawn.
        if (g_golem_exit_requested != 0) {
            break;
        }
        kesh_graphics_fill(&frame.clear, 0, 0, 0);
        // The other context's display area holds the picture drawn in the last pass. It is shown
        // while this frame's table goes into the other's drawing area, so drawing stays off the
        // visible half.
        kesh_graphics_set_display(&other.display);
        kesh_graphics_set_drawing(&other.draw);
        // The table was cleared in reverse order, so it is walked from its last entry down: the
        // panels in 15 come first and the fade in 9 after the other layers.
        kesh_native_gname_DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
        update_controllers();
        cdrom_process_state();
    }
    field_reset_input_repeat();
    field_text_reset_windows();
}

uint8_t *golem_initialize_state(uint8_t *work_buffer, int32_t restore_slot) {
    g_golem_restore_slot_on_cancel = restore_slot;
    if (restore_slot != 0) {
        FieldGolemMenuVars &vars = field_golem_menu_vars();
        // The slot is saved before it is overwritten, and both happen before active_golem() reads
        // it below; otherwise the editor would open on the wrong golem.
        g_golem_saved_logic_type_slot = vars.slot;
        vars.slot = joined_position();
    }
    g_golem_grid_size_class = golem_rebuild_grid_owners() - kSmallestSide;
    g_golem_active_logic_type = active_golem();
    g_golem_block_rotation = 0;
    g_golem_block_x = 0;
    g_golem_block_y = 0;
    g_golem_is_placing_block = 0;
    g_golem_cursor_x = g_golem_cursor_target_x = kCursorHomeX;
    g_golem_cursor_y = g_golem_cursor_target_y = kCursorHomeY;
    // The cursor already stands on its target, so these eight steps move it by nothing.
    g_golem_cursor_steps = kCursorHomeSteps;
    // The saved count is a byte of the save: the list holds 40 blocks at most.
    g_golem_logic_block_count = std::clamp(golem_fill_logic_block_status(g_golem_block_status), 0,
                                           kGolemMostLogicBlocks);
    g_golem_scroll_y = 0;
    g_golem_scroll_target_y = 0;
    g_golem_scroll_steps = 0;
    g_golem_selected_block = 0;
    golem_upload_ui_image();
    field_reset_input_repeat();
    // Fades to the neutral level in six steps, carried on by the renderer each frame.
    set_screen_fade_target({&g_golem_screen_fade_target, &g_golem_screen_fade_current}, kNeutral, kNeutral, kNeutral,
                           kFadeInSteps);
    return work_buffer;
}

void golem_update_frame(GolemRenderContext *render_context) {
    // The picture is built before the input is read, so what a button changes is seen one frame
    // later.
    golem_render(render_context);
    g_frame_counter += 1;
    golem_handle_input();
}

void golem_handle_input() {
    const auto input = static_cast<uint32_t>(g_pad_input);
    const bool placing = g_golem_is_placing_block != 0;
    // Tested before the scroll is looked at, so START leaves even in the middle of one.
    if (!placing && (input & PAD_BTN_START)) {
        leave();
        return;
    }
    if (g_golem_scroll_steps != 0) {
        // Moves by the remaining distance over the remaining steps: 40 pixels in 4 steps is 10 a
        // frame. The last step divides by 1 and so lands exactly on the target, whatever was lost
        // to rounding before.
        g_golem_scroll_y += (g_golem_scroll_target_y - g_golem_scroll_y) / g_golem_scroll_steps;
        g_golem_scroll_steps -= 1;
    } else {
        g_golem_scroll_y = g_golem_scroll_target_y;
    }
    // The selection follows the scroll. Going down from 0 to 40, block 0 stays selected until 40
    // is reached; going up from 40, it is selected at the first step.
    g_golem_selected_block = g_golem_scroll_y / kListPitch;
    // Other input waits until the scroll has ended; the frame that makes the last step already
    // accepts it.
    if (g_golem_scroll_steps != 0) {
        return;
    }
    if (!placing) {
        browsing_input(input);
    } else if (has_selection()) {
        placing_input(input);
    }
}

void golem_reset_block_position() {
    // On this and the later early return the block keeps the cell it had.
    if (!has_selection()) {
        return;
    }
    const uint32_t shape = selected().shape();
    // A shape past the table has no cells and no default place.
    if (shape >= static_cast<uint32_t>(GolemShapeTable::kShapes) || g_golem_grid_size_class < 0 ||
        g_golem_grid_size_class > kLargestSizeClass) {
        return;
    }
    const GolemShape &s = g_golem_shape_table.shapes[shape];
    // The 4 × 4 grid puts the block one cell up and left of where the larger grids put it.
    const int32_t inset = g_golem_grid_size_class == 0 ? 1 : 0;
    g_golem_block_x = s.grid_width - inset;
    g_golem_block_y = s.grid_height - inset;
}

// Sets the target and steps but not the present position, so the hand glides back from wherever it
// is.
void golem_reset_cursor_motion() {
    g_golem_cursor_target_x = kCursorHomeX;
    g_golem_cursor_target_y = kCursorHomeY;
    g_golem_cursor_steps = kCursorHomeSteps;
}

void golem_upload_ui_image() { upload_tim_to_vram(kUiImage, std::span<const uint8_t>(g_golem_ui_image)); }

void golem_step_cursor() {
    if (g_golem_cursor_steps == 0) {
        g_golem_cursor_x = g_golem_cursor_target_x;
        g_golem_cursor_y = g_golem_cursor_target_y;
        return;
    }
    // Rounding evens out on the way: 20 pixels in 8 steps go 2, 2, 2, 2, 3, 3, 3, 3. The zero test
    // above also keeps this from dividing by zero.
    g_golem_cursor_x += (g_golem_cursor_target_x - g_golem_cursor_x) / g_golem_cursor_steps;
    g_golem_cursor_y += (g_golem_cursor_target_y - g_golem_cursor_y) / g_golem_cursor_steps;
    g_golem_cursor_steps -= 1;
}
