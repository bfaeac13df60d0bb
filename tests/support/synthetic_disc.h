#pragma once
// A disc folder for the game's boot and its state machine, each file at the path the disc layer's resource
// table gives its number: the resident executable with the values a test puts in its unit's rows, the
// streamed resources in the game's compressed form (the overlays with their id words, the field font, the
// movie player) and the resources read whole as they are (the land-song containers).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "src/core/unit.h"
#include "tests/support/bytes.h"
#include "tests/support/title_image.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

// A sound container: the section count, each section's offset, then the sections one after the other.
Bytes sound_container(const std::vector<Bytes> &sections);
// An effect table of the field's sound data: word 0 = c (the effects + 1), words 1 to c - 1 the effects'
// offsets from the table's start, word c the table's length, then the effects; `samples` follow the table.
Bytes effect_table(const std::vector<Bytes> &effects, const Bytes &samples = {});

// The id words the game checks, by overlay.
inline constexpr uint32_t kFieldOverlayId = 4;
inline constexpr uint32_t kWorldMapOverlayId = 15;
inline constexpr uint32_t kTitleOverlayId = 16;
inline constexpr uint32_t kNameEntryOverlayId = 5;
inline constexpr uint32_t kWorldSelectOverlayId = 13;
inline constexpr uint32_t kContinueOverlayId = 18;
inline constexpr uint32_t kMenuOverlayId = 6;
inline constexpr uint32_t kShopOverlayId = 7;
inline constexpr uint32_t kGolemOverlayId = 9;
inline constexpr uint32_t kGosubOverlayId = 11;
inline constexpr uint32_t kCardaOverlayId = 12;
inline constexpr uint32_t kNikiOverlayId = 19;
inline constexpr uint32_t kAddheroOverlayId = 20;

class SyntheticDisc {
public:
    explicit SyntheticDisc(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path &root() const { return root_; }
    // Where the disc layer looks for the resource; throws for a number the table has no row for.
    std::filesystem::path path_of(int32_t resource) const;

    // The resident executable, a PS-X EXE holding the resident unit's image.
    void resident(const UnitImage &image) const;
    // A resource the game streams, compressed.
    void streamed(int32_t resource, const Bytes &data) const;
    // A resource the game reads whole, as it is.
    void whole(int32_t resource, const Bytes &data) const;
    // An overlay image shaped by its unit, with its id word.
    void overlay(int32_t resource, const KeshUnit &unit, uint32_t id_word) const;
    // A stand-in for a sub-screen's overlay: its id word and 60 bytes of the resource's number, so that a test
    // can tell which one the field streamed.
    void tagged_overlay(int32_t resource, uint32_t id_word) const;
    // The tagged overlays of every sub-screen the field opens (the name entry, the menu, the shop, the
    // encyclopedia, the golem editor, the card screen, the workshop lists, the partner-save reader and the
    // guest-hero import), with their id words.
    void sub_screen_overlays() const;
    // Song n's container, disc resource 147 + n.
    void land_song(uint32_t song, const Bytes &container) const { whole(kFirstLandSong + static_cast<int32_t>(song), container); }

    // The title screen's files: its overlay image, the sound-effect set (disc resource 21) and the title
    // song (disc resource 23), both sound containers.
    void title_set(const TitleImage &image, const Bytes &effect_set, const Bytes &title_song) const;

    // What the boot and every screen of the state machine load: the resident executable (`resident` as it is
    // given), the field font (`font`), the movie player, the overlays of the field, the world map, the
    // title, the name entry, the home placement and the continue screen, the field's common effect set and
    // its text windows' textures; where the program's table has the rows of tests/support/field_images.tsv,
    // also those images and scene_set with an empty scene 0.
    void boot_set(const UnitImage &resident, const Bytes &font) const;
    // Scene 0's file and what the field reads as it enters it: the open room's map, portraits the party does
    // not wear, the party's first script pages, song 0 and sound bank 0's effect set (disc resource 81, a row
    // of tests/support/field_images.tsv).
    void scene_set(const Bytes &scene) const;
    // The partner's and the third member's first script pages (disc resources 2615 and 2715, rows of
    // tests/support/field_images.tsv), empty: no action and no script byte.
    void party_script_pages() const;

    static constexpr int32_t kFirstLandSong = 147;

private:
    std::filesystem::path root_;
};

// The resident unit's image with nothing in its rows.
UnitImage resident_image();
// The same image whose first sound-command handler is `code`: a console address that names no function of the
// unit, which the unit refuses as it loads.
UnitImage resident_image_naming(uint32_t code);
// The few bytes that stand for the movie player, which the game loads and never looks into.
Bytes movie_player_image();

}  // namespace kesh::test
