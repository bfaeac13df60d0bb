// The menu's language and the lookup of a text's translation.
#include "src/ui/menu_text.h"

#include <SDL3/SDL_locale.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace kesh::ui {
namespace {

// Keeps one process-wide language and a map of its translated texts, which every menu text
// consults when it is converted to a string. Each text adds itself to a shared list on
// construction. Setting the language turns a code, an environment variable or the system's locales
// into one of the codes below, then refills the map from the generated table. A text converted
// before that reads as English, since the map is still empty.
constexpr const char *kLanguages[] = {"en", "de", "fr", "es", "ja", "ko", "zh_CN", "zh_TW"};
constexpr const char kEnglish[] = "en";
constexpr const char kChineseSimplified[] = "zh_CN";
constexpr const char kChineseTraditional[] = "zh_TW";
// Parts of a Chinese locale that call for the traditional characters.
constexpr std::string_view kTraditionalParts[] = {"hant", "tw", "hk", "mo"};

// A function-local static, because texts register from constructors that may run during static
// initialisation of other source files; the first call creates the list whatever their order.
std::vector<const MenuText *> &registry() {
    static std::vector<const MenuText *> texts;
    return texts;
}

struct Language {
    const char *code = kEnglish;
    // The keys are views into the table's own strings, not copies, so they last as long as the
    // table.
    std::unordered_map<std::string_view, const char *> texts;  // empty in English
};

Language &current() {
    static Language language;
    return language;
}

std::vector<std::string> locale_parts(std::string_view locale) {
    // Starts with one empty part, so back() and front() are valid even for an empty locale.
    // "zh-Hant_TW" gives "zh", "hant", "tw".
    std::vector<std::string> parts(1);
    for (const char c : locale) {
        if (c == '_' || c == '-') {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return parts;
}

// Returns the pointer from kLanguages, not the caller's, so the result outlives the string it was
// looked up with.
const char *menu_code(std::string_view code) {
    for (const char *known : kLanguages) {
        if (code == known) {
            return known;
        }
    }
    return nullptr;
}

std::vector<std::string> system_locales() {
    std::vector<std::string> locales;
    int count = 0;
    SDL_Locale **found = SDL_GetPreferredLocales(&count);
    for (int i = 0; found != nullptr && i < count; ++i) {
        const SDL_Locale *locale = found[i];
        if (locale == nullptr || locale->language == nullptr) {
            continue;
        }
        std::string text = locale->language;
        if (locale->country != nullptr) {
            text.append("-").append(locale->country);
        }
        locales.push_back(std::move(text));
    }
    // SDL hands over the whole list as one allocation, so a single free releases it; freeing null
    // is harmless.
    SDL_free(found);
    return locales;
}

}  // namespace

MenuText::MenuText(const char *key, const char *english) : key_(key), english_(english) {
    registry().push_back(this);
}

MenuText::operator const char *() const {
    const auto &texts = current().texts;
    if (texts.empty()) {
        return english_;
    }
    const auto found = texts.find(key_);
    return found != texts.end() ? found->second : english_;
}

const std::vector<const MenuText *> &menu_texts() { return registry(); }

std::span<const char *const> menu_languages() { return kLanguages; }

const char *menu_language_for(std::span<const std::string> locales) {
    for (const std::string &locale : locales) {
        const std::vector<std::string> parts = locale_parts(locale);
        // Handled before the lookup because no menu code is plain "zh". "zh-HK" gives zh_TW, while
        // "zh" or "zh-SG" gives zh_CN.
        if (parts.front() == "zh") {
            const bool traditional = std::any_of(parts.begin() + 1, parts.end(), [](const std::string &part) {
                return std::ranges::find(kTraditionalParts, part) != std::end(kTraditionalParts);
            });
            return traditional ? kChineseTraditional : kChineseSimplified;
        }
        // Only the language part counts: for "pt-BR" then "de-AT", "pt" is unknown and the second
        // locale gives "de".
        if (const char *code = menu_code(parts.front())) {
            return code;
        }
    }
    return kEnglish;
}

void set_menu_language(const char *code) {
    std::string requested;
    if (code != nullptr && *code != '\0') {
        requested = code;
    } else if (const char *variable = std::getenv("KESH_LANGUAGE"); variable != nullptr && *variable != '\0') {
        // Taken as it stands: "FR" or "fr-FR" is no menu code.
        requested = variable;
    } else {
        requested = menu_language_for(system_locales());
    }
    Language &language = current();
    const char *known = menu_code(requested);
    language.code = known != nullptr ? known : kEnglish;
    // Must come before the refill: emplace keeps an existing key, so texts of the previous
    // language would otherwise stay.
    language.texts.clear();
    for (uint32_t i = 0; i < kesh_menu_translation_count; ++i) {
        const KeshMenuTranslation &row = kesh_menu_translations[i];
        // A row with an empty text is left out, so the lookup misses and the English wording shows
        // instead of a blank.
        if (std::strcmp(language.code, row.language) == 0 && *row.text != '\0') {
            language.texts.emplace(row.key, row.text);
        }
    }
}

const char *menu_language() { return current().code; }

std::vector<std::pair<const char *, const char *>> menu_translation(const char *code) {
    std::vector<std::pair<const char *, const char *>> rows;
    // The null test ends the loop before strcmp sees the code. Rows with an empty text are
    // included here, unlike in the lookup map.
    for (uint32_t i = 0; code != nullptr && i < kesh_menu_translation_count; ++i) {
        if (std::strcmp(kesh_menu_translations[i].language, code) == 0) {
            rows.emplace_back(kesh_menu_translations[i].key, kesh_menu_translations[i].text);
        }
    }
    return rows;
}

}  // namespace kesh::ui
