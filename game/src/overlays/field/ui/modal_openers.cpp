// What the script machine calls of the modal screens: the openers of the shop, the workshop lists and the
// card screen (the menu operations open them too), and the two screens the scripts run to their end (the
// encyclopedia and a stored companion's name entry).
#include "game/src/overlays/field/ui/modal_runtime.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/modal_internal.h"
#include "game/src/overlays/gosub/gosub.h"
#include "game/src/overlays/zukan/zukan.h"
#include "src/cd/resource_table.h"
#include "src/core/overlay.h"
#include "src/core/unit.h"
#include "src/field/field_run.h"

#include <algorithm>
#include <iterator>

using namespace kesh::field_modal;

namespace {

constexpr int32_t kStoredPets = static_cast<int32_t>(SavedGameLayout::kPets);

FieldGosubSequence s_script_sequence{};

bool nothing_to_sell() {
    const SavedGameLayout &s = *g_field_game_state;
    return std::all_of(std::begin(s.item_counts), std::end(s.item_counts), [](uint8_t n) { return n == 0; }) &&
           !s.items[0].present();
}

}  // namespace

void field_open_shop_mode_0(int32_t options) {
    if (modal_running()) {
        return;
    }
    if (nothing_to_sell()) {
        begin_empty_shop_notice();
        return;
    }
    field_reset_actor_resources();
    stream_overlay(CD_RES_SHOP_BIN);
    g_field_shop_active = 1;
    g_field_modal_state = FIELD_MODAL_SHOP;
    secondary_overlay_entry(place(kShopGolemArea), 0, 0, 0, 0, options, 0);
}

void field_open_shop_mode_1(int32_t count, const FieldShopEntry *entries, FieldItemRecord *items, int32_t mode,
                            int32_t, int32_t, int32_t) {
    if (modal_running()) {
        return;
    }
    field_reset_actor_resources();
    stream_overlay(CD_RES_SHOP_BIN);
    g_field_shop_active = 1;
    g_field_modal_state = FIELD_MODAL_SHOP;
    secondary_overlay_entry(place(kShopGolemArea), 1, count, reinterpret_cast<intptr_t>(entries),
                            reinterpret_cast<intptr_t>(items), mode, 0);
}

void field_open_gosub_screen_sequence(const FieldGosubSequence *sequence) {
    // A script names its sequence by a console address; one that no loaded unit holds names no screens, and
    // the lists would start on nothing.
    if (sequence == nullptr) {
        kesh_native_field_fail("The workshop lists' screen sequence isn't in the loaded field image.");
    }
    if (modal_running()) {
        return;
    }
    g_field_gosub_state = kFieldGosubOpened;
    g_gosub_result_count = 0;
    field_reset_actor_resources();
    stream_overlay(CD_RES_GOSUB_BIN);
    g_field_modal_state = FIELD_MODAL_GOSUB;
    g_field_gosub_phase = kFieldGosubPhaseRunning;
    gosub_open_screen_sequence(place(kGosubArea), sequence->screens);
}

const FieldGosubSequence *field_gosub_sequence_at(int32_t address) {
    if (kesh_unit_read_ps1(static_cast<uint32_t>(address), &s_script_sequence, sizeof s_script_sequence) == 0) {
        return nullptr;
    }
    return &s_script_sequence;
}

void field_open_carda(int32_t mode) {
    // Modes 2 and 3 belong to the handheld device's own mode, which this game cannot reach.
    if (static_cast<uint32_t>(mode) > 1) {
        kesh_native_field_fail("CARDA PocketStation mode unavailable");
    }
    if (modal_running()) {
        return;
    }
    field_reset_actor_resources();
    stream_overlay(CD_RES_CARDA_BIN);
    g_field_card_overlay_mode = mode + 1;
    g_field_gosub_state = kFieldGosubOpened;
    g_gosub_result_count = 0;
    g_field_modal_state = FIELD_MODAL_CARDA;
    g_field_card_pet_slot = g_gosub_result_values[0];
    carda_init(place(kScreenArea), mode);
}

void field_run_zukan(int32_t category) {
    field_reset_actor_resources();
    stream_overlay(CD_RES_ZUKAN_BIN);
    zukan_run(reinterpret_cast<RenderContext *>(place(kRenderBufferArea)), category);
    field_reset_actor_resources();
}

void field_rename_stored_companion(int32_t pet) {
    if (pet >= 0 && pet < kStoredPets) {
        field_rename_stored_companion_unchecked(pet);
    }
}
