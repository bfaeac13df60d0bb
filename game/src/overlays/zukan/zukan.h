#pragma once
// The encyclopedia, a screen the field runs to its end: a list of a category's entries and, for a chosen
// entry, its page of text and picture read from the disc, with fades between them.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/common/screen_fade_kit.h"
#include "game/src/overlays/zukan/zukan_entry_resource.h"
#include "game/src/overlays/zukan/zukan_unit.h"

// The screen's own buffers: the kept part of the shown page, and the room a page is read into.
inline constexpr size_t kZukanResourceBufferSize = 128 * 1024;
// A page's resource number is its page value past this base.
inline constexpr int32_t kZukanPageResourceBase = 3068;

// Transitions: to the next or previous page, their fading in, from a page to the list and from the list to
// a page.
enum ZukanTransition : int32_t {
    ZUKAN_TRANSITION_NONE = 0,
    ZUKAN_TRANSITION_NEXT = 1,
    ZUKAN_TRANSITION_NEXT_IN = 2,
    ZUKAN_TRANSITION_PREVIOUS = 3,
    ZUKAN_TRANSITION_PREVIOUS_IN = 4,
    ZUKAN_TRANSITION_TO_LIST = 5,
    ZUKAN_TRANSITION_TO_PAGE = 6,
};
inline constexpr int32_t kZukanListView = 1;
inline constexpr int32_t kZukanPageView = 0;

// Runs the encyclopedia on the category's entries over the two render records until it is left.
void zukan_run(RenderContext *render_buffers, int32_t category);

// The opening state: the UI images, the list of the category, the fade in; the shown page's kept part goes
// into `work_buffer` (kZukanWorkBufferSize bytes). Returns the screen's resource buffer.
uint8_t *zukan_initialize_state(uint8_t *work_buffer, int32_t category);
// The list of the category in the list's rows and the entry count.
void zukan_build_entry_list(int32_t category);
// One frame of logic and drawing into the frame record.
void zukan_update_frame(RenderContext *frame);
void zukan_handle_input();

// Queue the read of a row's page, or of a page by its value; false when the page cannot be read into the
// resource buffer.
bool zukan_load_entry(int32_t list_index);
bool zukan_load_related_entry(int32_t page_value);
// Takes the page read last as the shown one: false, and nothing changed, when it does not hold together.
bool zukan_commit_loaded_entry();
void zukan_upload_ui_images();
// A TIM's colour table (when it has one) as one 256-entry row and its pixels; its mode bits, or -1 when it
// does not lie inside its bytes.
int32_t zukan_upload_tim(const TimUploadDestination &destination, std::span<const uint8_t> tim);
void zukan_restore_map_texture();
void zukan_scroll_to_selection();
void zukan_start_next_entry_transition();
void zukan_start_previous_entry_transition();

// The frame's chrome and its list or page.
void zukan_render_ui(RenderContext *frame);
void zukan_render_content(RenderContext *frame);

// The resource numbers of the page being read and of the page shown (0: none), and the shown page's
// sections inside the work buffer.
int32_t zukan_loading_resource();
int32_t zukan_shown_resource();
const ZukanEntryPage *zukan_shown_page();
