// The party changed by a generated scene's main script through the script operations: an item received, a
// guest joined, a pet stored and another released, the party reset to a level. The run ends without the
// field stopping, and the saved game's bytes, read by the documented layout, show each change
// (tests/support/party_run.h; tests/cload/after_save_test.cpp takes the same game through the save and the
// continue screens).
#include "tests/field_runtime/runtime_fixture.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "tests/support/field_stop.h"
#include "tests/support/party_resources.h"
#include "tests/support/party_run.h"

namespace kesh::test {
namespace {

constexpr uint8_t kScriptRanToItsEnd = 77;

Bytes guest_bank(const std::string &name) {
    SaveImage image(2);
    image.text("characters[1].name", name).set("characters[1].info.actions.type", 2);
    image.set("characters[1].info.actions.variant", kPartyRunGuest).set("characters[1].hp", 90);
    image.set("characters[1].progress.level", 1).set("characters[1].progress.experience", 0);
    image.set("characters[1].equipment[0].info.item_type", 0);
    return save_record_bytes(image, "characters[1]");
}

Bytes egg_template() {
    SaveImage image(3);
    image.text("pets[0].name", "Egg").set("pets[0].species", 2).set("pets[0].unique_id", 0x0100);
    return save_record_bytes(image, "pets[0]");
}

using PartyRun = RuntimeTest;

TEST_F(PartyRun, AScenesScriptChangesThePartyAndItsStockInTheSavedGame) {
    install({EventScriptAssembler()
                 .misc("receive_item", pair_u8(kPartyRunKind))
                 .pair("join_guest", pair_u8(0), pair_u8(kPartyRunGuest))
                 .misc("add_companion", pair_u8(0))
                 .misc("release_companion", pair_u8(0))
                 .misc("reset_party_level", pair_u8(kPartyRunLevel))
                 .set_variable(pair_ref(kSavedA), pair_u8(kScriptRanToItsEnd))
                 .wait_frames(script_u8(2))
                 .ret()});
    // The image brings its own saved game: the run's start replaces it, as a loaded save would.
    const SaveImage start = party_run_start_save();
    std::memcpy(g_saved_game, start.bytes().data(), SaveImage::kBytes);
    write_level_tables({}, {});
    GuestTemplate guest{.id = kPartyRunGuest};
    for (size_t b = 0; b < guest.banks.size(); ++b) {
        guest.banks[b] = guest_bank("G4" + std::to_string(b));
    }
    place_scene_resources({guest_templates_resource({guest}), record_list_resource(7, {egg_template()})});
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    install_layout(layout_section({event}));
    // The gosub screen's choice the release takes.
    g_gosub_result_count = 1;
    g_gosub_result_values[0] = kPartyRunReleasedPet;

    const FieldStop stop = run_until_field_stop([] {
        for (int frame = 0; frame < 3; ++frame) {
            field_runtime_update();
        }
    });
    ASSERT_FALSE(stop.stopped) << stop.error_output;

    SaveImage after;
    std::memcpy(after.data(), g_saved_game, SaveImage::kBytes);
    EXPECT_EQ(kScriptRanToItsEnd, after.get("words[1]")) << "the script ran to its end";
    for (const SaveChange &change : party_run_changes()) {
        EXPECT_EQ(change.value, after.get(change.path)) << change.path;
    }
    EXPECT_NE(0, after.get("pets[0].unique_id"));
    EXPECT_NE(after.get("pets[1].unique_id"), after.get("pets[0].unique_id"));
    EXPECT_NE(0x0100, after.get("pets[0].unique_id")) << "the template's id is redrawn";
    EXPECT_EQ(std::string("G40"), std::string(reinterpret_cast<const char *>(g_field_game_state->characters[1].name)));
}

}  // namespace
}  // namespace kesh::test
