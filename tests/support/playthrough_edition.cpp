// The playthrough's synthetic edition: each screen's files from the fixture writers of that screen.
#include "tests/support/playthrough_edition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "game/src/overlays/wsel/wsel_unit.h"
#include "generated/effects/wmap_effect_loaders.h"
#include "generated/units/field_globals.h"
#include "generated/units/menu_globals.h"
#include "src/cd/resource_table.h"
#include "tests/support/actor_packages.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/gname_image.h"
#include "tests/support/menu_image.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/overlay_image.h"
#include "tests/support/playthrough_field.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/tim.h"
#include "tests/support/title_image.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_playable_image.h"
#include "tests/support/wsel_image.h"

namespace kesh::test {
namespace {

// The new game of the title: the field half's saved game, whose hero 1, named "Kay", goes alone, with its
// home still to be placed and no map event pending. Its world holds two lands, in the first two cells of the
// top row, the first of them cleared; the party starts on it. The artifact to place is held, not placed.
TitleImage title_image() {
    TitleImage image = TitleImage::defaults();
    const Bytes field_game = playthrough_new_game();
    SavedGameLayout save{};
    const size_t template_bytes = std::min({sizeof save, image.new_game.size(), field_game.size()});
    std::memcpy(&save, field_game.data(), template_bytes);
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
    save.lands[0].flags.set_cleared(true);  // a land may rise next to it
    save.control.set_placed_land_count(kPlaythroughLands);
    FieldLandRecord &artifact = save.lands[kPlaythroughArtifact];
    artifact.flags.set_artifact_obtained(true);
    artifact.artifact_order = 1;
    std::fill(std::begin(artifact.levels), std::end(artifact.levels), 3);
    std::memcpy(image.new_game.data(), &save, template_bytes);
    for (int member = 1; member < 3; ++member) {
        image.new_game[offsetof(SavedGameLayout, characters) + member * sizeof(FieldCharacterRecord) +
                       offsetof(FieldCharacterRecord, name)] = 0;
    }
    // Hero 1 is the field half's hero, named "Kay", and the first weapon its knife: the party the rooms'
    // sheets are drawn for.
    const uint8_t *hero = field_game.data() + offsetof(SavedGameLayout, characters);
    static_assert(sizeof(FieldCharacterRecord) == TitleImage::kHeroBytes);
    std::copy(hero, hero + sizeof(FieldCharacterRecord), image.hero1.begin());
    std::fill(image.hero1.begin(), image.hero1.begin() + sizeof(FieldCharacterRecord::name), 0);
    std::memcpy(image.hero1.data(), "Kay", 3);
    const uint8_t *knife = hero + offsetof(FieldCharacterRecord, equipment);
    image.weapons[0].assign(knife, knife + TitleImage::kWeaponBytes);
    image.new_game[offsetof(SavedGameLayout, options)] |= SavedOptions::kWorldSelectPendingBit;
    return image;
}

// Hero 1's sheets, as the field half draws its hero: hero 1 wears the alternate ones.
void write_hero_sheets(const SyntheticDisc &disc) {
    const Bytes sheet = playthrough_party_sheet();
    disc.whole(kFieldHeroAltSheet, sheet);
    disc.whole(kFieldHeroAltWeaponSheets + FIELD_WEAPON_KNIFE, sheet);
}

// The world map's files: its pictures, sounds, land images and animations, and the one world's layout, whose
// every land enters the field half's first room.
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
    layout.scenes.fill(static_cast<uint16_t>(kPlaythroughFirstRoom));
    disc.whole(WMAP_LAYOUT_RESOURCE + kPlaythroughHomeCell, wmap_layout_bytes(layout));
    // The overlay with every table of the map and its land effects, and the files of the artifact's effect.
    disc.streamed(CD_RES_WMAP_BIN, wmap_playable_image().image());
    const WmapEffectResourceSet &effect = *kWmapEffectResourceSets[kPlaythroughArtifact];
    std::map<int32_t, Bytes> files = wmap_effect_playable_files(effect);
    for (size_t i = 0; i < effect.read_count; ++i) {
        const WmapEffectRead &read = effect.reads[i];
        if (read.room == WmapEffectRoom::Texture) {
            const Bytes texture = tim_bytes(playthrough_effect_texture(static_cast<int>(read.place)));
            std::copy(texture.begin(), texture.end(), files.at(read.resource).begin());
        }
    }
    for (const auto &[resource, bytes] : files) {
        disc.whole(resource, bytes);
    }
}

// A 256-colour picture of w x h pixels whose 16-pixel cells take colours 1 to 15 in turn, as a map's
// fields would.
TimImage cell_picture(uint16_t w, uint16_t h, uint16_t seed) {
    const auto index = [](int x, int y) { return static_cast<uint16_t>(1 + (x / 16 + y / 16 * 3) % 15); };
    TimImage picture = indexed_tim(8, static_cast<uint16_t>(w / 2), h, 256, seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; x += 2) {
            picture.pixels.words[static_cast<size_t>(y) * (w / 2) + static_cast<size_t>(x / 2)] =
                static_cast<uint16_t>(index(x, y) | index(x + 1, y) << 8);
        }
    }
    return picture;
}

}  // namespace

WselImage playthrough_home_placement() {
    WselImage image = WselImage::defaults();
    const struct {
        WselSpriteIndex sprite;
        int16_t x, y, clut_y;
        uint16_t w, h;
    } maps[] = {{WSEL_SPRITE_LAND_MAP, 320, 0, 501, 416, 416}, {WSEL_SPRITE_WORLD_MAP, 576, 0, 502, 320, 224}};
    for (const auto &m : maps) {
        WselSpriteRow &s = image.sprites[m.sprite];
        s.tpage_mode = 1;
        s.tpage_x = m.x;
        s.tpage_y = m.y;
        s.clut_x = 0;
        s.clut_y = m.clut_y;
        s.width = static_cast<int16_t>(m.w);
        s.height = static_cast<int16_t>(m.h);
        image.pictures[m.sprite] = cell_picture(m.w, m.h, static_cast<uint16_t>(0x1000 * (m.sprite + 1)));
    }
    return image;
}

MenuImage playthrough_ring_menu() {
    constexpr uint16_t kPageWords = 64, kRowsTheAssetHolds = 255;
    MenuImage image;
    image.picture = indexed_tim(8, kPageWords, kRowsTheAssetHolds, kMenuClutEntries, 7);
    return image;
}

TimImage playthrough_effect_texture(int place) {
    TimImage texture = indexed_tim(4, 16, 16, 16, static_cast<uint16_t>(1300 + 100 * place));
    texture.pixels.x = static_cast<uint16_t>(832 + 16 * place);
    texture.pixels.y = 0;
    texture.palette->x = 832;
    texture.palette->y = static_cast<uint16_t>(64 + place);
    return texture;
}

void write_playthrough_edition(const std::filesystem::path &root) {
    SyntheticDisc disc(root);
    UnitImage resident = resident_image();
    playthrough_resident_rows(resident);
    disc.boot_set(resident, random_bytes(3000, 143));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    playthrough_field_rows(field);
    disc.streamed(CD_RES_FIELD_BIN, field.image());
    disc.streamed(CD_RES_MENU_BIN, menu_unit_image(playthrough_ring_menu()).image());
    write_disc_movie(root, 0, disc_movie_dump({kPlaythroughMovieFrames, kPlaythroughMovieFrames}));
    disc.title_set(title_image(), sound_container({Bytes(96, 0xE1), Bytes(64, 0xE2)}),
                   sound_container({Bytes(200, 0x5A), Bytes(48, 0xA5)}));
    // The song of land 0, which the world map leaves playing into the field.
    disc.land_song(0, sound_container({Bytes(40, 0x5A), Bytes(30, 0xB4)}));
    disc.streamed(CD_RES_GNAME_BIN, GnameImage::defaults().image().image());
    disc.streamed(CD_RES_WSEL_BIN, playthrough_home_placement().image().image());
    write_world_map(disc);
    write_playthrough_field(disc);
    write_hero_sheets(disc);
}

}  // namespace kesh::test
