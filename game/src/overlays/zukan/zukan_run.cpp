// The encyclopedia's run: the two frame buffers, the frame loop of two vertical blanks a frame, the opening
// state and its list, the reading and taking of pages from the disc, the transitions between the list and
// the pages, the input, and the field's map texture put back on leaving.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/zukan/zukan.h"
#include "game/src/overlays/zukan/zukan_categories.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay_hooks.h"
#include "src/field/field_run.h"
#include "src/field/map_decoder.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"

namespace {

constexpr int32_t kPan = 128;
constexpr int32_t kSoundMove = 125;
constexpr int32_t kSoundAccept = 126;
constexpr int32_t kSoundRefused = 120;

constexpr int32_t kFrameBlanks = 2;
constexpr int32_t kTransitionFrames = 8;
constexpr int16_t kFadeSteps = 6;
constexpr int16_t kNeutral = ScreenFade::kNeutral;
constexpr int32_t kRowPitch = 16;
// 112 is seven rows of 16, so the selected row may stand in any of eight places, 0 to 7 rows below
// the scroll position, before the list has to scroll.
constexpr int32_t kLowestSelectionY = 112;
constexpr int32_t kScrollSteps = 4;
constexpr int32_t kPageJump = 8;

constexpr uint32_t kExit = PAD_BTN_START;
constexpr uint32_t kConfirm = PAD_BTN_CROSS | PAD_BTN_L3;
// A page is left by the confirm buttons as well as by Circle, while on the list Circle leaves the
// encyclopedia.
constexpr uint32_t kBackToList = kConfirm | PAD_BTN_CIRCLE;
constexpr uint32_t kNextPage = PAD_BTN_RIGHT | PAD_BTN_R1;
constexpr uint32_t kPreviousPage = PAD_BTN_LEFT | PAD_BTN_L1;
constexpr uint32_t kForward = PAD_BTN_RIGHT | PAD_BTN_DOWN;
constexpr uint32_t kBack = PAD_BTN_UP | PAD_BTN_LEFT;

// Video memory: the UI images share one palette row; the page's picture has its own.
constexpr TimUploadDestination kBorderImage = {832, 256, 0, 498};
constexpr TimUploadDestination kPageImage = {320, 0, 0, 498};
constexpr TimUploadDestination kPicture = {896, 256, 0, 494};
// The same corner as kBorderImage: uploading the border image is what overwrites the field's
// texture.
constexpr int16_t kMapTextureX = 832;
constexpr int16_t kMapTextureY = 256;
// The map texture is put back only for maps whose texture reaches into its place.
constexpr uint32_t kMapTextureReachesBorder = 0x40200;

struct BufferSetUp {
    RECT clear, display, drawing;
};
constexpr BufferSetUp kBuffers[2] = {
    {{0, 8, 320, 224}, {0, 0, 320, 240}, {0, 240, 320, 224}},
    {{0, 240, 320, 224}, {0, 232, 320, 240}, {0, 8, 320, 224}},
};

// The screen's own buffers: the kept part of the shown page, and the room pages are read into.
alignas(8) uint8_t s_work_buffer[kZukanWorkBufferSize];
alignas(8) uint8_t s_resource_buffer[kZukanResourceBufferSize];

// The resource last asked for and its length in bytes, which stays -1 until a read has been
// queued. zukan_commit_loaded_entry takes both to know what the resource buffer holds.
int32_t s_loading_resource = 0;
int32_t s_loading_bytes = -1;
int32_t s_shown_resource = 0;
// The spans in this page point into the work buffer, so the page and that buffer's contents have
// to be replaced together.
std::optional<ZukanEntryPage> s_shown_page;

ScreenFadePair fade() { return {&g_zukan_screen_fade_target, &g_zukan_screen_fade_current}; }

void play(int32_t sound) { field_play_sound(sound, kPan); }

// The clamp keeps a row below count() inside g_zukan_list_entries, and makes a negative count an
// empty list.
int32_t count() { return std::clamp(g_zukan_entry_count, 0, static_cast<int32_t>(kZukanListRows)); }

// The range is tested before the table is read. In an empty list the selection is 0 and count() is
// 0, so the answer is false.
bool row_has_page(int32_t row) {
    return row >= 0 && row < count() && (g_zukan_list_entries[row].page_value & ZukanListEntry::kHasPage) != 0;
}

// Drops bit 15, so a stored 0x8012 gives page value 0x12. The row is not range-checked here;
// row_has_page has to be asked first.
int32_t page_value_of(int32_t row) {
    return g_zukan_list_entries[row].page_value & static_cast<uint16_t>(~ZukanListEntry::kHasPage);
}

void set_up_buffer(RenderContext &r, const BufferSetUp &set_up, int32_t parity) {
    r.clear = set_up.clear;
    kesh_graphics_default_display(&r.display, set_up.display.x, set_up.display.y, set_up.display.w, set_up.display.h);
    kesh_graphics_default_drawing(&r.draw, set_up.drawing.x, set_up.drawing.y, set_up.drawing.w, set_up.drawing.h);
    // Dithering is turned off after the default call has filled the drawing settings, so that the
    // call cannot set it again.
    r.draw.dtd = 0;
    r.frame_parity = parity;
}

// Begins the fading-out half of a transition. The view itself changes in advance_transition eight
// frames later, when the six fade steps have had time to run out; a page read has to be queued
// before this, and uses those frames to arrive.
void start_transition(int32_t state) {
    g_zukan_transition_state = state;
    g_zukan_transition_frame = 0;
    set_screen_fade_target(fade(), 0, 0, 0, kFadeSteps);
}

void fade_in() { set_screen_fade_target(fade(), kNeutral, kNeutral, kNeutral, kFadeSteps); }

// A page that could not be taken leaves the screen on its list.
void back_to_list_refused() {
    play(kSoundRefused);
    g_zukan_view_mode = kZukanListView;
    // NEXT_IN serves as the fading-in state here too. Both callers have already set the frame
    // count to 0, so it lasts its full eight frames, during which the list takes no input.
    g_zukan_transition_state = ZUKAN_TRANSITION_NEXT_IN;
    fade_in();
}

// Each transition has two halves of eight frames. Started by input in frame N, it makes its change
// in frame N + 8 and moves to an "in" state, then returns to none in frame N + 16, whose input is
// heard again because input is handled after this call.
void advance_transition() {
    const int32_t state = g_zukan_transition_state;
    if (state == ZUKAN_TRANSITION_NONE) {
        return;
    }
    g_zukan_transition_frame += 1;
    if (g_zukan_transition_frame < kTransitionFrames) {
        return;
    }
    switch (state) {
    case ZUKAN_TRANSITION_NEXT:
    case ZUKAN_TRANSITION_PREVIOUS:
        g_zukan_transition_frame = 0;
        // Waits for the disc if the page is still being read, so a slow read lengthens this frame
        // instead of showing half a page.
        if (!zukan_commit_loaded_entry()) {
            back_to_list_refused();
            return;
        }
        g_zukan_transition_state = state == ZUKAN_TRANSITION_NEXT ? ZUKAN_TRANSITION_NEXT_IN
                                                                  : ZUKAN_TRANSITION_PREVIOUS_IN;
        // Follows the selection only after the page has been taken. A related page reached by an
        // arrow leaves the selection alone, so this number then stays the same.
        g_zukan_displayed_entry = g_zukan_selected_entry;
        fade_in();
        break;
    case ZUKAN_TRANSITION_NEXT_IN:
    case ZUKAN_TRANSITION_PREVIOUS_IN:
        g_zukan_transition_state = ZUKAN_TRANSITION_NONE;
        g_zukan_transition_frame = 0;
        break;
    case ZUKAN_TRANSITION_TO_LIST:
        g_zukan_transition_frame = 0;
        g_zukan_transition_state = ZUKAN_TRANSITION_NEXT_IN;
        g_zukan_view_mode = kZukanListView;
        fade_in();
        break;
    case ZUKAN_TRANSITION_TO_PAGE:
        g_zukan_transition_frame = 0;
        if (!zukan_commit_loaded_entry()) {
            back_to_list_refused();
            return;
        }
        g_zukan_transition_state = ZUKAN_TRANSITION_NEXT_IN;
        g_zukan_view_mode = kZukanPageView;
        g_zukan_displayed_entry = g_zukan_selected_entry;
        fade_in();
        break;
    default:
        // A state the screen never sets (the image's word) ends as no transition.
        g_zukan_transition_state = ZUKAN_TRANSITION_NONE;
        break;
    }
}

// Moves the selection `step` rows (1 or -1) round the list.
void move_selection(int32_t step) {
    // The second remainder brings a negative step back into range: with 10 rows, row 0 and step -1
    // give -1, then 9. The list must not be empty, since n is the divisor.
    const int32_t n = count();
    g_zukan_selected_entry = ((g_zukan_selected_entry + step) % n + n) % n;
}

// The selection moved round the list to the next row (or the previous) that has a page; false when none has.
bool move_to_page_row(int32_t step) {
    const int32_t n = count();
    int32_t at = g_zukan_selected_entry;
    // Looks at n rows, from the neighbour round to the selected row itself. If the selected row is
    // the only one with a page, it is found again and the result is true. An empty list never
    // enters the loop, so nothing is divided by zero.
    for (int32_t looked = 0; looked < n; ++looked) {
        at = ((at + step) % n + n) % n;
        if (row_has_page(at)) {
            g_zukan_selected_entry = at;
            return true;
        }
    }
    return false;
}

void list_input(uint32_t input) {
    // Moves and choices wait until the fade has finished, which also covers the opening fade, when
    // no transition is running.
    if (g_zukan_screen_fade_target.steps_remaining != 0) {
        return;
    }
    const int32_t n = count();
    if (input & PAD_BTN_CIRCLE) {
        g_zukan_exit_requested = 1;
        return;
    }
    if (input & kConfirm) {
        // The read is queued first and the transition starts only if that worked. Hidden rows and
        // an empty list fail in row_has_page and get the refusing sound.
        if (row_has_page(g_zukan_selected_entry) && zukan_load_entry(g_zukan_selected_entry)) {
            play(kSoundAccept);
            start_transition(ZUKAN_TRANSITION_TO_PAGE);
        } else {
            play(kSoundRefused);
        }
        return;
    }
    // Guards move_selection, which divides by the row count.
    if (n == 0) {
        return;
    }
    if (input & (PAD_BTN_R1 | PAD_BTN_L1)) {
        // A jump of up to 8 rows, round the list, that stops on the first or the last row.
        const bool down = (input & PAD_BTN_R1) != 0;
        g_pad_input = static_cast<int32_t>(down ? PAD_BTN_DOWN : PAD_BTN_UP);
        // With 20 rows, R1 from row 5 goes to 13, then stops early at 19. From 19 the first step
        // wraps to row 0 and stops there. When both shoulder buttons are in the input, R1 wins.
        for (int32_t i = 0; i < kPageJump; ++i) {
            move_selection(down ? 1 : -1);
            if (g_zukan_selected_entry == 0 || g_zukan_selected_entry == n - 1) {
                break;
            }
        }
    } else if (input & kForward) {
        move_selection(1);
    } else if (input & kBack) {
        move_selection(-1);
    } else {
        return;
    }
    play(kSoundMove);
    zukan_scroll_to_selection();
}

void page_input(uint32_t input) {
    if (input & kBackToList) {
        play(kSoundAccept);
        start_transition(ZUKAN_TRANSITION_TO_LIST);
    } else if (input & kNextPage) {
        play(kSoundMove);
        zukan_start_next_entry_transition();
    } else if (input & kPreviousPage) {
        play(kSoundMove);
        zukan_start_previous_entry_transition();
    }
}

// Starts the page turn in `direction` (1 forward): to the related page when the direction's arrow is held and
// the page names one, else to the next row with a page.
void start_page_turn(int32_t direction, uint32_t arrow, int32_t related, int32_t state) {
    // R1 and L1 also turn pages but do not count as the arrow, so they go by the list's rows even
    // when the page names a related one.
    const bool held = (static_cast<uint32_t>(g_pad_input) & arrow) != 0;
    // A related value of 0 means the page names none. If the related page cannot be queued, the
    // current page stays and the rows are not tried instead.
    if (held && related != 0) {
        if (zukan_load_related_entry(related)) {
            start_transition(state);
        }
        return;
    }
    if (move_to_page_row(direction) && zukan_load_entry(g_zukan_selected_entry)) {
        start_transition(state);
        // The list is scrolled while the page is still up; zukan_update_frame moves it in both
        // views, so the row is in sight on the way back.
        zukan_scroll_to_selection();
    }
}

bool queue_page(int32_t page_value) {
    const int32_t resource = page_value + kZukanPageResourceBase;
    s_loading_resource = resource;
    // Reset before anything can fail, so that the length of an earlier read is never taken for
    // this page. The input code starts a transition after each successful queueing and ignores
    // further turns until it is over, so one page at a time uses the buffer.
    s_loading_bytes = -1;
    // A page too large for the buffer is refused before it is read, so that the screen stays on its list; the
    // read's own room still bounds what a mod's edit makes of it.
    const int64_t size = kesh_native_cd_resource_file_size(resource);
    // A negative size, like one above the buffer's, skips the read and leaves -1, which the test
    // below reports.
    if (size >= 0 && size <= static_cast<int64_t>(sizeof s_resource_buffer)) {
        s_loading_bytes = cdrom_queue_read_room(resource, s_resource_buffer, sizeof s_resource_buffer);
    }
    if (s_loading_bytes < 0) {
        kesh_native_diag("Encyclopedia page %d is not shown: it cannot be read into the %zu bytes a page may take.",
                         resource, sizeof s_resource_buffer);
        return false;
    }
    return true;
}

}  // namespace

void zukan_run(RenderContext *render_buffers, int32_t category) {
    if (render_buffers == nullptr) {
        kesh_native_field_fail("ZUKAN render buffers missing");
    }
    g_zukan_render_buffers = render_buffers;
    const bool hd = kesh_draw_zukan_begin() != 0;
    RenderContext *buffers[2] = {&render_buffers[0], &render_buffers[1]};
    for (int32_t b = 0; b < 2; ++b) {
        set_up_buffer(*buffers[b], kBuffers[b], b);
    }
    g_zukan_exit_requested = 0;
    g_zukan_resource_buffer = zukan_initialize_state(s_work_buffer, category);

    kesh_native_gname_ClearOTagR(buffers[0]->ot, RenderContext::kOrderingTableEntries);
    kesh_native_gname_ClearOTagR(buffers[1]->ot, RenderContext::kOrderingTableEntries);
    kesh_time_wait(0);
    kesh_graphics_set_display(&buffers[0]->display);
    update_controllers();

    // Builds one buffer's primitives while the picture from the other is being drawn or shown,
    // then swaps. Tables and packets are reused two frames later, after the wait further down.
    for (size_t b = 0;; b ^= 1) {
        RenderContext &frame = *buffers[b];
        RenderContext &other = *buffers[b ^ 1];
        if (hd) {
            kesh_native_widescreen_begin_frame(1);
        }
        kesh_native_gname_ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
        // Packets are laid down afresh from the start of the buffer; the label below covers
        // exactly the stretch up to where the cursor ended.
        frame.prim_cursor = frame.packets_begin();
        field_text_reset_scratch();
        field_update_input_repeat();
        zukan_update_frame(&frame);
        kesh_native_draw_label_part("ZUKAN", 0, frame.packets_begin(), frame.prim_cursor);
        field_text_upload_immediate_cache();
        // The drawing started at the end of the last frame has to finish before the areas are
        // cleared and exchanged below.
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait(kFrameBlanks);
        // Tested after the frame has been built and waited for, so the last frame built is not
        // drawn.
        if (g_zukan_exit_requested != 0) {
            break;
        }
        kesh_graphics_fill(&frame.clear, 0, 0, 0);
        kesh_graphics_set_display(&other.display);
        kesh_graphics_set_drawing(&other.draw);
        // A reversed ordering table is linked from its last entry down to its first, so drawing
        // starts at the last one.
        kesh_native_gname_DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
        update_controllers();
        // Moves the disc work on once a frame, which lets a queued page come in during the fade.
        cdrom_process_state();
    }
    // Comes after the loop because it reads over the archive that holds the screen's own images
    // and names.
    zukan_restore_map_texture();
    field_reset_input_repeat();
    field_text_reset_windows();
    kesh_draw_zukan_end();
}

uint8_t *zukan_initialize_state(uint8_t *work_buffer, int32_t category) {
    g_zukan_work_buffer = work_buffer;
    zukan_upload_ui_images();
    field_reset_input_repeat();
    fade_in();
    g_zukan_transition_state = ZUKAN_TRANSITION_NONE;
    g_zukan_transition_frame = 0;
    g_zukan_view_mode = kZukanListView;
    g_zukan_selected_entry = 0;
    g_zukan_displayed_entry = 0;
    g_zukan_scroll_y = 0;
    g_zukan_scroll_target_y = 0;
    g_zukan_scroll_steps = 0;
    // These belong to the program, not to one visit, so the last visit's page has to be forgotten
    // here.
    s_loading_resource = 0;
    s_loading_bytes = -1;
    s_shown_resource = 0;
    s_shown_page.reset();
    zukan_build_entry_list(category);
    return s_resource_buffer;
}

void zukan_build_entry_list(int32_t category) {
    g_zukan_category = category;
    static int32_t values[kZukanMaxRows];
    static int32_t indices[kZukanMaxRows];
    // The arrays are static and still hold the rows of the category opened before.
    std::fill(std::begin(values), std::end(values), 0);
    std::fill(std::begin(indices), std::end(indices), 0);
    std::fill(std::begin(g_zukan_list_entries), std::end(g_zukan_list_entries), ZukanListEntry{});
    // Only the twelve categories have lists; any other number opens an empty one.
    const int32_t rows = category >= 0 && category < kZukanCategories
                             ? zukan_build_category_entries(category, values, indices)
                             : 0;
    g_zukan_entry_count = std::clamp(rows, 0, kZukanMaxRows);
    for (int32_t r = 0; r < g_zukan_entry_count; ++r) {
        // A row with value 0 stays {0, 0} but still counts as a row: the selection can rest on it
        // and choosing it is refused. Values {18, 0} with indexes {3, 4} give the rows {3, 0x8012}
        // and {0, 0}, and a count of 2.
        if (values[r] != 0) {
            g_zukan_list_entries[r] = {static_cast<uint16_t>(indices[r]),
                                       static_cast<uint16_t>(values[r] | ZukanListEntry::kHasPage)};
        }
    }
}

// Runs one frame in a fixed order. Content is drawn after the transition has moved on, so a page
// taken in this frame is drawn at once, and input comes after both, so a transition it starts
// counts from the next frame.
void zukan_update_frame(RenderContext *frame) {
    zukan_render_ui(frame);
    advance_transition();
    zukan_render_content(frame);
    g_frame_counter += 1;
    zukan_handle_input();
    if (g_zukan_scroll_steps > 0) {
        // Dividing what is left by the steps left spreads the rounding and ends exactly on the
        // target, as the last step divides by 1. A distance of 90 goes 22, 22, 23, 23.
        g_zukan_scroll_y += (g_zukan_scroll_target_y - g_zukan_scroll_y) / g_zukan_scroll_steps;
        g_zukan_scroll_steps -= 1;
    } else {
        g_zukan_scroll_y = g_zukan_scroll_target_y;
    }
}

void zukan_handle_input() {
    const auto input = static_cast<uint32_t>(g_pad_input);
    // Start is tested before the transition state, so it leaves the encyclopedia even in the
    // middle of a fade.
    if (input & kExit) {
        g_zukan_exit_requested = 1;
        return;
    }
    if (g_zukan_transition_state != ZUKAN_TRANSITION_NONE) {
        return;
    }
    if (g_zukan_view_mode == kZukanListView) {
        list_input(input);
    } else {
        page_input(input);
    }
}

// True means the read was queued, not that it has finished; zukan_commit_loaded_entry waits for it
// and checks what came.
bool zukan_load_entry(int32_t list_index) {
    if (!row_has_page(list_index)) {
        return false;
    }
    return queue_page(page_value_of(list_index));
}

bool zukan_load_related_entry(int32_t page_value) { return queue_page(page_value); }

bool zukan_commit_loaded_entry() {
    // The buffer may be looked at only after the queue is empty, since the read fills it in the
    // background.
    cdrom_wait_queue_empty();
    if (s_loading_bytes < 0 || g_zukan_work_buffer == nullptr) {
        return false;
    }
    const std::span<const uint8_t> resource(s_resource_buffer, static_cast<size_t>(s_loading_bytes));
    std::optional<ZukanEntryPage> page = zukan_check_entry_resource(resource, s_loading_resource);
    if (!page) {
        return false;
    }
    // The check and the upload both come before the copy, so a failure in either leaves the work
    // buffer and the shown page's record as they were.
    const int32_t mode = zukan_upload_tim(kPicture, page->image);
    if (mode < 0) {
        kesh_native_diag("Encyclopedia page %d is not shown: its picture does not hold together.", s_loading_resource);
        return false;
    }
    // The kept part moves into the work buffer, and the page's sections with it.
    uint8_t *const work = g_zukan_work_buffer;
    // Everything in front of the picture is kept; the picture itself is in video memory by now.
    // image_offset must lie within both buffers, as nothing tests it at this point.
    const size_t kept = static_cast<size_t>(page->header.image_offset);
    std::memcpy(work, s_resource_buffer, kept);
    // Gives a span the same offset in the work buffer: 32 bytes at offset 0x40 of the resource
    // become 32 bytes at work + 0x40. Left unmoved, the spans would show the next page's bytes as
    // soon as its read began, while this page is still fading out.
    const auto moved = [work](std::span<const uint8_t> in_resource) {
        return std::span<const uint8_t>(work + (in_resource.data() - s_resource_buffer), in_resource.size());
    };
    page->sprites = moved(page->sprites);
    for (auto &line : page->lines) {
        line = moved(line);
    }
    // The picture was not copied, so its span would go on pointing into the buffer that the next
    // read overwrites.
    page->image = {};
    s_shown_page = *page;
    s_shown_resource = s_loading_resource;
    g_zukan_image_mode = mode;
    g_zukan_previous_resource_id = page->related.previous;
    g_zukan_next_resource_id = page->related.next;
    return true;
}

void zukan_upload_ui_images() {
    const std::span<const uint8_t> archive(g_zukan_resource_archive);
    ZukanArchiveHeader header;
    std::memcpy(&header, archive.data(), sizeof header);
    // An offset outside the archive gives an empty span. Otherwise the span runs to the archive's
    // end, not the image's, so the image's length has to come from its own header.
    const auto image_at = [&](int32_t offset) {
        return offset >= 0 && static_cast<size_t>(offset) < archive.size() ? archive.subspan(static_cast<size_t>(offset))
                                                                            : std::span<const uint8_t>();
    };
    upload_tim_to_vram(kBorderImage, image_at(header.border_image_offset));
    upload_tim_to_vram(kPageImage, image_at(header.page_image_offset));
}

int32_t zukan_upload_tim(const TimUploadDestination &destination, std::span<const uint8_t> tim) {
    const std::optional<kesh::field_resources::Tim> read = kesh::field_resources::read_tim(tim);
    if (!read || !upload_tim_to_vram(destination, tim)) {
        return -1;
    }
    // The low three bits of a TIM's flags are its pixel mode: flags 8 give 0 (4-bit with a
    // palette), flags 9 give 1 (8-bit with a palette). The result is 0 to 7, so -1 is free to mean
    // failure.
    return static_cast<int32_t>(read->flags & 7);
}

void zukan_restore_map_texture() {
    if (kesh_native_field_map_header.texture_bytes() < kMapTextureReachesBorder) {
        return;
    }
    const int32_t bytes = cdrom_queue_read_room(CD_RES_ZUKAN_MAP_TEXTURE, g_zukan_resource_archive,
                                                sizeof g_zukan_resource_archive);
    cdrom_wait_queue_empty();
    // A packed width and height in 16-bit units, then the pixels, all inside what was read.
    if (bytes < 4) {
        kesh_native_diag("The field's map texture is not put back: resource %d could not be read.",
                         static_cast<int>(CD_RES_ZUKAN_MAP_TEXTURE));
        return;
    }
    // A first word of 0x01000040 means 64 wide and 256 high, which needs 4 + 64 * 256 * 2 = 32772
    // bytes. A half with its top bit set turns negative in the casts below and is refused.
    const uint32_t size = kesh::le::read_u32(g_zukan_resource_archive);
    const auto width = static_cast<int16_t>(size & 0xFFFF);
    const auto height = static_cast<int16_t>(size >> 16);
    if (width <= 0 || height <= 0 || 4 + int64_t{width} * height * 2 > bytes) {
        kesh_native_diag("The field's map texture is not put back: its %d x %d pixels do not fit its %d bytes.",
                         static_cast<int>(width), static_cast<int>(height), bytes);
        return;
    }
    const RECT area = {kMapTextureX, kMapTextureY, width, height};
    kesh_graphics_upload(&area, g_zukan_resource_archive + 4);
}

// Scrolls just far enough to bring the selected row into sight. With the list at 0, row 9 lies at
// 144, so the target becomes 32 and the row ends at 112. With the list at 80, row 2 lies above the
// top and the target becomes its own 32. A row already in sight changes nothing, not even a scroll
// under way.
void zukan_scroll_to_selection() {
    const int32_t target = g_zukan_selected_entry * kRowPitch;
    const int32_t shown = target - g_zukan_scroll_y;
    if (shown < 0) {
        g_zukan_scroll_target_y = target;
    } else if (shown > kLowestSelectionY) {
        g_zukan_scroll_target_y = target - kLowestSelectionY;
    } else {
        return;
    }
    g_zukan_scroll_steps = kScrollSteps;
}

void zukan_start_next_entry_transition() {
    start_page_turn(1, PAD_BTN_RIGHT, g_zukan_next_resource_id, ZUKAN_TRANSITION_NEXT);
}

void zukan_start_previous_entry_transition() {
    start_page_turn(-1, PAD_BTN_LEFT, g_zukan_previous_resource_id, ZUKAN_TRANSITION_PREVIOUS);
}

int32_t zukan_loading_resource() { return s_loading_resource; }
int32_t zukan_shown_resource() { return s_shown_resource; }
// Null until a page has been taken in this visit. The next page taken overwrites both the record
// and the bytes its spans point to, so neither should be held across a commit.
const ZukanEntryPage *zukan_shown_page() { return s_shown_page ? &*s_shown_page : nullptr; }
