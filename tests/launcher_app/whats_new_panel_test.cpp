// The release-notes panel: the notes' headings below the release's own, code fences kept, the rule
// between releases, the markers after the date, raw HTML shown as text, the address of all releases,
// links that leave only for https, and Escape.

#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "launcher/app/pages/whats_new_panel.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"

using kesh::launcher::ReleaseHistory;
using kesh::launcher::WhatsNewPanel;

namespace {

// FullyEncoded keeps an escaped character escaped, so the expected "a%20b" compares exactly; the
// default form of toString() would turn %20 into a space.
QString dump_url(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

// Without a date, published is an invalid QDate, which is how the tests say that a release is
// undated. The default page contains "/releases/", so a release made with it also gives the panel
// an address for the button of all releases.
ReleaseHistory::Release release(const char *version, const char *notes, QDate published = {},
                                const char *page = "https://github.com/quillet/kesh-native/releases/tag/v1") {
    return {QString::fromLatin1(version), QString::fromUtf8(notes), published, QUrl(QString::fromLatin1(page))};
}

// Made first: widgets need the application.
struct Application {
    // The tests compare English sentences, so the language is set here, before the panel is built
    // and asks for its texts.
    Application() {
        kesh::test::test_application();
        kesh::launcher::ui_text::set_language(QStringLiteral("en"));
    }
};

// Application is a base and not a member because bases are constructed before members:
// QApplication then exists when `panel` is made, and Qt aborts on a widget made without it.
struct Panel : Application {
    WhatsNewPanel panel;
    // Both pointers are borrowed from the panel's own children and live as long as `panel`.
    QTextBrowser *notes;
    QPushButton *all_releases;

    Panel() {
        // The lookup goes by object name, so renaming the widget in the panel leaves a null
        // pointer here, which the tests would then dereference.
        notes = panel.findChild<QTextBrowser *>(QStringLiteral("whatsNewNotes"));
        all_releases = panel.findChild<QPushButton *>(QStringLiteral("whatsNewAllReleases"));
        panel.resize(700, 500);
        panel.open(QStringLiteral("You have version 1.7.0."));
    }

    // Each block of the notes as "<heading level>|<text>", "rule" for a rule.
    QStringList blocks() const {
        // Text blocks are the document's paragraphs, so this list shows structure that
        // toPlainText() loses: "# Fixes" in the notes comes out as "3|Fixes", a plain paragraph or
        // a line of code with level 0.
        QStringList out;
        for (QTextBlock block = notes->document()->begin(); block.isValid(); block = block.next()) {
            // Checked first, since a rule is a block without text and would otherwise be listed as
            // "0|".
            if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
                out << QStringLiteral("rule");
            } else {
                // The level goes in first: it is a bare number, so the second arg() can meet no
                // stray %1 from the notes' own text.
                out << QStringLiteral("%1|%2").arg(block.blockFormat().headingLevel()).arg(block.text());
            }
        }
        return out;
    }
};

}  // namespace

TEST(WhatsNewPanel, TheNotesHeadingsSitTwoLevelsBelowTheReleaseButNotInsideCode) {
    Panel p;
    // The release's version is the level 2 heading, so # becomes 3 and ## becomes 4, while the
    // fenced # line stays text at level 0. The release is undated and older than the current
    // 1.8.0, so no line with a date or a marker comes between.
    p.panel.show_releases({release("1.7.0", "# Fixes\n```\n# not a heading\n```\n## Smaller things\n")},
                          QStringLiteral("1.8.0"));
    EXPECT_EQ(QStringList({"2|1.7.0", "3|Fixes", "0|# not a heading", "4|Smaller things"}), p.blocks());
    // Every heading in the accent colour.
    for (QTextBlock block = p.notes->document()->begin(); block.isValid(); block = block.next()) {
        // The first fragment is the block's first run of equal formatting, which in these
        // one-format headings is the whole text.
        if (block.blockFormat().headingLevel() > 0) {
            EXPECT_EQ(kesh::launcher::Theme::accent(), block.begin().fragment().charFormat().foreground().color())
                << block.text().toStdString();
        }
    }
}

TEST(WhatsNewPanel, ReleasesAreSeparatedByOneRuleAndMarkedAgainstTheCurrentVersion) {
    Panel p;
    // One release for each outcome against 1.7.0: newer, equal, older with a bare date, and
    // undated, which gets no date line at all. Four releases give three rules, none before the
    // first or after the last.
    p.panel.show_releases({release("1.8.0", "Newer.", QDate(2026, 9, 1)), release("1.7.0", "Current.", QDate(2026, 7, 4)),
                           release("1.6.0", "Older.", QDate(2026, 5, 2)), release("1.5.0", "Undated.")},
                          QStringLiteral("1.7.0"));
    EXPECT_EQ(QStringList({"2|1.8.0", QString::fromUtf8("0|September 1, 2026 · newer than yours"), "0|Newer.", "rule",
                           "2|1.7.0", QString::fromUtf8("0|July 4, 2026 · the version you have"), "0|Current.", "rule",
                           "2|1.6.0", "0|May 2, 2026", "0|Older.", "rule", "2|1.5.0", "0|Undated."}),
              p.blocks());
    EXPECT_EQ(0, p.notes->textCursor().position()) << "the view starts at the top";
}

TEST(WhatsNewPanel, RawHtmlInTheNotesIsShownAsText) {
    Panel p;
    // Markdown allows raw HTML both inside a paragraph and as a block of its own, and Qt's reader
    // interprets it unless told not to, so the notes hold one of each.
    p.panel.show_releases({release("1.7.0", "Fixed <b>bold</b> claims.\n\n<img src=\"file:///etc/passwd\">\n")},
                          QStringLiteral("1.7.0"));
    const QString text = p.notes->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Fixed <b>bold</b> claims."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"file:///etc/passwd\">"))) << text.toStdString();
    // toHtml() writes a literal "<" as an entity, so "<img" can only appear here if the document
    // holds a real image.
    EXPECT_FALSE(p.notes->document()->toHtml().contains(QStringLiteral("<img"))) << "no picture element was made";
}

TEST(WhatsNewPanel, AllReleasesIsTheFirstReleasesPageCutAfterReleases) {
    // The first case also drops the query and the fragment, the second keeps an escaped space, and
    // the last two have no "/releases" to cut after.
    const struct {
        const char *page;
        const char *all;  // null: the button stays hidden
    } cases[] = {
        {"https://github.com/quillet/kesh-native/releases/tag/v1.7.0?from=feed#notes",
         "https://github.com/quillet/kesh-native/releases"},
        {"https://example.org/a%20b/releases/v2", "https://example.org/a%20b/releases"},
        {"https://github.com/quillet/kesh-native/tags/v1.7.0", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        // A new panel for each case, because a panel can keep the address of an earlier list.
        Panel p;
        QSignalSpy opened(&p.panel, &WhatsNewPanel::link_opened);
        p.panel.show_releases({release("1.7.0", "Notes.", {}, c.page)}, QStringLiteral("1.7.0"));
        // isHidden() reads the button's own state; isVisible() would also be false whenever a
        // parent is not shown.
        EXPECT_EQ(c.all == nullptr, p.all_releases->isHidden());
        if (c.all != nullptr) {
            p.all_releases->click();
            // Asserted, not expected, because front() on an empty spy is undefined. The first
            // front() below is the emission, the second its first argument.
            ASSERT_EQ(1, opened.count());
            EXPECT_EQ(QString::fromLatin1(c.all), dump_url(opened.front().front().toUrl()));
        }
    }
}

TEST(WhatsNewPanel, AnEmptyListKeepsTheLastAddressAndSaysThereAreNoNotes) {
    Panel p;
    p.panel.show_releases({release("1.7.0", "Notes.")}, QStringLiteral("1.7.0"));
    // The empty list replaces the text but leaves the address from the call before,
    // ".../releases/tag/v1" cut to ".../releases".
    p.panel.show_releases({}, QStringLiteral("1.7.0"));
    EXPECT_EQ(QStringLiteral("There are no release notes to show yet."), p.notes->toPlainText());
    QSignalSpy opened(&p.panel, &WhatsNewPanel::link_opened);
    p.all_releases->click();
    ASSERT_EQ(1, opened.count());
    EXPECT_EQ(QStringLiteral("https://github.com/quillet/kesh-native/releases"), dump_url(opened.front().front().toUrl()));

    // Opening again does forget the address: the button is hidden and the waiting text returns
    // until the next list.
    p.panel.open(QStringLiteral("You have version 1.7.0."));
    EXPECT_TRUE(p.all_releases->isHidden());
    EXPECT_EQ(QStringLiteral("Getting the release notes from GitHub..."), p.notes->toPlainText());
}

TEST(WhatsNewPanel, OnlyHttpsLinksLeaveThePanel) {
    Panel p;
    QSignalSpy opened(&p.panel, &WhatsNewPanel::link_opened);
    const struct {
        const char *link;
        bool opened;
    } cases[] = {
        {"https://github.com/quillet/kesh-native/issues/4", true},
        {"http://github.com/quillet/kesh-native/issues/4", false},
        {"file:///home/player/.ssh/id_rsa", false},
        {"javascript:alert(1)", false},
        {"#local", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // The spy adds up over the loop, so it is emptied to count each link alone.
        opened.clear();
        // Emitting the browser's signal stands for a click, without having to find the link's
        // place on screen. "#local" has no scheme at all, so it is refused like the wrong ones.
        emit p.notes->anchorClicked(QUrl(QString::fromLatin1(c.link)));
        EXPECT_EQ(c.opened ? 1 : 0, opened.count());
    }
}

TEST(WhatsNewPanel, EscapeAndCloseHideThePanelAndSaySoOnce) {
    Panel p;
    p.panel.show();
    QSignalSpy closed(&p.panel, &WhatsNewPanel::closed);
    QTest::keyClick(&p.panel, Qt::Key_Escape);
    EXPECT_TRUE(p.panel.isHidden());
    EXPECT_EQ(1, closed.count());

    p.panel.open(QStringLiteral("You have version 1.7.0."));
    EXPECT_FALSE(p.panel.isHidden());
    p.panel.findChild<QPushButton *>(QStringLiteral("whatsNewClose"))->click();
    EXPECT_TRUE(p.panel.isHidden());
    // The count runs on from the Escape above, so 2 means that the button added exactly one.
    EXPECT_EQ(2, closed.count());
}
