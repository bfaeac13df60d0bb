// The field's modal screens: the frame of the one that runs, the empty-shop notice, and the screens that run
// to their end inside one call (the menu loop, the golem editor, the name entry). The openers the scripts and
// the menu operations call are modal_openers.cpp; the duel panels' frame is duel_panels.cpp.
#include "game/src/overlays/field/ui/modal_runtime.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/modal_internal.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/gosub/gosub.h"
#include "game/src/overlays/golem/golem.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/niki/niki.h"
#include "game/src/overlays/shop/shop.h"
#include "game/src/main/controllers.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/overlay.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"
#include "src/remaster/translations.h"

#include <algorithm>
#include <iterator>

using namespace kesh::field_modal;

namespace {

constexpr int32_t kPanCentre = 128;
constexpr int32_t kMenuOpenSound = 128;
constexpr int32_t kEmptyShopSound = 199;
constexpr int32_t kLowHpSound = 166;

// The empty-shop notice: its tint and its text (UI entry 30, centred), drawn as immediate sprites.
constexpr int16_t kNoticeTint[3] = {192, 128, 128};
constexpr int16_t kTintFrames = 8;
constexpr int32_t kNoticeText = 30;
constexpr int32_t kNoticeCentreX = 160;
constexpr int32_t kNoticeY = 104;
constexpr int32_t kNoticeStyle = 4;
constexpr uint8_t kSpriteGrey = 0x80;
constexpr uint32_t kNoticeDrawMode = 0xE100001F;
// One sprite more than the number of glyph rows the text texture holds; draw_notice sizes its
// array by it and cuts the sprite count to it.
constexpr int kMostNoticeSprites = kFieldTextTextureRows / kFieldGlyphRows + 1;

// The card screen's outcomes, read from its mode word when it finishes.
constexpr int32_t kCardGameLoaded = 2;
constexpr int32_t kCardPetTransferFirst = 6;
constexpr int32_t kCardPetTransferLast = 7;
// Both transfer outcomes, 6 and 7, are reported to the script as this one value.
constexpr int32_t kCardPetTransferResult = 6;
constexpr int32_t kLoadedPortrait = 255;
constexpr int16_t kLoadedFade = 256;
constexpr int32_t kRebuildAll = 0;
constexpr int32_t kRebuildAfterMenu = 1;

// The guest-hero import's outcomes.
constexpr int32_t kAddheroImported = 1;
constexpr int32_t kAddheroLeft = 2;
constexpr int32_t kAddheroUnchanged = 3;
constexpr int32_t kGuestMember = 1;
constexpr int32_t kGuestSource = -2;

// The menu loop's transition codes, and the name entry's modes they ask for.
constexpr int32_t kMenuBackToField = 0;
constexpr int32_t kMenuGolemWorkshop = 10;
constexpr int32_t kMenuRenameFirst = 11;
constexpr int32_t kMenuRenameLast = 12;
constexpr int32_t kRenameFromMenu = 1;
constexpr int32_t kMenuRestoreSlot = 1;
constexpr int32_t kOperationRestoreSlot = 0;

// The frame counter masked with 31 runs 0..31, so each member's turn comes once in 32 frames. The
// two turns lie 16 frames apart, so both warnings can sound without falling on the same frame.
constexpr uint32_t kLowHpCycle = 31;
constexpr uint32_t kHeroTurn = 0;
constexpr uint32_t kSecondTurn = 16;

SavedGameLayout &saved() { return *g_field_game_state; }


// The notice's text as immediate sprites at the head of ordering-table entry 0, then their draw mode.
void draw_notice(FieldRenderHalf *render) {
    SPRT sprites[kMostNoticeSprites]{};
    int32_t width = 0;
    const uint8_t *text = field_modal_ui_text(kNoticeText);
    // The build also yields the total width, which centres the line below. The clamp turns a
    // negative count into 0, and then no sprite is linked.
    const int32_t count =
        std::clamp(field_text_build_measured_sprites(sprites, text, kNoticeStyle, &width), 0, kMostNoticeSprites);
    OT_TYPE *entry = &render->ordering_table[0];
    // A text 100 pixels wide starts at 160 - 50 = 110, and each sprite then moves x on by its own
    // width.
    int32_t x = kNoticeCentreX - width / 2;
    for (int32_t i = 0; i < count; ++i) {
        // When the primitive buffer is full the rest of the text is dropped and the draw mode with
        // it; the sprites linked before stay in the list.
        if (!field_primitive_fits(render->primitive_cursor, sizeof(SPRT))) {
            return;
        }
        auto *sprite = reinterpret_cast<SPRT *>(render->primitive_cursor);
        *sprite = sprites[i];
        // The copy above overwrote the whole primitive, header included, so the sprite's length
        // and code are set after it. Colour and position follow for the same reason.
        SetSprt(sprite);
        sprite->r0 = sprite->g0 = sprite->b0 = kSpriteGrey;
        sprite->x0 = static_cast<int16_t>(x);
        sprite->y0 = kNoticeY;
        x += sprite->w;
        field_link_primitive(entry, sprite);
        render->primitive_cursor += sizeof(SPRT);
    }
    // The mode is linked last because each link goes to the head of the entry: it then stands
    // before the sprites in the list and is in force when they are drawn.
    if (field_primitive_fits(render->primitive_cursor, sizeof(DR_TPAGE))) {
        auto *mode = reinterpret_cast<DR_TPAGE *>(render->primitive_cursor);
        mode->len = 1;
        mode->code[0] = kNoticeDrawMode;
        field_link_primitive(entry, mode);
        render->primitive_cursor += sizeof(DR_TPAGE);
    }
}

// Runs one frame of the notice that begin_empty_shop_notice opened. A confirm button closes it
// before anything is drawn. Otherwise the text scratch is reset first, the glyphs are built by
// draw_notice, and the upload comes last so that it carries what this frame built. With the hidden
// flag set the notice stays open without its text and still waits for the button.
void update_empty_shop_notice(FieldRenderHalf *render) {
    if ((static_cast<uint32_t>(g_pad_input) & kFieldConfirmButtons) != 0) {
        field_close_modal_panel();
        return;
    }
    field_text_reset_scratch();
    if (g_field_shop_notice_hidden == 0) {
        draw_notice(render);
    }
    field_text_upload_immediate_cache();
}

// The shop's frame function returns nonzero once it has finished. Only then are both words
// cleared, the shop's own and the modal state, so that another screen can open, and the actor
// resources reset for the field.
void update_shop(FieldRenderHalf *render) {
    if (g_field_shop_active != 0 && kesh_native_shop_update(render) != 0) {
        g_field_shop_active = 0;
        g_field_modal_state = FIELD_MODAL_NONE;
        field_reset_actor_resources();
    }
}

// Closing takes two calls. The frame on which the lists finish moves the phase from running (2) to
// closing (1) and leaves the modal state set; the next call publishes the results and frees the
// modal state. Any other phase does nothing.
void update_gosub(FieldRenderHalf *render) {
    if (g_field_gosub_phase == kFieldGosubPhaseRunning) {
        if (gosub_update_frame(render) != 0) {
            // The graphics are waited for before the actor resources are reset, as the frame just
            // submitted may still be drawing.
            kesh_graphics_wait(0);
            g_field_gosub_phase = kFieldGosubPhaseClosing;
            field_reset_actor_resources();
        }
    } else if (g_field_gosub_phase == kFieldGosubPhaseClosing) {
        // The results reach the scripts one frame after the lists finished, once their last frame is drawn.
        kesh_graphics_wait(0);
        field_text_reset_windows();
        // This word tells the waiting script that the results can be read. It is set together with
        // the release of the modal state, so a script that goes on may open the next screen.
        g_field_gosub_state = kFieldGosubResultsReady;
        g_field_modal_state = FIELD_MODAL_NONE;
        g_field_gosub_phase = 0;
    }
}

// A game loaded from the card: the party rebuilt from it, and a scene change to its saved entry.
void enter_loaded_game() {
    // The party is rebuilt before the loop below, which then clears the resource id and portrait
    // of each player record, so the values set there are the ones that remain.
    field_rebuild_party_actions(kRebuildAll);
    for (FieldPlayerRecord &player : g_field_player_records) {
        player.resource_id = 0;
        player.portrait_index = kLoadedPortrait;
    }
    const SavedGameLayout &s = saved();
    g_current_land = static_cast<uint16_t>(s.location.current_land());
    // The scene, object, spawn and sound ids all come from the loaded save, so the change leads to
    // the place that was saved and not to the one the card screen was opened in.
    field_set_scene_parameters(s.scene_id, s.object_id, static_cast<int32_t>(s.spawn.id()), s.music_id,
                               s.sound_bank_id, s.secondary_music_id);
    field_set_fade_target_only(kLoadedFade, kLoadedFade, kLoadedFade, kTintFrames);
}

// The mode word doubles as the running flag and the outcome: zero means no card screen, and
// nothing happens until the screen's frame function returns nonzero.
void update_carda(FieldRenderHalf *render) {
    if (g_field_card_overlay_mode == 0 || carda_update_frame(render) == 0) {
        return;
    }
    field_reset_actor_resources();
    // The outcome is copied before the word is cleared at the end, and it is read only now because
    // the screen may change the word while it runs.
    const int32_t outcome = g_field_card_overlay_mode;
    if (outcome == kCardPetTransferFirst || outcome == kCardPetTransferLast) {
        g_gosub_result_values[0] = kCardPetTransferResult;
    } else if (outcome == kCardGameLoaded) {
        enter_loaded_game();
    }
    // Every outcome reports one result, so a waiting script is released whatever was done. Only a
    // pet transfer writes the value here; after the others the first result slot is left as it
    // was.
    g_gosub_result_count = 1;
    g_field_gosub_state = kFieldGosubResultsReady;
    g_field_card_overlay_mode = 0;
    g_field_modal_state = FIELD_MODAL_NONE;
}

// Shared by both screens, since they use one state word. It undoes what open_niki_addhero set: the
// state word, the modal state and the actor resources.
void finish_niki_addhero() {
    field_reset_actor_resources();
    g_field_niki_addhero_state = 0;
    g_field_modal_state = FIELD_MODAL_NONE;
}

void update_niki(FieldRenderHalf *render) {
    if (g_field_niki_addhero_state != 0 && niki_update_frame(render) != 0) {
        finish_niki_addhero();
    }
}

// The imported guest takes player record 1 and its actor is brought in.
void bring_in_guest() {
    FieldPlayerRecord &guest = g_field_player_records[kGuestMember];
    // The lowest bit of the guest's saved type picks the alternate appearance: type 3 selects it,
    // type 2 does not.
    const bool alt_appearance = (saved().characters[kGuestMember].info.actions.type & 1) != 0;
    // Both bits are cleared first, so a flag left by an earlier holder of the record does not
    // survive; the other flags are kept. The active bit stays clear when the resource slot is
    // activated below.
    guest.head.flags = static_cast<uint8_t>(
        (guest.head.flags & ~(FieldPlayerHead::kActiveBit | FieldPlayerHead::kAltAppearanceBit)) |
        (alt_appearance ? FieldPlayerHead::kAltAppearanceBit : 0));
    guest.character_kind = 0;
    field_activate_actor_resource_slot(kGuestSource, 0, 0);
}

void update_addhero(FieldRenderHalf *render) {
    if (g_field_niki_addhero_state == 0) {
        return;
    }
    // Results 1 to 3 end the screen; any other value means it is still running. The guest's slot
    // is changed before the finish in the first two cases, and an unchanged party needs no slot
    // work.
    switch (addhero_state_step(render)) {
    case kAddheroImported:
        bring_in_guest();
        finish_niki_addhero();
        break;
    case kAddheroLeft:
        field_release_actor_resource_slot(0);
        finish_niki_addhero();
        break;
    case kAddheroUnchanged:
        finish_niki_addhero();
        break;
    default:
        break;
    }
}

void open_niki_addhero(int32_t resource, FieldModalState state, int32_t mode) {
    // An opener must not replace a running screen: streaming would overwrite the overlay whose
    // code the field still calls each frame.
    if (modal_running()) {
        return;
    }
    // The actor resources are let go before the overlay is streamed, and the state words are set
    // before the init call, which needs the overlay already loaded.
    field_reset_actor_resources();
    stream_overlay(resource);
    g_field_niki_addhero_state = 1;
    g_field_modal_state = state;
    niki_addhero_init(place(kScreenArea), mode);
}

// True while at least one actor binding is in a state other than free; field_run_menu then refuses
// to open the menu.
bool binding_busy() {
    return std::any_of(std::begin(g_field_actor_bindings), std::end(g_field_actor_bindings),
                       [](const FieldActorBinding &b) { return b.state != FieldActorBinding::kFree; });
}

// The name entry the menu asks for, over the rename words the menu set up.
void run_menu_name_entry(int32_t mode) {
    // This replaces the menu in the overlay area, so field_run_menu has to stream the menu again
    // afterwards. The text windows are reset last, once the name entry has returned.
    stream_overlay(CD_RES_GNAME_BIN);
    secondary_overlay_entry(place(kRenderBufferArea), reinterpret_cast<intptr_t>(g_field_rename_initial_name),
                            reinterpret_cast<intptr_t>(g_field_rename_target), mode, g_field_rename_source,
                            reinterpret_cast<intptr_t>(g_field_rename_custom_name), 0);
    field_text_reset_windows();
}

// True below a quarter of the maximum. With a maximum of 100, 24 points give 96 < 100 and count,
// while 25 give 100 and do not. A member at 0 is left out, so the fallen raise no warning.
bool endangered(int32_t member) {
    const FieldObjectState &state = g_field_object_states[member];
    const uint32_t hp = state.current_hp.word;
    return hp != 0 && 4 * hp < state.maximum_hp;
}

}  // namespace

namespace kesh::field_modal {

bool modal_running() { return g_field_modal_state != FIELD_MODAL_NONE; }

// Waits for the disc queue to empty, because callers jump into the overlay as soon as this
// returns.
void stream_overlay(int32_t resource) {
    cdrom_stream(resource, place(kOverlayArea));
    cdrom_wait_queue_empty();
}

void begin_empty_shop_notice() {
    g_field_modal_state = FIELD_MODAL_EMPTY_SHOP;
    // Sets only the fade target, which field_close_modal_panel puts back when the notice closes.
    field_set_fade_target_only(kNoticeTint[0], kNoticeTint[1], kNoticeTint[2], kTintFrames);
    field_play_sound(kEmptyShopSound, kPanCentre);
    g_field_shop_notice_hidden = 0;
}

}  // namespace kesh::field_modal

// ---- The openers only the menu operations call (the others: modal_openers.cpp).

void field_open_niki(int32_t mode) { open_niki_addhero(CD_RES_NIKI_BIN, FIELD_MODAL_NIKI, mode); }

void field_open_addhero(int32_t mode) { open_niki_addhero(CD_RES_ADDHERO_BIN, FIELD_MODAL_ADDHERO, mode); }

// ---- The field's frame.

void field_update_modal(FieldRenderHalf *render) {
    switch (g_field_modal_state) {
    case FIELD_MODAL_SHOP:
        update_shop(render);
        break;
    case FIELD_MODAL_GOSUB:
        update_gosub(render);
        break;
    case FIELD_MODAL_CARDA:
        update_carda(render);
        break;
    case FIELD_MODAL_NIKI:
        update_niki(render);
        break;
    case FIELD_MODAL_ADDHERO:
        update_addhero(render);
        break;
    case FIELD_MODAL_EMPTY_SHOP:
        update_empty_shop_notice(render);
        break;
    case FIELD_MODAL_DUEL_INTRO:
    case FIELD_MODAL_DUEL_RESULT:
        field_update_duel_panel(render);
        break;
    default:
        break;
    }
}

void field_modal_frame_stub(FieldRenderHalf *) {}

// The lookup is given the table's size along with its address, so an entry outside it yields an
// empty text.
const uint8_t *field_modal_ui_text(int32_t entry) {
    const auto *table = static_cast<const uint8_t *>(kesh_native_text_field_ui(g_field_ui_text_table));
    return overlay_text({table, kFieldUiTextTableBytes}, entry);
}

void field_close_modal_panel() {
    // Clearing the input repeat along with the state makes the field start from fresh input after
    // the button press that closed the panel.
    field_text_reset_windows();
    g_field_modal_state = FIELD_MODAL_NONE;
    field_reset_input_repeat();
    field_restore_fade_target();
}

// ---- Screens that run to their end.

void field_run_menu() {
    kesh_input_stop_vibration();
    g_field_text_session_cd_error = 0;
    // With the menu locked or an actor still bound, a text session is opened in place of the menu,
    // and nothing of the field's actors or overlays has been touched yet.
    if (g_field_menu_locked != 0 || binding_busy()) {
        field_begin_text_session();
        return;
    }
    field_play_sound(kMenuOpenSound, kPanCentre);
    field_reset_actor_resources();
    // Zero tells the first pass apart from the later ones, where this word names the screen the
    // menu comes back from.
    g_active_script = 0;
    for (;;) {
        // The menu is streamed on every pass, since the golem editor and the name entry load into
        // the same area and overwrite it.
        stream_overlay(CD_RES_MENU_BIN);
        const int32_t code = menu_run(reinterpret_cast<RenderContext *>(place(kScreenArea)));
        // Done for every code, before the branch, so party changes made in the menu count both for
        // the field and for the screen that follows.
        field_rebuild_party_actions(kRebuildAfterMenu);
        if (code == kMenuBackToField) {
            field_reset_actor_resources();
            return;
        }
        if (code == kMenuGolemWorkshop) {
            stream_overlay(CD_RES_GOLEM_BIN);
            golem_run(reinterpret_cast<RenderContext *>(place(kShopGolemArea)), kMenuRestoreSlot);
            field_golem_rebuild_current_grid();
            field_reset_actor_resources();
            field_text_reset_windows();
            g_active_script = kMenuGolemWorkshop;
            g_script_repeat_count = 0;
        } else if (code == kMenuRenameFirst || code == kMenuRenameLast) {
            run_menu_name_entry(kRenameFromMenu);
            g_script_repeat_count = 0;
            g_active_script = code;
        } else {
            // Any remaining code is passed on as the name entry's mode. The two words below are
            // taken from the rename words, the script index raised by one: index 4 is recorded as
            // 5, and index 0 stays distinct from the 0 of a first entry.
            run_menu_name_entry(code);
            g_script_repeat_count = g_field_rename_source;
            g_active_script = g_field_rename_script_index + 1;
        }
    }
}

// Runs the editor once from the field, with no menu to return to. The grid is rebuilt from the
// edited golem before the actor resources are reset a second time.
void field_run_golem() {
    field_reset_actor_resources();
    stream_overlay(CD_RES_GOLEM_BIN);
    golem_run(reinterpret_cast<RenderContext *>(place(kShopGolemArea)), kOperationRestoreSlot);
    field_golem_rebuild_current_grid();
    field_reset_actor_resources();
}

void field_play_low_hp_warning() {
    if (g_field_active_group == 0) {
        return;
    }
    // Frame 64 gives 0 and checks the hero; frame 80 gives 16 and checks the second member, who is
    // warned about only while a pad controls that actor. Outside a battle the function has already
    // returned.
    const uint32_t turn = static_cast<uint32_t>(g_frame_counter) & kLowHpCycle;
    if (turn == kHeroTurn && endangered(0)) {
        field_play_sound(kLowHpSound, kPanCentre);
    } else if (turn == kSecondTurn && g_field_actors[1].control.mode() == FIELD_ACTOR_MODE_PAD && endangered(1)) {
        field_play_sound(kLowHpSound, kPanCentre);
    }
}
