#include "launcher/app/window/ui_text.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <iterator>

#include "launcher/app/window/launcher_resources.h"

namespace kesh::launcher::ui_text {

namespace {

// Made by the first entry that registers, which runs before main.
std::vector<const Text *> &registry() {
    static std::vector<const Text *> s_registry;
    return s_registry;
}

struct Current {
    QString language = QStringLiteral("en");
    QHash<QByteArray, QString> texts;  // by key; empty while English is current
};

// Texts may be converted while static objects are still being made, so this is made on first use too.
Current &current() {
    static Current s_current;
    return s_current;
}

// Later subtags of a Chinese tag that ask for the traditional script.
constexpr const char *kTraditionalChineseSubtags[] = {"tw", "hk", "mo", "hant"};

bool is_language_code(const QString &code) {
    const auto &list = languages();
    return std::any_of(list.begin(), list.end(), [&](const Language &l) { return code == QLatin1String(l.code); });
}

// A missing file, bytes that are not JSON and a top level that is no object all read as no members.
QJsonObject read_translation(const QString &code) {
    ensure_launcher_resources();
    QFile file(QStringLiteral(":/launcher/translations/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

Text::Text(const char *key, const char *english) : key_(key), english_(english) { registry().push_back(this); }

Text::operator QString() const {
    const QHash<QByteArray, QString> &texts = current().texts;
    const auto found = texts.constFind(QByteArray::fromRawData(key_, qsizetype(qstrlen(key_))));
    if (found != texts.cend()) {
        return *found;
    }
    return QString::fromUtf8(english_);
}

const std::vector<const Text *> &all() { return registry(); }

const std::vector<Language> &languages() {
    static const std::vector<Language> s_languages = {
        {"en", "English"}, {"de", "Deutsch"},  {"fr", "Français"},   {"es", "Español"},
        {"ja", "日本語"},  {"ko", "한국어"},   {"zh_CN", "简体中文"}, {"zh_TW", "繁體中文"},
    };
    return s_languages;
}

QString language_for(const QStringList &preferred) {
    for (const QString &tag : preferred) {
        const QStringList parts = QString(tag).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
        const QString primary = parts.front().toLower();
        // A Chinese tag always decides, so a later tag never overrides the script it asks for.
        if (primary == QLatin1String("zh")) {
            const bool traditional = std::any_of(std::next(parts.begin()), parts.end(), [](const QString &part) {
                const QString lower = part.toLower();
                return std::any_of(std::begin(kTraditionalChineseSubtags), std::end(kTraditionalChineseSubtags),
                                   [&](const char *subtag) { return lower == QLatin1String(subtag); });
            });
            return QLatin1String(traditional ? "zh_TW" : "zh_CN");
        }
        if (is_language_code(primary)) {
            return primary;
        }
    }
    return QStringLiteral("en");
}

QString system_language() { return language_for(QLocale().uiLanguages()); }

void set_language(const QString &code) {
    // Only the empty code is read as a tag: a stored "de-DE" is no code and gives English.
    const QString wanted = code.isEmpty() ? system_language() : code;
    Current &now = current();
    now.language = is_language_code(wanted) ? wanted : QStringLiteral("en");
    now.texts.clear();
    if (now.language == QLatin1String("en")) {
        return;
    }
    const QJsonObject members = read_translation(now.language);
    for (auto member = members.begin(); member != members.end(); ++member) {
        const QString text = member.value().toString();
        if (!text.isEmpty()) {
            now.texts.insert(member.key().toUtf8(), text);
        }
    }
}

QString language() { return current().language; }

QList<QPair<QString, QString>> translation(const QString &code) {
    QList<QPair<QString, QString>> pairs;
    const QJsonObject members = read_translation(code);
    for (auto member = members.begin(); member != members.end(); ++member) {
        pairs.append({member.key(), member.value().toString()});
    }
    return pairs;
}

}  // namespace kesh::launcher::ui_text
