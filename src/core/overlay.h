#pragma once
// Overlays: every screen's code is native, so loading an overlay streams its image from the disc (which puts
// its data in place and decodes its unit), checks that the image is the one expected, and enters the screen
// through its native entry. A wrong or missing overlay stops the game with the error status, or stops the
// field when a field sub-screen asked for it.

#include <cstddef>
#include <cstdint>

enum KeshNativeOverlayKind : int32_t {
    KESH_NATIVE_OVERLAY_UNKNOWN = 0,
    KESH_NATIVE_OVERLAY_TITLE = 2,
    KESH_NATIVE_OVERLAY_GNAME = 3,
    KESH_NATIVE_OVERLAY_WSEL = 4,
};

enum KeshNativeOverlayDispatchStatus : int32_t {
    KESH_NATIVE_OVERLAY_DISPATCH_OK = 0,
    KESH_NATIVE_OVERLAY_DISPATCH_INVALID_IMAGE = -1,
    KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED = -2,
};

struct KeshNativeOverlayInfo {
    KeshNativeOverlayKind kind;
    int32_t resource_id;
    int32_t overlay_id;
    const char *name;
};

// The id words (an overlay image's first 32-bit word) of the three screens entered natively.
inline constexpr uint32_t g_title_overlay_id = 16;
inline constexpr uint32_t g_gname_overlay_id = 5;
inline constexpr uint32_t g_wsel_overlay_id = 13;

// Where the main overlays (field, world map, title, world select) are streamed: the arena place of console
// 0x8004FDD8. The sub-screens go to the place of console 0x80140000.
extern uint8_t *const g_overlay_load_address;

using KeshNativeTitleEntry = int32_t (*)(intptr_t menu_context);
using KeshNativeWselEntry = int32_t (*)(intptr_t render_context);
using KeshNativeGnameEntry = int32_t (*)(intptr_t render_buffers, intptr_t initial_name, intptr_t active_name,
                                         int32_t source_mode, int32_t history_index, intptr_t custom_name,
                                         int32_t allow_empty_cancel);

// --- Loading and checks, for the game-state machine and the screens.

// Streams a disc resource to a host address; its byte count. A failed stream says so and stops the game.
int kesh_overlay_load(int resource, void *address);
// Waits for the disc layer's pending reads.
void kesh_overlay_wait();
// Returns when the disc layer has no error and the image starts with `id`; otherwise says "<name> overlay
// unavailable or invalid." and stops the game.
void kesh_overlay_check(const void *image, uint32_t id, const char *name);
// Stops the game, silently, when the disc layer reports an error.
void kesh_overlay_check_reads();
// Stops the game with the quit status when a quit was asked for.
void kesh_overlay_stop_if_quitting();
// For the field's sub-screens: remembers `name`, and stops the field unless the disc layer has no error and
// the image at console 0x80140000 starts with `id`.
void kesh_overlay_require(uint32_t id, const char *name);
// The name the field's sub-screens last required ("" at start).
const char *kesh_native_overlay_last_name();
// Says `reason` and stops the game with the error status.
[[noreturn]] void kesh_overlay_fail(const char *reason);
// Says the state is not supported and stops the game with the unsupported-state status.
[[noreturn]] void kesh_overlay_unsupported_state(uint32_t state);

// --- Running overlays. Each returns the next game state, or stops the game (or the field).

int kesh_overlay_run_title(void *image, void *menu_buffers);
int kesh_overlay_run_wsel(void *image, void *render);
int kesh_overlay_run_gname(void *render, uint8_t *initial, uint8_t *active, int source, int history, uint8_t *custom,
                           int allow_empty_cancel);
// The name-entry screen called from the field: streams it over the sub-screen area and runs it.
void kesh_overlay_run_name_entry(uint8_t *initial, uint8_t *active, int source, int history, const uint8_t *custom);
// The field's and the world map's entries, run under their checkpoints.
int kesh_overlay_run_field(int (*enter)());
int kesh_overlay_run_world_map(int (*enter)());
// Plays a full-screen movie; a failure stops the game, and so does a quit asked for meanwhile.
void kesh_overlay_play_movie(int index);

// The field's calls into the sub-screen loaded at console 0x80140000, chosen by its id word.
int32_t secondary_overlay_entry(void *work, intptr_t arg0, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                                intptr_t arg4, intptr_t arg5);
void niki_addhero_init(void *work, int32_t mode);
void kesh_native_gover_entry(void *work, int32_t image, int32_t music, int32_t sound);

// The entries game initialisation registers.
int32_t kesh_native_run_title(intptr_t menu_context);
int32_t kesh_native_run_wsel(intptr_t render_context);
int32_t kesh_native_run_gname(intptr_t render_buffers, intptr_t initial_name, intptr_t active_name,
                              int32_t source_mode, int32_t history_index, intptr_t custom_name,
                              int32_t allow_empty_cancel);

// --- Dispatch for an outside caller that identifies an overlay image and runs it.

// Set or clear (null) an entry.
void kesh_native_overlay_set_title_entry(KeshNativeTitleEntry entry);
void kesh_native_overlay_set_wsel_entry(KeshNativeWselEntry entry);
void kesh_native_overlay_set_gname_entry(KeshNativeGnameEntry entry);
// 0 with `info` filled when (resource, the image's id word) is one of the three natively entered screens;
// -1 for fewer than 4 bytes, a null image or info, or any other pair.
int kesh_native_overlay_identify(int32_t resource_id, const void *image, size_t image_size,
                                 KeshNativeOverlayInfo *info);
// Runs the title or world-select entry with `argument` and stores its result.
KeshNativeOverlayDispatchStatus kesh_native_overlay_run(const KeshNativeOverlayInfo *info, intptr_t argument,
                                                        int32_t *result);
// Runs the name-entry entry with its seven arguments and stores its result.
KeshNativeOverlayDispatchStatus kesh_native_overlay_run_gname(const KeshNativeOverlayInfo *info,
                                                              intptr_t render_buffers, intptr_t initial_name,
                                                              intptr_t active_name, int32_t source_mode,
                                                              int32_t history_index, intptr_t custom_name,
                                                              int32_t allow_empty_cancel, int32_t *result);

// Test hook: forgets the last required name and which game the mods were told about.
void kesh_native_overlay_reset_for_test();
