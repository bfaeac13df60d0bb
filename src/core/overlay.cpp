/*
 * Recognises streamed overlay images by their first word and enters the screens through registered
 * function pointers. An image has to be fully read before that word means anything, and the
 * pointers start null, so registration comes before a run. Title and world select are matched
 * against a table, while name entry reads the id from the sub-screen area. Failures stop the game,
 * or the field when one of its sub-screens was required. Field runs also report a newly started
 * game to the mods, judged by state kept between runs.
 */
#include "src/core/overlay.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/niki/niki.h"
#include "game/src/overlays/shop/shop.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wsel/wsel.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/game.h"
#include "src/core/little_endian.h"
#include "src/core/overlay_hooks.h"
#include "src/core/overlay_internal.h"
#include "src/core/unit.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics.h"
#include "src/mods/mods.h"
#include "src/movie/movie.h"
#include "src/remaster/remaster.h"

extern uint32_t g_previous_game_state;  // the resident unit's bindings define it

// The extern declaration in the header gives this const pointer external linkage; without it the
// name would be local to this unit.
uint8_t *const g_overlay_load_address = kesh_native_arena_place(0x8004FDD8);

using namespace kesh::overlay;

namespace {

// The game-over screen's id word.

// The overlays whose screens are entered natively: their resource, id word, kind and name.
struct NativeEntryRow {
    int32_t resource;
    uint32_t id;
    KeshNativeOverlayKind kind;
    const char *name;
};
constexpr NativeEntryRow kNativeEntries[] = {
    {CD_RES_TITLE_BIN, g_title_overlay_id, KESH_NATIVE_OVERLAY_TITLE, "TITLE.BIN"},
    {CD_RES_GNAME_BIN, g_gname_overlay_id, KESH_NATIVE_OVERLAY_GNAME, "GNAME.BIN"},
    {CD_RES_WSEL_BIN, g_wsel_overlay_id, KESH_NATIVE_OVERLAY_WSEL, "WSEL.BIN"},
};

// The companion-naming source mode of the name-entry screen, and its result when there is nothing to name.
constexpr int32_t kNameCompanion = 3;
constexpr int32_t kNothingToName = 2;
constexpr uint8_t kLastGolemRecord = 2;
constexpr uint32_t kLastPetRecord = 4;

// 32-bit FNV-1a.
constexpr uint32_t kFnvOffsetBasis = 0x811C9DC5;
constexpr uint32_t kFnvPrime = 16777619;

// Null means not registered. The test reset leaves these three as they are.
KeshNativeTitleEntry s_title_entry = nullptr;
KeshNativeWselEntry s_wsel_entry = nullptr;
KeshNativeGnameEntry s_gname_entry = nullptr;

char s_last_name[32] = "";
// Kept apart from the id, so that a game whose id is 0 is still reported the first time.
bool s_game_started = false;
uint16_t s_started_game_id = 0;

// The title or world-select state: the image must be the expected overlay and its entry registered.
template <typename Entry>
int dispatch_screen(int32_t resource, KeshNativeOverlayKind kind, const void *image, Entry entry, const void *argument) {
    KeshNativeOverlayInfo info;
    // Only the id word is needed, so four bytes are declared, and the caller must have at least
    // that many readable. A null image fails here too. The kind is compared last, once the info
    // has been filled.
    if (kesh_native_overlay_identify(resource, image, sizeof(uint32_t), &info) != 0 || info.kind != kind) {
        kesh_native_diag("Overlay resource %d isn't the overlay the game expected.", resource);
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
    if (entry == nullptr) {
        kesh_native_diag("%s native dispatch failed.", info.name);
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
    return entry(reinterpret_cast<intptr_t>(argument));
}

// Takes the running hash as an argument, so several byte runs can be chained as if they were one.
// The product wraps at 32 bits: a single zero byte hashed from the offset basis gives 0x050C5D1F.
uint32_t fnv1a(const uint8_t *bytes, size_t count, uint32_t hash) {
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

// The mods hear of a game when it starts: the first field entry, any entry from a screen other than the
// field and the world map (a title or a continue), or a different game.
void start_mods_game() {
    const SavedGameLayout &saved = kesh_saved_game_record();
    const uint16_t game_id = saved.identity.ids.game_id;
    // All three conditions must hold to stay quiet. Returning to the field from state 0 or 1 with
    // the same id reports nothing, while the same id arriving from state 2 is reported again, as
    // after a continue.
    if (s_game_started && g_previous_game_state <= 1 && game_id == s_started_game_id) {
        return;
    }
    uint8_t id_bytes[2];
    // Fixes the byte order, so the seed doesn't depend on the host: id 0x0102 is hashed as 02,
    // then 01.
    kesh::le::write_u16(id_bytes, game_id);
    const FieldCharacterRecord &hero = saved.characters[0];
    // Hashes the id first and then the whole name field, including the bytes after a shorter name,
    // so the seed changes with any byte of the field.
    const uint32_t seed = fnv1a(hero.name, sizeof hero.name, fnv1a(id_bytes, sizeof id_bytes, kFnvOffsetBasis));
    s_game_started = true;
    s_started_game_id = game_id;
    kesh_native_mods_game_start(game_id, seed);
}

// A status other than 0 never reaches the return, so callers can't mistake an unset next state for
// a real one.
int next_state_or_stop(int status, int32_t next_state) {
    if (status != 0) {
        kesh_native_game_stop(status);
    }
    return next_state;
}

// Naming the companion only makes sense for a companion record that exists.
bool nothing_to_name(intptr_t active_name, int32_t history_index) {
    if (history_index < 0) {
        return true;
    }
    if (g_saved_game_ctx == nullptr) {
        return false;
    }
    const FieldCharacterRecord &companion = g_saved_game_ctx->characters[2];
    // Compares addresses, not text: the rule applies only when the name being edited is the one in
    // the saved companion record itself. Any other buffer can be named.
    if (active_name != reinterpret_cast<intptr_t>(&companion)) {
        return false;
    }
    if ((companion.info.word & FieldCharacterRecord::kTypeMask) == FieldCharacterRecord::kTypeGolem) {
        // Golem records 0 to 2 exist, so 3 means nothing to name. The unsigned cast sends negative
        // values the same way: -1 becomes 255.
        return static_cast<uint8_t>(g_saved_game_ctx->joined_golem) > kLastGolemRecord;
    }
    // Pets have records 0 to 4. Here too a negative number turns into a huge one and counts as no
    // companion.
    return static_cast<uint32_t>(g_saved_game_ctx->joined_pet) > kLastPetRecord;
}

}  // namespace

namespace kesh::overlay {

// Reads four bytes unconditionally; callers rule out null first.
uint32_t first_word(const void *image) { return kesh::le::read_u32(static_cast<const uint8_t *>(image)); }

bool disc_error() { return kesh_native_cd_get_last_error() != KESH_NATIVE_CD_ERROR_NONE; }

uint32_t sub_screen_id(const char *where) {
    const void *image = kesh_unit_host_address(kSubScreenAddress, where);
    // An address that can't be resolved reads as id 0, which matches none of the natively entered
    // screens.
    return image != nullptr ? first_word(image) : 0;
}

void stop_field_unavailable(const char *name) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "%s overlay unavailable or invalid", name);
    kesh_native_field_fail(reason);
}

// Copies the text, so the caller's string needn't outlive the call; names over 31 characters are
// cut.
void remember_name(const char *name) { std::snprintf(s_last_name, sizeof s_last_name, "%s", name); }

}  // namespace kesh::overlay

int kesh_overlay_load(int resource, void *address) {
    const int32_t result = kesh_native_cd_stream(resource, address);
    // Only a negative result is a failure; a count of 0 is passed on to the caller.
    if (result < 0) {
        kesh_native_diag("Failed to stream resource %d (CD error %d).", resource,
                         static_cast<int>(kesh_native_cd_get_last_error()));
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
    return result;
}

void kesh_overlay_wait() { kesh_native_cd_wait(); }

void kesh_overlay_check(const void *image, uint32_t id, const char *name) {
    // The order matters: the image is read only after the disc error and null tests have passed.
    if (!disc_error() && image != nullptr && first_word(image) == id) {
        return;
    }
    kesh_native_diag("%s overlay unavailable or invalid.", name);
    kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
}

void kesh_overlay_check_reads() {
    if (disc_error()) {
        // The queued reads themselves report nothing; without this line a missing or damaged file would
        // end the game without a word.
        kesh_native_diag("A disc read failed (CD error %d), so the game stops.",
                         static_cast<int>(kesh_native_cd_get_last_error()));
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
}

void kesh_overlay_stop_if_quitting() {
    if (kesh_native_gpu_quit_requested()) {
        kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
    }
}

void kesh_overlay_require(uint32_t id, const char *name) {
    // Stored before the check, so the last name also identifies an overlay that failed it.
    remember_name(name);
    if (disc_error() || sub_screen_id("kesh_overlay_require") != id) {
        stop_field_unavailable(name);
    }
}

const char *kesh_native_overlay_last_name() { return s_last_name; }

void kesh_overlay_fail(const char *reason) {
    kesh_native_diag("%s", reason);
    kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
}

void kesh_overlay_unsupported_state(uint32_t state) {
    kesh_native_diag("Game state %u isn't supported yet, so the game stops here.", state);
    kesh_native_game_stop(KESH_NATIVE_GAME_UNSUPPORTED_STATE);
}

int kesh_overlay_run_title(void *image, void *menu_buffers) {
    return dispatch_screen(CD_RES_TITLE_BIN, KESH_NATIVE_OVERLAY_TITLE, image, s_title_entry, menu_buffers);
}

int kesh_overlay_run_wsel(void *image, void *render) {
    return dispatch_screen(CD_RES_WSEL_BIN, KESH_NATIVE_OVERLAY_WSEL, image, s_wsel_entry, render);
}

int kesh_overlay_run_gname(void *render, uint8_t *initial, uint8_t *active, int source, int history, uint8_t *custom,
                           int allow_empty_cancel) {
    // No image is passed in, so the id is read from the sub-screen area, where the name-entry
    // image must already be loaded.
    if (s_gname_entry == nullptr || sub_screen_id("kesh_overlay_run_gname") != g_gname_overlay_id) {
        kesh_native_diag("GNAME native dispatch failed.");
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
    return s_gname_entry(reinterpret_cast<intptr_t>(render), reinterpret_cast<intptr_t>(initial),
                         reinterpret_cast<intptr_t>(active), source, history, reinterpret_cast<intptr_t>(custom),
                         allow_empty_cancel);
}

int kesh_overlay_run_field(int (*enter)()) {
    // Runs before the field's entry, so the mods know the game and its seed before any field code
    // executes. The world-map run makes no such report.
    start_mods_game();
    int32_t next_state = 0;
    const int status = kesh_native_field_run_entry(enter, &next_state);
    return next_state_or_stop(status, next_state);
}

int kesh_overlay_run_world_map(int (*enter)()) {
    int32_t next_state = 0;
    const int status = kesh_native_wmap_run_entry(enter, &next_state);
    return next_state_or_stop(status, next_state);
}

void kesh_overlay_play_movie(int index) {
    if (kesh_native_movie_play(index) == KESH_NATIVE_MOVIE_ERROR) {
        kesh_native_diag("Movie %d playback failed.", index);
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
    // A quit requested during the movie takes effect here, before the caller moves on to its next
    // state.
    kesh_overlay_stop_if_quitting();
}

int32_t kesh_native_run_title(intptr_t menu_context) {
    return run_title(reinterpret_cast<TitleMenuContext *>(menu_context));
}

int32_t kesh_native_run_wsel(intptr_t render_context) {
    return wsel_main(reinterpret_cast<WselRenderBuffer *>(render_context));
}

int32_t kesh_native_run_gname(intptr_t render_buffers, intptr_t initial_name, intptr_t active_name,
                              int32_t source_mode, int32_t history_index, intptr_t custom_name,
                              int32_t allow_empty_cancel) {
    static const uint8_t kEmptyName[1] = {0};
    // Gives the screen a readable name even when the caller passes none.
    const auto *custom = custom_name != 0 ? reinterpret_cast<const uint8_t *>(custom_name) : kEmptyName;
    // Tested before the remaster call below, so this early return leaves no begin without its end.
    if (source_mode == kNameCompanion && nothing_to_name(active_name, history_index)) {
        return kNothingToName;
    }
    kesh_remaster_gname_begin();
    const int32_t result = gname_run(reinterpret_cast<RenderContext *>(render_buffers),
                                     reinterpret_cast<const uint8_t *>(initial_name),
                                     reinterpret_cast<uint8_t *>(active_name), source_mode, history_index, custom,
                                     allow_empty_cancel);
    kesh_remaster_gname_end();
    return result;
}

void kesh_native_overlay_set_title_entry(KeshNativeTitleEntry entry) { s_title_entry = entry; }
void kesh_native_overlay_set_wsel_entry(KeshNativeWselEntry entry) { s_wsel_entry = entry; }
void kesh_native_overlay_set_gname_entry(KeshNativeGnameEntry entry) { s_gname_entry = entry; }

int kesh_native_overlay_identify(int32_t resource_id, const void *image, size_t image_size,
                                 KeshNativeOverlayInfo *info) {
    if (image == nullptr || info == nullptr) {
        return -1;
    }
    // Fewer than four bytes yield no value, so a truncated image is rejected without reading past
    // its end.
    const std::optional<uint32_t> id = kesh::le::read_u32({static_cast<const uint8_t *>(image), image_size}, 0);
    if (!id) {
        return -1;
    }
    for (const NativeEntryRow &row : kNativeEntries) {
        // Resource and id must agree within one row: the title resource with id 16 matches, but
        // with id 5 it fails although name entry uses that id. The info is written only on a
        // match.
        if (row.resource == resource_id && row.id == *id) {
            *info = {row.kind, row.resource, static_cast<int32_t>(row.id), row.name};
            return 0;
        }
    }
    return -1;
}

KeshNativeOverlayDispatchStatus kesh_native_overlay_run(const KeshNativeOverlayInfo *info, intptr_t argument,
                                                        int32_t *result) {
    if (info == nullptr || result == nullptr) {
        return KESH_NATIVE_OVERLAY_DISPATCH_INVALID_IMAGE;
    }
    // Name entry falls through to null and is reported as unsupported, since its seven arguments
    // don't fit this signature; it has its own run function below.
    int32_t (*entry)(intptr_t) = info->kind == KESH_NATIVE_OVERLAY_TITLE  ? s_title_entry
                                 : info->kind == KESH_NATIVE_OVERLAY_WSEL ? s_wsel_entry
                                                                          : nullptr;
    if (entry == nullptr) {
        return KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED;
    }
    *result = entry(argument);
    return KESH_NATIVE_OVERLAY_DISPATCH_OK;
}

KeshNativeOverlayDispatchStatus kesh_native_overlay_run_gname(const KeshNativeOverlayInfo *info,
                                                              intptr_t render_buffers, intptr_t initial_name,
                                                              intptr_t active_name, int32_t source_mode,
                                                              int32_t history_index, intptr_t custom_name,
                                                              int32_t allow_empty_cancel, int32_t *result) {
    if (info == nullptr || result == nullptr) {
        return KESH_NATIVE_OVERLAY_DISPATCH_INVALID_IMAGE;
    }
    // The kind is taken from the caller's info and the image isn't read again, so the info should
    // come from a successful identify. The result stays untouched unless the entry runs.
    if (info->kind != KESH_NATIVE_OVERLAY_GNAME || s_gname_entry == nullptr) {
        return KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED;
    }
    *result = s_gname_entry(render_buffers, initial_name, active_name, source_mode, history_index, custom_name,
                            allow_empty_cancel);
    return KESH_NATIVE_OVERLAY_DISPATCH_OK;
}

void kesh_native_overlay_reset_for_test() {
    s_last_name[0] = '\0';
    // With this cleared, the next field entry reports its game to the mods again, even under the
    // same id.
    s_game_started = false;
    s_started_game_id = 0;
}
