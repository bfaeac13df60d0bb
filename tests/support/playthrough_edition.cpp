// The playthrough's synthetic edition: each screen's files from the fixture writers of that screen.
#include "tests/support/playthrough_edition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>

#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "src/cd/resource_table.h"
#include "tests/support/actor_packages.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/gname_image.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/tim.h"
#include "tests/support/title_image.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wsel_image.h"

namespace kesh::test {
namespace {

// The new game of the title: hero 1, named "Kay", goes alone, with its home still to be placed and no map
// event pending. Its world holds two lands, in the first two cells of the top row; the party starts on the
// first.
TitleImage title_image() {
    TitleImage image = TitleImage::defaults();
    SavedGameLayout save{};
    const size_t template_bytes = std::min(sizeof save, image.new_game.size());
    std::memcpy(&save, image.new_game.data(), template_bytes);
    std::memset(save.lands, 0, sizeof save.lands);
    std::memset(save.flag_bits, 0, sizeof save.flag_bits);
    std::memset(&save.control, 0, sizeof save.control);
    std::memset(save.pets, 0, sizeof save.pets);
    for (FieldLandRecord &land : save.lands) {
        land.cell.byte = FieldLandCell::kNotPlaced;
    }
    for (uint8_t land = 0; land < kPlaythroughLands; ++land) {
        save.lands[land].flags.set_artifact_obtained(true);
        save.lands[land].flags.set_placed(true);
        save.lands[land].cell.byte = land;  // x = land, z = 0
        save.lands[land].placement_order = static_cast<uint8_t>(land + 1);
    }
    save.control.set_placed_land_count(kPlaythroughLands);
    std::memcpy(image.new_game.data(), &save, template_bytes);
    for (int member = 1; member < 3; ++member) {
        image.new_game[offsetof(SavedGameLayout, characters) + member * sizeof(FieldCharacterRecord) +
                       offsetof(FieldCharacterRecord, name)] = 0;
    }
    std::fill(image.hero1.begin(), image.hero1.begin() + 24, 0);
    std::memcpy(image.hero1.data(), "Kay", 3);
    image.new_game[offsetof(SavedGameLayout, options)] |= SavedOptions::kWorldSelectPendingBit;
    return image;
}

// The field scene of the home: an empty room, and hero 1's field sheet, a 256-colour image of its place.
void write_home_scene(const SyntheticDisc &disc) {
    disc.whole(CD_RES_FIELD_SCENE_BASE + kPlaythroughHomeScene, SceneFile{}.bytes());
    SpriteFrames frames;
    frames.images = {Bytes(8, 0)};
    frames.animations.resize(20, SpriteFrames::Animation{{SpriteFrames::Frame{}}});
    disc.whole(kFieldHeroAltSheet, actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes()));
}

// The world map's files: its pictures, sounds, land images and animations, and the one world's layout, whose
// every land enters the home scene.
void write_world_map(const SyntheticDisc &disc) {
    const std::set<int32_t> streamed = {WMAP_LAYOUT_IMAGE_RESOURCE + kPlaythroughHomeCell, WMAP_INTERFACE_IMAGE_RESOURCE,
                                        WMAP_LAND_IMAGE_PACK_RESOURCE, WMAP_RESIDENT_LAND_IMAGE_RESOURCE};
    // The world's layout is the home cell's.
    for (const auto &[resource, bytes] : wmap_visit_disc(kPlaythroughHomeCell)) {
        streamed.count(resource) != 0 ? disc.streamed(resource, bytes) : disc.whole(resource, bytes);
    }
    // The companions' animations, for a party that travels with them.
    for (int32_t r : {WMAP_SECOND_TRAVELER_ANIMATION_RESOURCE, WMAP_THIRD_TRAVELER_ANIMATION_RESOURCE}) {
        disc.whole(r, wmap_event_animation());
    }
    WmapLayoutFile layout;
    layout.scenes.fill(static_cast<uint16_t>(kPlaythroughHomeScene));
    disc.whole(WMAP_LAYOUT_RESOURCE + kPlaythroughHomeCell, wmap_layout_bytes(layout));
}

}  // namespace

void write_playthrough_edition(const std::filesystem::path &root) {
    const SyntheticDisc disc(root);
    disc.boot_set(resident_image(), random_bytes(3000, 143));
    write_disc_movie(root, 0, disc_movie_dump({kPlaythroughMovieFrames, kPlaythroughMovieFrames}));
    disc.title_set(title_image(), sound_container({Bytes(96, 0xE1), Bytes(64, 0xE2)}),
                   sound_container({Bytes(200, 0x5A), Bytes(48, 0xA5)}));
    // The song of land 0, which the world map leaves playing into the field.
    disc.land_song(0, sound_container({Bytes(40, 0x5A), Bytes(30, 0xB4)}));
    disc.streamed(CD_RES_GNAME_BIN, GnameImage::defaults().image().image());
    disc.streamed(CD_RES_WSEL_BIN, WselImage::defaults().image().image());
    write_world_map(disc);
    write_home_scene(disc);
}

}  // namespace kesh::test
