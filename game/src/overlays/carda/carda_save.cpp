// Building the save file of the running game: header, icon, title, the listing's summary, the game, the
// checksum.
#include "game/src/overlays/carda/carda_save.h"

#include "game/src/overlays/carda/carda_pets.h"

#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/common/play_time.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kSaveMode = 0;

// The title: the template's fixed start, then the number and the play time from byte 18; the text ends at
// 63 bytes, before the field's last byte.
constexpr size_t kTitleFixedBytes = 18;
constexpr size_t kClearedSignAt = 8;
constexpr size_t kTitleTextBytes = SaveFileHeader::kTitleBytes - 1;
constexpr uint8_t kEighthNote[] = {0x81, 0xF4};
constexpr uint8_t kFullWidthMinus[] = {0x81, 0x7C};
constexpr uint8_t kFullWidthColon[] = {0x81, 0x46};
constexpr uint8_t kFullWidthZero[] = {0x82, 0x4F};
constexpr int32_t kFramesPerHour = 216'000;
constexpr int32_t kFramesPerMinute = 3'600;
constexpr int32_t kMinutesPerHour = 60;

// Icon i = min(artifacts × 9 / 26, 9): the first for up to 2 artifacts, the last from 26 on.
constexpr uint32_t kIconSteps = 9;
constexpr uint32_t kArtifactsForLastIcon = 26;
constexpr int32_t kIconRecordBias = 4;

constexpr uint32_t kSavedSpawnPoint = 6;
constexpr int kSaveIdSecondDrawShift = 15;

// The card listing's party icons: 127 for an empty slot, else by type and variant.
constexpr uint32_t kEmptyPartyIcon = 127;
constexpr uint32_t kPartyIconMask = 0x7F;
constexpr uint32_t kOwnCharacterTypes = 2;  // types 0 and 1 show as themselves
constexpr uint32_t kGuestIconBase = 2;
constexpr uint32_t kGolemIconBase = 79;
constexpr uint32_t kCompanionIconBase = 14;

// Appends to a title while the bytes fit before its last byte.
class TitleText {
public:
    TitleText(uint8_t *title, size_t at) : title_(title), at_(at) {}

    void put(const uint8_t *bytes, size_t count) {
        if (count <= kTitleTextBytes - at_) {
            std::memcpy(title_ + at_, bytes, count);
            at_ += count;
        }
    }
    template <size_t N>
    void put(const uint8_t (&bytes)[N]) {
        put(bytes, N);
    }
    void put_number(uint32_t value) {
        uint8_t digits[kDecimalTextBytes];
        const uint8_t *end = format_decimal(digits, value);
        put(digits, static_cast<size_t>(end - digits));
    }
    uint8_t *end() const { return title_ + at_; }
    size_t room() const { return SaveFileHeader::kTitleBytes - at_; }

private:
    uint8_t *title_;
    size_t at_;
};

void copy_icon(SaveFileHeader &header, uint32_t artifacts) {
    const uint32_t icon = std::min(artifacts * kIconSteps / kArtifactsForLastIcon, kIconSteps);
    const int64_t start = int64_t{g_carda_save_icon_offsets[icon]} - kIconRecordBias;
    if (start < 0 || start > static_cast<int64_t>(sizeof g_carda_save_icon_offsets - sizeof(CardaSaveIcon))) {
        kesh_native_diag("carda: save icon %u lies outside the icon block (offset %d); the save has no icon", icon,
                         g_carda_save_icon_offsets[icon]);
        return;
    }
    CardaSaveIcon record;
    std::memcpy(&record, reinterpret_cast<const uint8_t *>(g_carda_save_icon_offsets) + start, sizeof record);
    std::copy(std::begin(record.clut), std::end(record.clut), header.clut);
    std::memcpy(header.icon_frames, record.frames, sizeof header.icon_frames);
}

uint32_t companion_icon(const FieldCharacterRecord &member) {
    const uint32_t type = member.info.type();
    return type < kOwnCharacterTypes ? type : (member.info.actions.variant + kGuestIconBase) & kPartyIconMask;
}

// What the card listing shows of the party, refreshed in the running game before every save.
void refresh_summary(SavedGameLayout &game) {
    const FieldCharacterRecord &hero = game.characters[0];
    const FieldCharacterRecord &second = game.characters[1];
    const FieldCharacterRecord &third = game.characters[2];
    game.spawn.set_party_icon_0(hero.info.type());
    game.location.set_party_icon_1(second.occupied() ? companion_icon(second) : kEmptyPartyIcon);
    uint32_t third_icon = kEmptyPartyIcon;
    if (third.occupied() && third.info.type() == FieldCharacterRecord::kTypeGolem) {
        third_icon = (third.info.actions.variant + kGolemIconBase) & kPartyIconMask;
        // The joined golem's record comes from the save: a number outside the records keeps the palette.
        const int32_t golem = game.joined_golem;
        if (golem >= 0 && static_cast<size_t>(golem) < SavedGameLayout::kGolems) {
            game.icon_palette = static_cast<uint8_t>(game.golem_records[golem].palette);
        }
    } else if (third.occupied()) {
        third_icon = (third.info.actions.variant + kCompanionIconBase) & kPartyIconMask;
    }
    game.location.set_party_icon_2(third_icon);
    std::memcpy(game.summary_name, hero.name, sizeof game.summary_name);
    game.summary_level = static_cast<uint8_t>(hero.progress.level());
    game.summary_weapon_power = static_cast<uint8_t>(hero.equipment[0].derived.weapon.power);
    game.summary_slot_count = static_cast<uint8_t>(std::count_if(
        std::begin(game.pending_items), std::end(game.pending_items), [](const FieldItemRecord &r) { return r.present(); }));
}

}  // namespace

int32_t carda_is_cleared_game_save() {
    return carda_mode() == kSaveMode && g_saved_game_ctx->options.game_cleared() ? 1 : 0;
}

void carda_build_save_title(uint8_t *title, const uint8_t *title_template, bool cleared, int32_t number,
                            int32_t play_time, const uint8_t *name) {
    const size_t start = strnlen(reinterpret_cast<const char *>(title_template), kSaveTitleTemplateBytes);
    std::memcpy(title, title_template, start);
    if (cleared) {
        std::copy(std::begin(kEighthNote), std::end(kEighthNote), title + kClearedSignAt);
    }
    // A play time below zero (a save's word spoilt) shows as none.
    const int32_t shown = std::max(play_time, 0);
    const int32_t hours = shown / kFramesPerHour;
    const int32_t minutes = shown / kFramesPerMinute - hours * kMinutesPerHour;
    TitleText text(title, kTitleFixedBytes);
    text.put_number(static_cast<uint32_t>(number));
    text.put(kFullWidthMinus);
    text.put_number(static_cast<uint32_t>(hours));
    text.put(kFullWidthColon);
    if (minutes < 10) {
        text.put(kFullWidthZero);
    }
    text.put_number(static_cast<uint32_t>(minutes));
    expand_text_glyph_codes(text.end(), text.room(), name, kSaveTitleNameBytes);
}

void carda_build_save_file(SaveFile &file, int32_t number) {
    if (carda_mode() >= 2) {
        // The pet transfer's file: its header from the disc and the chosen pet's record.
        carda_store_active_record();
        return;
    }
    SavedGameLayout &game = *g_saved_game_ctx;
    // The whole file starts as zeros: the bytes after the string in the title, the reserved bytes and the
    // unused tail stay so.
    std::memset(&file, 0, sizeof file);
    kesh::le::write_u32(reinterpret_cast<uint8_t *>(&file.header), SaveFileHeader::kLeadWord);
    copy_icon(file.header, game.control.artifact_count());
    play_time_bring_up_to_date(game);
    carda_build_save_title(file.header.title, g_carda_save_title_template, game.options.game_cleared(), number,
                           game.play_time, game.characters[0].name);
    refresh_summary(game);
    file.saved_game = game;
    file.saved_game.spawn.set_id(kSavedSpawnPoint);
    const auto first = static_cast<uint32_t>(kesh_native_rand());
    const auto second = static_cast<uint32_t>(kesh_native_rand());
    file.saved_game.identity.ids.save_id = static_cast<uint16_t>(first | second << kSaveIdSecondDrawShift);
    file.checksum = compute_save_checksum(reinterpret_cast<const uint8_t *>(&file));
    file.magic = SaveFile::kMagic;
}
