/*
 * Keeps one constant row for each text language, indexed by the language number itself, which a
 * compile-time check enforces, so a lookup is a range test and an array access; the language in
 * use also decides whether an item's type comes first in its name.
 */
#include "src/remaster/text_languages.h"

#include "src/remaster/remaster.h"
#include "src/remaster/translations.h"

namespace {

constexpr KeshRemasterTextLanguageRow kLanguages[KESH_REMASTER_TEXT_COUNT] = {
    {KESH_REMASTER_TEXT_PS1, nullptr, nullptr},
    {KESH_REMASTER_TEXT_ENGLISH, "EN_US", nullptr},
    {KESH_REMASTER_TEXT_GERMAN, "DE_DE", nullptr},
    {KESH_REMASTER_TEXT_FRENCH, "FR_FR", nullptr},
    {KESH_REMASTER_TEXT_SPANISH, "ES_ES", nullptr},
    {KESH_REMASTER_TEXT_JAPANESE, "JA_JP", "jp"},
    {KESH_REMASTER_TEXT_KOREAN, "KO_KR", "kr"},
    {KESH_REMASTER_TEXT_CHINESE_SIMPLIFIED, "ZH_CN", "cn"},
    {KESH_REMASTER_TEXT_CHINESE_TRADITIONAL, "ZH_TW", "tw"},
};

// The rows are looked up by number.
constexpr bool numbered_in_order() {
    for (int i = 0; i < KESH_REMASTER_TEXT_COUNT; ++i) {
        // A row missing at the end of the table would be zero-filled, so its number 0 would differ
        // from i and stop the build.
        if (kLanguages[i].number != i) {
            return false;
        }
    }
    return true;
}
static_assert(numbered_in_order());

}  // namespace

const KeshRemasterTextLanguageRow *kesh_remaster_text_language_row(int language) {
    return language >= 0 && language < KESH_REMASTER_TEXT_COUNT ? &kLanguages[language] : nullptr;
}

int kesh_native_text_type_first() {
    const int language = kesh_native_remaster_text_in_use();
    return language == KESH_REMASTER_TEXT_FRENCH || language == KESH_REMASTER_TEXT_SPANISH ? 1 : 0;
}
