#pragma once
// The settings menu's texts: each a stable key with its English wording, shown in the menu's language when
// the translation table has a text for it. The language is chosen once, when the menu is set up, from a
// code, KESH_LANGUAGE or the system's preferred locales. Main thread only.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One row of the generated translation table: seven blocks, one a language, each with every key once in
// the order of the texts.
struct KeshMenuTranslation {
    const char *language;
    const char *key;
    const char *text;  // UTF-8
};
extern const KeshMenuTranslation kesh_menu_translations[];
extern const uint32_t kesh_menu_translation_count;

namespace kesh::ui {

// Every text is an object of static storage (src/ui/menu_texts.h) that registers itself when constructed
// and lives as long as the program.
class MenuText {
public:
    MenuText(const char *key, const char *english);
    MenuText(const MenuText &) = delete;
    MenuText &operator=(const MenuText &) = delete;

    // The translation in the current language, else the English wording; valid for the program's life.
    operator const char *() const;
    const char *key() const { return key_; }
    const char *english() const { return english_; }

private:
    const char *key_;
    const char *english_;
};

// Every text, in the order they were made.
const std::vector<const MenuText *> &menu_texts();
// "en", "de", "fr", "es", "ja", "ko", "zh_CN", "zh_TW".
std::span<const char *const> menu_languages();
// The menu code the first locale that names one of the menu's languages gives (its parts split at "_" and
// "-", compared without case; Chinese by its script or region), else "en".
const char *menu_language_for(std::span<const std::string> locales);
// Sets the language: `code` when given, else KESH_LANGUAGE when set and not empty, else the system's
// preferred locales. A code that is not exactly one of the menu's gives English.
void set_menu_language(const char *code);
const char *menu_language();
// Every (key, text) of a language in table order; empty for "en" and for codes without rows.
std::vector<std::pair<const char *, const char *>> menu_translation(const char *code);

}  // namespace kesh::ui
