/*
 * Builds the files of a disc folder and writes each at the path the resource table gives its
 * number. Every write goes through path_of(), so a number without a row throws before its file is
 * written. streamed() compresses its data and whole() writes it unchanged; the overlay and set
 * methods are built on these two and resident(). Some sets write the same files, so the order of
 * calls decides which contents stay.
 */
#include "tests/support/synthetic_disc.h"

#include <stdexcept>
#include <utility>
#include <string>

#include "generated/units/cload_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/slus_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wmap_globals.h"
#include "generated/units/wsel_globals.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "tests/support/actor_packages.h"
#include "tests/support/compressed_data.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/psx_exe.h"
#include "tests/support/tim.h"

namespace kesh::test {

// Offsets count from the container's start, header included. Two 16-byte sections have a header of
// 4 + 4 * 2 = 12 bytes and the offsets 12 and 28. With no sections the container is a single zero
// word.
Bytes sound_container(const std::vector<Bytes> &sections) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(sections.size()));
    uint32_t offset = static_cast<uint32_t>(4 + 4 * sections.size());
    for (const Bytes &section : sections) {
        w.u32le(offset);
        offset += static_cast<uint32_t>(section.size());
    }
    for (const Bytes &section : sections) {
        w.bytes(section);
    }
    return w.take();
}

// The header is count + 1 words long. One effect of one byte gives count 2 and a 12-byte header
// holding 2, 12 and 13: the effect starts at 12 and the table ends at 13. The samples are not part
// of that length, so they begin at the offset the last header word gives.
Bytes effect_table(const std::vector<Bytes> &effects, const Bytes &samples) {
    const uint32_t count = static_cast<uint32_t>(effects.size()) + 1;
    uint32_t length = 4 * (count + 1);
    for (const Bytes &effect : effects) length += static_cast<uint32_t>(effect.size());
    ByteWriter w;
    w.u32le(count);
    uint32_t offset = 4 * (count + 1);
    for (const Bytes &effect : effects) {
        w.u32le(offset);
        offset += static_cast<uint32_t>(effect.size());
    }
    w.u32le(length);
    for (const Bytes &effect : effects) w.bytes(effect);
    w.bytes(samples);
    return w.take();
}

// Throws for a missing row so that a wrong number stops the test here, and no null name is joined
// to the root.
std::filesystem::path SyntheticDisc::path_of(int32_t resource) const {
    const char *name = kesh_native_cd_resource_name(resource);
    if (name == nullptr) {
        throw std::runtime_error("no row for disc resource " + std::to_string(resource));
    }
    return root_ / name;
}

// The load address and the entry point are both the image's own console address, so the rows'
// addresses hold once the executable is loaded.
void SyntheticDisc::resident(const UnitImage &image) const {
    PsxExe exe;
    exe.load_address = image.vram();
    exe.entry = image.vram();
    exe.image = image.image();
    exe.write(path_of(CD_RES_SLUS_044_17));
}

void SyntheticDisc::streamed(int32_t resource, const Bytes &data) const {
    write_file(path_of(resource), compress_resource(data));
}

void SyntheticDisc::whole(int32_t resource, const Bytes &data) const { write_file(path_of(resource), data); }

void SyntheticDisc::overlay(int32_t resource, const KeshUnit &unit, uint32_t id_word) const {
    streamed(resource, overlay_image(unit, id_word).image());
}

void SyntheticDisc::tagged_overlay(int32_t resource, uint32_t id_word) const {
    ByteWriter image;
    // 64 bytes in all. The fill keeps only the low byte of the resource's number, so two numbers
    // 256 apart would differ in nothing but the id word.
    image.u32le(id_word).fill(60, static_cast<uint8_t>(resource));
    streamed(resource, image.take());
}

void SyntheticDisc::sub_screen_overlays() const {
    // The encyclopedia's id word is its resource's number here: nothing checks it yet.
    const std::pair<int32_t, uint32_t> overlays[] = {
        {CD_RES_GNAME_BIN, kNameEntryOverlayId}, {CD_RES_MENU_BIN, kMenuOverlayId},   {CD_RES_SHOP_BIN, kShopOverlayId},
        {CD_RES_ZUKAN_BIN, CD_RES_ZUKAN_BIN},    {CD_RES_GOLEM_BIN, kGolemOverlayId}, {CD_RES_CARDA_BIN, kCardaOverlayId},
        {CD_RES_GOSUB_BIN, kGosubOverlayId},     {CD_RES_NIKI_BIN, kNikiOverlayId},   {CD_RES_ADDHERO_BIN, kAddheroOverlayId},
    };
    for (const auto &[resource, id] : overlays) {
        tagged_overlay(resource, id);
    }
}

// Writes the title overlay and the effect set that boot_set() also writes, and the song file that
// scene_set() fills. A test that uses both calls this one last to keep its own contents.
void SyntheticDisc::title_set(const TitleImage &image, const Bytes &effect_set, const Bytes &title_song) const {
    streamed(CD_RES_TITLE_BIN, image.image().image());
    whole(CD_RES_SOUND_EFFECT_SET, effect_set);
    whole(CD_RES_MSC_DATA, title_song);
}

void SyntheticDisc::boot_set(const UnitImage &resident_unit, const Bytes &font) const {
    resident(resident_unit);
    streamed(CD_RES_FIELD_FONT, font);
    streamed(CD_RES_MOVIE_BIN, movie_player_image());
    overlay(CD_RES_FIELD_BIN, kesh_unit_field, kFieldOverlayId);
    overlay(CD_RES_WMAP_BIN, kesh_unit_wmap, kWorldMapOverlayId);
    overlay(CD_RES_TITLE_BIN, kesh_unit_title, kTitleOverlayId);
    overlay(CD_RES_GNAME_BIN, kesh_unit_gname, kNameEntryOverlayId);
    overlay(CD_RES_WSEL_BIN, kesh_unit_wsel, kWorldSelectOverlayId);
    overlay(CD_RES_CLOAD_BIN, kesh_unit_cload, kContinueOverlayId);
    // The field's common effect set, which a field entered from the boot reads again, and the text windows'
    // palettes and frame tiles (128 bytes, then 64 × 32 pixels), which its scene reset uploads.
    whole(CD_RES_SOUND_EFFECT_SET, sound_container({Bytes(16, 0), Bytes(16, 0)}));
    // 4,224 zero bytes: 128 of palettes, then 64 * 32 units of two bytes each.
    streamed(CD_RES_FIELD_WINDOW_TEXTURES, Bytes(128 + 64 * 32 * 2, 0));
    // The field's common texture and debug font, small 16-colour images, where the program's table has
    // rows for them (tests/support/field_images.tsv).
    constexpr int32_t kFieldImages[] = {1498, 1500};
    // The name is looked up first because whole() would throw for a number without a row.
    for (int32_t image : kFieldImages) {
        if (kesh_native_cd_resource_name(image) != nullptr) {
            whole(image, tim_bytes(indexed_tim(4, 4, 4, 16)));
        }
    }
    // Where the program's table has those rows, the field a new game enters finds scene 0: an empty room,
    // which a test's own scene_set replaces.
    constexpr int32_t kFirstSoundBank = 81;
    // The row of this one resource stands for the whole group: scene_set() does not test its other
    // numbers and throws if one has no row.
    if (kesh_native_cd_resource_name(kFirstSoundBank) != nullptr) {
        scene_set(SceneFile{}.bytes());
    }
}

// Replaces only scene 0's own file with the caller's data; the map, portraits, script pages, song
// and sound bank are the same for every scene passed in.
void SyntheticDisc::scene_set(const Bytes &scene) const {
    constexpr int32_t kOpenRoomMap = 180;
    constexpr int32_t kFirstSong = 23;
    constexpr int32_t kFirstSoundBank = 81;
    whole(CD_RES_FIELD_SCENE_BASE, scene);
    whole(kOpenRoomMap, open_room_map());
    // The scene change reads the portraits and, finding none the party wears, keeps the old ones.
    whole(CD_RES_FIELD_PORTRAITS, actor_package({}, {}));
    party_script_pages();
    whole(kFirstSong, sound_container({Bytes(16, 1), Bytes(16, 2)}));
    whole(kFirstSoundBank, sound_container({effect_table({{1}}), effect_table({{2}}), effect_table({{3}})}));
}

void SyntheticDisc::party_script_pages() const {
    constexpr int32_t kPartnerPage = 2615;
    constexpr int32_t kThirdMemberPage = 2715;
    // The offsets of the action section (its count 0), the page's start and its end.
    const Bytes page = {12, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    // As little-endian words the page reads 12, 16, 16, 0. The word at byte 12 is the zero action
    // count, and a start and end both at 16, the page's size, leave no script bytes.
    whole(kPartnerPage, page);
    whole(kThirdMemberPage, page);
}

UnitImage resident_image() { return overlay_image(kesh_unit_slus, 0); }

// Each call builds a new image, so the changed word does not reach images from resident_image().
// The handler table's address comes from the unit's row of that name, and only its first word is
// overwritten.
UnitImage resident_image_naming(uint32_t code) {
    UnitImage image = resident_image();
    image.u32(unit_row(kesh_unit_slus, "g_tesk_command_handlers").address, code);
    return image;
}

Bytes movie_player_image() { return {0x0B, 0, 0, 0, 0x4D, 0x4F, 0x56, 0x49, 0x45}; }

}  // namespace kesh::test
