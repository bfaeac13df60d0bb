// The seven shipped translations: every text but the window title, in table order, each with the
// placeholders, tags and line breaks of its English text and with the names that stay in English.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/qt_printers.h"

namespace ui_text = kesh::launcher::ui_text;

namespace {

// What the code fills in or the label renders: placeholders, rich-text tags, line breaks.
QStringList markup_of(const QString &text) {
    static const QRegularExpression markup(QStringLiteral("%\\d|<br>|<b>|</b>|\\n"));
    QStringList found;
    for (auto matches = markup.globalMatch(text); matches.hasNext();) {
        found << matches.next().captured();
    }
    found.sort();
    return found;
}

// Names of the product, of files and patterns, keys, catalogue numbers and outside services.
constexpr const char *kNamesKept[] = {
    "Selvane Native", "SLUS-04417", "SLPS-03382", "SLUS_044.17", "SLPS_033.82", "NTSC-U", "NTSC-J", "PAL",
    "PlayStation", "slot0", "slot1", "mod.json", "windata/hdmap", "kesh-native", "F1", "Steam", "GitHub",
    "*.iso *.bin *.cue *.ISO *.BIN *.CUE", "*.mcr *.mcd *.MCR *.MCD", "(*)", ";;", "\";1\"", "CUE", "BIN",
    "Direct3D 12", "Vulkan", "Metal", "Apple Silicon", "4294967295",
};

QStringList file_member_names(const QByteArray &bytes) {
    // The files keep one member a line, so the order they were written in shows in the text.
    static const QRegularExpression member(QStringLiteral("^  \"([a-z_]+)\": "), QRegularExpression::MultilineOption);
    QStringList names;
    for (auto matches = member.globalMatch(QString::fromUtf8(bytes)); matches.hasNext();) {
        names << matches.next().captured(1);
    }
    return names;
}

}  // namespace

TEST(Translations, EachFileHasEveryTextButTheTitleInTableOrder) {
    QStringList keys;
    for (const ui_text::Text *text : ui_text::all()) {
        if (qstrcmp(text->key(), "window_title") != 0) {
            keys << QString::fromLatin1(text->key());
        }
    }
    ASSERT_EQ(264, keys.size());
    for (const ui_text::Language &language : ui_text::languages()) {
        const QString code = QString::fromLatin1(language.code);
        QFile file(QStringLiteral(":/launcher/translations/%1.json").arg(code));
        if (code == QLatin1String("en")) {
            EXPECT_FALSE(file.exists()) << "English is the table itself";
            continue;
        }
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        ASSERT_TRUE(document.isObject()) << error.errorString().toStdString();
        EXPECT_EQ(264, document.object().size());
        EXPECT_EQ(keys, file_member_names(bytes));
        EXPECT_EQ(264, ui_text::translation(code).size());
    }
}

TEST(Translations, EachTextKeepsTheMarkupAndNamesOfItsEnglish) {
    for (const ui_text::Language &language : ui_text::languages()) {
        const QString code = QString::fromLatin1(language.code);
        if (code == QLatin1String("en")) {
            continue;
        }
        const QJsonObject members = [&] {
            QFile file(QStringLiteral(":/launcher/translations/%1.json").arg(code));
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
        }();
        for (const ui_text::Text *text : ui_text::all()) {
            const QJsonValue member = members.value(QLatin1String(text->key()));
            if (member.isUndefined()) {
                continue;  // the count and names are the other test's
            }
            SCOPED_TRACE(code.toStdString() + " " + text->key());
            const QString english = QString::fromUtf8(text->english());
            const QString translated = member.toString();
            ASSERT_TRUE(member.isString());
            EXPECT_FALSE(translated.trimmed().isEmpty());
            EXPECT_EQ(markup_of(english), markup_of(translated)) << translated.toStdString();
            for (const char *name : kNamesKept) {
                EXPECT_EQ(english.count(QLatin1String(name)), translated.count(QLatin1String(name)))
                    << name << " in: " << translated.toStdString();
            }
            EXPECT_EQ(english.endsWith(QLatin1String("...")), translated.endsWith(QLatin1String("...")))
                << translated.toStdString();
            EXPECT_FALSE(translated.contains(QChar(0x2026))) << "an ellipsis is three full stops";
        }
    }
}
