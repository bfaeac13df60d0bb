// The partner exchange and the guest-hero import in the whole game program on a generated disc, with another
// player's save on the card root: scene 0's main script opens the partner screen through its menu operation,
// the keys held through the platform pads take the save's four waiting items, the player keeps one, a second
// visit gives the rest back into that save, and the keys bring that save's hero in as the guest and send it
// back. The field's frames go on between the visits and after them; the other player's save stays valid.
#include <gtest/gtest.h>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/addhero/addhero_unit.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/object_menu_ops.h"
#include "game/src/overlays/niki/niki_unit.h"
#include "generated/units/addhero_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/niki_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/actor_packages.h"
#include "tests/support/card_root.h"
#include "tests/support/card_saves.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/event_scripts.h"
#include "tests/support/exchange_images.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/held_keys.h"
#include "tests/support/kept_folder.h"
#include "tests/support/overlay_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace kesh::test {
namespace {

// The disc's menu table is its own: these entries name the operations the scene asks for.
constexpr int32_t kSyncSharedItems = 85;
constexpr int32_t kPublishGuestPresence = 86;
constexpr int32_t kOpenAddhero = 88;

constexpr uint16_t kRunningGame = 1, kPartnerGame = 2, kPartnerSave = 5;
constexpr uint8_t kTag = 7;  // the running game's compatibility tag from boot
constexpr uint8_t kPadBit = FieldCharacterInfo::kPadControlledBit;
constexpr uint8_t kKept = 2;  // the shared item the player keeps

constexpr uint8_t kVariableWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};
constexpr uint16_t kVisitVariable = 1u << 12 | 20u << 5;  // saved word 20, 8 bits: the visits done
constexpr uint16_t kSelectedRecord = 5u << 12 | 16;       // local byte 2, 8 bits: the record an operation acts on
enum Visit : uint8_t { kTaken = 1, kGivenBack = 2, kImported = 3, kReturned = 4 };

constexpr uint32_t kFramesAfter = 5;
// Frames a screen is left alone before each press.
constexpr int kSettle = 10;
constexpr SDL_Scancode kConfirm = SDL_SCANCODE_D;  // the first port's cross
constexpr int32_t kAsked = 244;                   // a give-back or return page's question

// The scene's main script: the partner exchange with the mode its local block keeps (0, take), the field's
// wait for the partner state, the shared items' sync (the mode follows the state), record 2 set aside, the
// give-back visit and its sync; then the guest-hero screen twice, its mode by the guest's presence. Each visit
// done is recorded and followed by a wait, so that the test reads what it left at the next frame's start.
Bytes exchange_scene() {
    const auto visit = [](EventScriptAssembler &a, Visit v) { a.set_variable(pair_ref(kVisitVariable), pair_u8(v)); };
    EventScriptAssembler a;
    a.wait_frames(script_u8(3))
        .misc("menu", pair_u32(FIELD_MENU_OP_RESTORE_FIELD_MODE))
        .op("wait_field_condition", {script_u8(4)});
    visit(a, kTaken);
    a.wait_frames(script_u8(1))
        .misc("menu", pair_u32(kSyncSharedItems))
        .set_variable(pair_ref(kSelectedRecord), pair_u8(kKept))
        .misc("menu", pair_u32(FIELD_MENU_OP_DESCRIBE_SHARED_ITEM))
        .misc("menu", pair_u32(FIELD_MENU_OP_SET_ASIDE_SHARED_ITEM))
        .wait_frames(script_u8(3))
        .misc("menu", pair_u32(FIELD_MENU_OP_RESTORE_FIELD_MODE))
        .op("wait_field_condition", {script_u8(3)})
        .misc("menu", pair_u32(kSyncSharedItems));
    visit(a, kGivenBack);
    for (const Visit v : {kImported, kReturned}) {
        a.wait_frames(script_u8(3))
            .misc("menu", pair_u32(kPublishGuestPresence))
            .misc("menu", pair_u32(kOpenAddhero))
            .wait_frames(script_u8(1));
        visit(a, v);
    }
    a.ret();

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({a.bytes()});
    return scene.bytes();
}

UnitImage field_image() {
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    const uint32_t ops = unit_row(kesh_unit_field, "g_field_menu_ops").address;
    const std::pair<int32_t, const char *> entries[] = {
        {FIELD_MENU_OP_RESTORE_FIELD_MODE, "field_menu_restore_field_mode"},
        {FIELD_MENU_OP_DESCRIBE_SHARED_ITEM, "field_menu_describe_shared_item"},
        {FIELD_MENU_OP_SET_ASIDE_SHARED_ITEM, "field_menu_set_aside_shared_item"},
        {kSyncSharedItems, "field_menu_sync_shared_items"},
        {kPublishGuestPresence, "field_menu_publish_guest_presence"},
        {kOpenAddhero, "field_menu_open_addhero"},
    };
    for (const auto &[entry, name] : entries) {
        field.u32(ops + 4 * static_cast<uint32_t>(entry), function_address(kesh_unit_field, name));
    }
    field.bytes(unit_row(kesh_unit_field, "g_field_script_var_widths").address, kVariableWidths, sizeof kVariableWidths);
    const std::pair<const char *, std::string_view> names[] = {
        {"g_kesh_save_filename_prefix", kCardSavePrefix},
        {"g_kesh_save_dummy_filename", kCardTemporaryName},
        {"g_kesh_pocketstation_filename_prefix", kCardPocketStationPrefix},
        {"g_kesh_pocketstation_dummy_filename", kCardPocketStationTemporaryName},
        {"g_new_save_entry_prefix", kCardNewSavePrefix},
    };
    for (const auto &[row, text] : names) {
        field.bytes(unit_row(kesh_unit_field, row).address, text.data(), text.size());
    }
    return field;
}

// The partner's save: four items waiting, and its hero.
::SaveFile partner_save() {
    ::SaveFile save = exchange_save(kPartnerGame, kPartnerSave, kTag);
    SavedGameLayout &game = save.saved_game;
    for (size_t i = 0; i < std::size(game.pending_items); ++i) {
        FieldItemRecord &item = game.pending_items[i];
        std::memset(&item, static_cast<int>(0x10 + i), sizeof item);
        item.name[0] = 'I';
        item.name[1] = static_cast<uint8_t>('0' + i);
        item.name[2] = 0;
    }
    game.summary_slot_count = 4;
    auto *hero = reinterpret_cast<uint8_t *>(&game.characters[0]);
    for (size_t i = 0; i < sizeof game.characters[0]; ++i) {
        hero[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    std::memcpy(game.characters[0].name, "HERO", 5);
    game.characters[0].info.bytes[0] = 0x01 | kPadBit;  // the hero's second appearance, pad-controlled there
    return save;
}

SavedGameLayout &running() { return kesh_saved_game_record(); }

::SaveFile read_save(const Bytes &bytes) {
    ::SaveFile save{};
    std::memcpy(&save, bytes.data(), std::min(bytes.size(), sizeof save));
    return save;
}

struct Screen {
    CardScreen &screen;
    const int32_t &scan_active;
    uint8_t *const &step;
};

// The open card screen at rest: its list window open and still, no scan or header read under way, no window
// opening.
bool at_rest(const Screen &s) {
    const uint8_t *at = s.step;
    const bool reading = at != nullptr && (*at == 6 || *at == 17 || *at == 18);
    return s.screen.elements[1].state() == 2 && s.screen.elements[1].step() == 0 && s.screen.entry_state != 255 &&
           s.scan_active == 0 && s.screen.io_busy == 0 && !reading && s.screen.elements[0].state() != 1;
}

const Screen kPartner{g_niki_card_screen, g_niki_card_menu_entry_scan_active, g_niki_card_step};
const Screen kGuestHero{g_addhero_card_screen, g_addhero_card_menu_entry_scan_active, g_addhero_card_step};

// The presses: on each screen the row, then the prompt's yes; on each later page its question's yes.
const KeyPress kPresses[] = {
    {kConfirm, [] { return kPartner.screen.elements[0].state() == 2; }},
    {kConfirm, [] { return g_field_niki_state == 1; }},
    {kConfirm, [] { return kPartner.screen.entry_state != kAsked; }},
    {kConfirm, [] { return kGuestHero.screen.elements[0].state() == 2; }},
    {kConfirm, [] { return running().guest_loaded != 0; }},
    {kConfirm, [] { return kGuestHero.screen.entry_state != kAsked; }},
};

struct Run {
    KeyPresses presses{kPresses, std::size(kPresses)};
    bool set_up = false;
    int rest = 0;  // frames the open screen has been at rest
    uint8_t visits = 0;
    // What each visit left, read on the frame the script recorded it.
    int32_t partner_state_after_take = -1;
    FieldItemRecord shared_after_take[4] = {};
    std::string partner_path;
    int32_t partner_slot = -1;
    FieldCharacterRecord guest_after_import = {};
    SaveIdentity origin_after_import = {};
    uint16_t loaded_after_import = 0;
    bool guest_actor_after_import = false;
    uint32_t frames_after = 0;
};
Run s_run;
HeldKeys *s_keys = nullptr;

bool screen_takes_keys() {
    const Screen *open = g_field_modal_state == FIELD_MODAL_NIKI      ? &kPartner
                         : g_field_modal_state == FIELD_MODAL_ADDHERO ? &kGuestHero
                                                                      : nullptr;
    const bool ready = open != nullptr && (at_rest(*open) || open->screen.entry_state == kAsked);
    s_run.rest = ready ? s_run.rest + 1 : 0;
    return s_run.rest >= kSettle;
}

void field_frame() {
    Run &r = s_run;
    if (!r.set_up) {
        running().identity.ids.game_id = kRunningGame;
        running().identity.ids.save_id = 1;
        running().characters[1].info.bytes[0] = 0;  // no pad controls the guest place
        r.set_up = true;
    }
    const size_t answered = r.presses.answered();
    r.presses.drive(*s_keys, screen_takes_keys());
    if (r.presses.answered() != answered) {
        r.rest = 0;
    }
    const auto visits = static_cast<uint8_t>(field_get_script_var(0, kVisitVariable));
    if (visits != r.visits) {
        r.visits = visits;
        if (visits == kTaken) {
            r.partner_state_after_take = g_field_niki_state;
            std::memcpy(r.shared_after_take, g_field_shared_items, sizeof r.shared_after_take);
            r.partner_path = g_field_niki_save_path;
            r.partner_slot = g_field_niki_card_slot;
        } else if (visits == kImported) {
            r.guest_after_import = running().characters[1];
            r.origin_after_import = running().guest_origin;
            r.loaded_after_import = running().guest_loaded;
            r.guest_actor_after_import = g_field_player_records[1].head.active();
        }
    }
    if (r.visits == kReturned) {
        ++r.frames_after;
    }
}

int back_in_the_field() { return s_run.frames_after >= kFramesAfter ? 1 : 0; }

// One test: the game program starts once a process.
TEST(ExchangeScene, AScenesPartnerExchangeAndGuestHeroGoThereAndBackThroughAnotherPlayersSave) {
    TempDir folder;
    CardRoot cards{folder / "cards"};
    cards.slot(0);
    cards.slot(1);
    const ::SaveFile partner = partner_save();
    const std::string name = card_save_name(2, 1);
    cards.file(0, name, sealed_save(partner));
    const Bytes before = read_file(cards.path(0, name));
    ScopedEnv card_root{"KESH_CARD_ROOT", cards.root().c_str()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};

    SyntheticDisc disc{folder / "disc"};
    disc.boot_set(resident_image(), random_bytes(3000, 181));
    disc.streamed(CD_RES_FIELD_BIN, field_image().image());
    disc.streamed(CD_RES_NIKI_BIN, niki_overlay_image().image());
    disc.streamed(CD_RES_ADDHERO_BIN, addhero_overlay_image().image());
    disc.scene_set(exchange_scene());
    // The guest's field sheet: the hero's second appearance, which the partner's hero has.
    SpriteFrames frames;
    frames.images = {Bytes(8, 0)};
    frames.animations.resize(20, SpriteFrames::Animation{{SpriteFrames::Frame{}}});
    disc.whole(kFieldHeroAltSheet, actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes()));

    const std::string disc_path = (folder / "disc").string();
    ASSERT_EQ(0, kesh_native_load_resident(disc_path.c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(disc_path.c_str()));
    g_game_state = 0;
    s_run = {};
    HeldKeys keys;
    s_keys = &keys;
    kesh_native_field_set_frame_hook(field_frame);
    const int stopped = kesh_native_field_checkpoint_until(back_in_the_field, 3000);
    kesh_native_field_set_frame_hook(nullptr);
    keys.release_all();
    s_keys = nullptr;
    // The card root as the screens left it, and the running game's saved game beside it.
    write_file(folder / "running_game.bin", &running(), sizeof running());
    keep_for_inspection(folder.path());

    ASSERT_EQ(0, stopped) << "the script got to visit " << int{s_run.visits} << ", the pad to press "
                          << s_run.presses.answered();
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ(kFramesAfter, s_run.frames_after);

    // The first visit took the four items and remembered where they came from.
    EXPECT_EQ(1, s_run.partner_state_after_take);
    EXPECT_EQ(0, std::memcmp(s_run.shared_after_take, partner.saved_game.pending_items, sizeof s_run.shared_after_take));
    EXPECT_EQ("bu00:" + name, s_run.partner_path);
    EXPECT_EQ(0, s_run.partner_slot);
    EXPECT_EQ(kPartnerGame, g_field_niki_partner_game_id);
    EXPECT_EQ(kPartnerSave, g_field_niki_partner_save_id);

    // The second gave back the three the player did not keep; the kept one went into the inventory.
    EXPECT_EQ(0, g_field_niki_state);
    const auto *owned = std::find_if(std::begin(running().items), std::end(running().items), [](const FieldItemRecord &r) {
        return r.name[0] == 'I' && r.name[1] == '0' + kKept;
    });
    EXPECT_NE(std::end(running().items), owned) << "the kept item is the player's";

    // The guest came from that save with the place's pad bit, and went back to it.
    FieldCharacterRecord imported = partner.saved_game.characters[0];
    imported.info.bytes[0] &= static_cast<uint8_t>(~kPadBit);
    EXPECT_EQ(0, std::memcmp(&imported, &s_run.guest_after_import, sizeof imported));
    EXPECT_EQ(partner.saved_game.identity.word, s_run.origin_after_import.word);
    EXPECT_EQ(1, s_run.loaded_after_import);
    EXPECT_TRUE(s_run.guest_actor_after_import) << "the field brought the guest's actor in";
    EXPECT_FALSE(g_field_player_records[1].head.active()) << "and let it go with the return";
    EXPECT_EQ(0, running().characters[1].name[0]) << "the guest place is empty";

    // The other player's save: valid, with the items given back, its hero returned, every other byte as before.
    const Bytes after = read_file(cards.path(0, name));
    ASSERT_EQ(1, validate_save_file(after));
    const ::SaveFile written = read_save(after);
    EXPECT_EQ(3, written.saved_game.summary_slot_count);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FieldItemRecord &given = written.saved_game.pending_items[i];
        const FieldItemRecord &taken = partner.saved_game.pending_items[i];
        if (i == kKept) {
            EXPECT_EQ(0, given.name[0]) << "the kept item is set aside";
            EXPECT_EQ(taken.name[0], given.special_ids[0]);
            EXPECT_EQ(taken.value, given.value);
        } else {
            EXPECT_EQ(0, std::memcmp(&taken, &given, sizeof taken));
        }
    }
    EXPECT_EQ(0, std::memcmp(&partner.saved_game.characters[0], &written.saved_game.characters[0], sizeof imported))
        << "the hero comes back pad-controlled";
    const size_t count = offsetof(::SaveFile, saved_game) + offsetof(SavedGameLayout, summary_slot_count);
    const size_t items = offsetof(::SaveFile, saved_game) + offsetof(SavedGameLayout, pending_items);
    const size_t hero = offsetof(::SaveFile, saved_game) + offsetof(SavedGameLayout, characters);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
        const bool changed = i == count || (i >= items && i < items + sizeof partner.saved_game.pending_items) ||
                             (i >= hero && i < hero + sizeof(FieldCharacterRecord)) ||
                             (i >= offsetof(::SaveFile, checksum) && i < offsetof(::SaveFile, magic));
        if (!changed) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
