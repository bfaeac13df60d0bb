// The HD words: each table is read from the text archive of the art language when that language changes
// and kept, whether the read succeeded or not, until it changes again.
#include "src/remaster/remaster_words.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/remaster/hd_screen_art.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/text_languages.h"

namespace {

constexpr int kHeroWords = 13;
constexpr int kHeroWeapons = 11;
constexpr int kZukanWords = 3;
constexpr const char *kHeroKeys[] = {"font00.png_NewGame_Character_Select", "font00.png_NewGame_Equipment_Select"};
constexpr const char *kHeroWeaponKey = "font00.png_NewGame_Weapon_Select_%03d";
constexpr const char *kZukanKey = "zukan_b.png_label_%03d";
constexpr const char *kWordsMember = "graphic_str";

// The hero table is the two fixed keys followed by the eleven weapons, 2 + 11 = 13. A key added
// without raising kHeroWords stops the build here.
static_assert(sizeof kHeroKeys / sizeof kHeroKeys[0] + kHeroWeapons == kHeroWords);

// Words 0 and 1 have fixed keys. The weapons follow, numbered from 1, so word 2 gives "..._001"
// and word 12 gives "..._011".
void hero_key(int which, char *out, int size) {
    if (which < 2) {
        std::snprintf(out, static_cast<size_t>(size), "%s", kHeroKeys[which]);
    } else {
        std::snprintf(out, static_cast<size_t>(size), kHeroWeaponKey, which - 1);
    }
}

// Words count from 0 but labels from 1: word 0 asks for "zukan_b.png_label_001".
void zukan_key(int which, char *out, int size) { std::snprintf(out, static_cast<size_t>(size), kZukanKey, which + 1); }

char s_hero_texts[kHeroWords][kRemasterWordBytes];
char s_zukan_texts[kZukanWords][kRemasterWordBytes];
// The language of -1 matches no loaded table, so the first request for a real language reads the
// words.
RemasterWords s_hero{kHeroWords, hero_key, s_hero_texts, -1};
RemasterWords s_zukan{kZukanWords, zukan_key, s_zukan_texts, -1};

// Every word of the table the archive of `language` holds.
void read_words(RemasterWords &words, int language) {
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    // Each early return leaves the texts as remaster_word cleared them, so every word then reads
    // as absent.
    if (row == nullptr || row->code == nullptr) {
        return;
    }
    char path[4200];
    const int length = std::snprintf(path, sizeof path, "%s/text/%s.psb.m", kesh_native_remaster_root(), row->code);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        return;
    }
    uint64_t size = 0;
    uint8_t *data = kesh_remaster_load(path, &size);
    if (data == nullptr) {
        return;
    }
    KeshPsb psb{};
    uint64_t table = 0;
    // The handle is closed only if it opened, while the file buffer is freed on either path.
    if (kesh_psb_open(&psb, data, size) == 0) {
        if (kesh_psb_member(&psb, psb.root, kWordsMember, &table) == 0 &&
            kesh_psb_kind(&psb, table) == KESH_PSB_OBJECT) {
            for (int i = 0; i < words.count; ++i) {
                char key[64];
                words.key(i, key, sizeof key);
                uint64_t value = 0;
                const char *text =
                    kesh_psb_member(&psb, table, key, &value) == 0 ? kesh_psb_string(&psb, value) : nullptr;
                if (text != nullptr) {
                    // The text is copied because the archive is released at the end of this
                    // function. At most 127 bytes are kept, leaving one for the terminator.
                    std::snprintf(words.texts[i], kRemasterWordBytes, "%.*s", kRemasterWordBytes - 1, text);
                }
            }
        }
        kesh_psb_close(&psb);
    }
    std::free(data);
}

}  // namespace

RemasterWords &kesh_remaster_hero_words() { return s_hero; }

RemasterWords &kesh_remaster_zukan_words() { return s_zukan; }

const char *remaster_word(RemasterWords &words, int which) {
    if (kesh_native_remaster_found() == 0) {
        return nullptr;
    }
    const int language = kesh_remaster_names_language();
    if (language != words.language) {
        // Clears all rows first, 13 × 128 = 1,664 bytes for the hero table, so a word the new
        // archive lacks can't keep the old language's text.
        std::memset(words.texts, 0, sizeof words.texts[0] * static_cast<size_t>(words.count));
        words.language = language;
        read_words(words, language);
    }
    // The range is tested before the row is read. An empty text counts as no word.
    if (which < 0 || which >= words.count || words.texts[which][0] == '\0') {
        return nullptr;
    }
    // Points into the table itself, so the text changes when a later call switches the language.
    return words.texts[which];
}
