/*
 * Describes one party run as data: the save it starts from and the field values expected after it.
 * Both address fields by layout path, so the expected changes can be checked against the starting
 * image. The two must stay in step, since an expected value relies on what the start save cleared
 * or filled.
 */
#include "tests/support/party_run.h"

namespace kesh::test {

namespace {

void empty_character(SaveImage &image, int slot) {
    const std::string at = "characters[" + std::to_string(slot) + "]";
    image.text(at + ".name", "").set(at + ".info.actions.type", 0).set(at + ".info.actions.variant", 0);
    image.set(at + ".equipment[0].info.item_type", 0);
}

}  // namespace

SaveImage party_run_start_save() {
    SaveImage image(94);
    image.text("characters[0].name", "Hero").set("characters[0].info.actions.type", 1);
    image.set("characters[0].equipment[0].info.item_type", 0);
    image.set("characters[0].progress.level", 1).set("characters[0].progress.experience", 0);
    image.set("characters[0].hp", 100);
    for (int k = 0; k < 8; ++k) {
        image.set("characters[0].stats[" + std::to_string(k) + "].points", 40);
    }
    empty_character(image, 1);
    empty_character(image, 2);
    image.set("words[127]", 0);  // no script holds the field busy
    image.set("control.placed_land_count", 0).set("words[108]", 0).set("words[125]", 0).set("words[120]", 0);
    image.set("item_counts[9]", 0);
    // Clears the names first, so that pet 1, named below, is the only one stored and record 0 is
    // the first free.
    for (int p = 0; p < 5; ++p) {
        image.set("pets[" + std::to_string(p) + "].name[0]", 0);
    }
    image.text("pets[1].name", "Old").set("pets[1].unique_id", 0x0100);
    image.set("joined_pet", 5);
    return image;
}

std::vector<SaveChange> party_run_changes() {
    // Variable 3975 + 32 = 4007 is bit 7 of 32-bit word 125 (125 × 32 = 4000), hence 0x80.
    std::vector<SaveChange> changes = {
        {"item_counts[9]", 1},
        {"characters[1].name[0]", 'G'},
        {"characters[1].name[1]", '4'},
        {"characters[1].info.actions.type", 2},
        {"characters[1].info.actions.variant", kPartyRunGuest},
        {"words[125]", 0x80},  // guest 4's in-party flag: variable 3975 + 8 × 4
        {"pets[0].name[0]", 'E'},
        {"pets[1].name[0]", 0},
        {"joined_pet", 5},
    };
    // Covers slot 2 too, though nobody joins there. Experience comes to 4 × (125 − 35) = 360 and
    // hit points to 70.
    for (int k = 0; k < 3; ++k) {
        const std::string at = "characters[" + std::to_string(k) + "]";
        changes.push_back({at + ".progress.level", kPartyRunLevel});
        changes.push_back({at + ".progress.experience", 4 * (25 * 5 - 35)});
        changes.push_back({at + ".hp", 50 + 4 * 5});
        for (int s = 0; s < 8; ++s) {
            changes.push_back({at + ".stats[" + std::to_string(s) + "].points", 20});
        }
    }
    return changes;
}

}  // namespace kesh::test
