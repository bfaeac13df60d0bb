#pragma once
// Every text the launcher shows, by key: an English default in the program and translations into seven
// languages built in as resources (":/launcher/translations/<code>.json"). A text becomes a string when a
// widget or message is built, in the language made current by set_language.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace kesh::launcher::ui_text {

// One entry of the text table. Entries are constants whose name is their key; each adds itself to the
// registry while the program's static objects are made, so the registry keeps their order.
class Text {
public:
    Text(const char *key, const char *english);
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    const char *key() const { return key_; }
    const char *english() const { return english_; }
    // The current language's non-empty translation, else the English default.
    operator QString() const;

private:
    const char *key_;      // lower-case ASCII letters and underscores
    const char *english_;  // UTF-8
};

struct Language {
    const char *code;  // "en", "de", ..., "zh_TW"
    const char *name;  // in the language itself, UTF-8
};

// Every entry once, in declaration order.
const std::vector<const Text *> &all();
// The eight languages the launcher speaks, English first.
const std::vector<Language> &languages();

// The language code for a list of language tags, most preferred first; "en" when none decides.
QString language_for(const QStringList &preferred);
// The code for the default locale's preferred interface languages.
QString system_language();
// Makes a language current and loads its texts; the empty code lets the system decide. A code that is
// not exactly one of the eight makes English current.
void set_language(const QString &code);
QString language();
// The members of that language's translation file, keys ascending; empty for a missing or broken file.
QList<QPair<QString, QString>> translation(const QString &code);

}  // namespace kesh::launcher::ui_text

#include "launcher/app/window/ui_text_keys.h"
