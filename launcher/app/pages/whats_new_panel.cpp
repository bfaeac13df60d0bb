/*
 * Fills an overlay that starts hidden and is reused each time it opens. open() resets it to a
 * loading text, then show_releases() or show_message() replaces that text. For releases, one
 * Markdown string is built from the whole list and parsed into the browser's document, and the
 * headings are coloured afterwards. Nothing is opened from here: followed links and the button for
 * all releases both go out as link_opened.
 */
#include "launcher/app/pages/whats_new_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

// A palette holds a separate colour for each of these states; setting just one would let links
// change colour when the window loses focus.
constexpr QPalette::ColorGroup kColorGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// The notes come from the network: Markdown only, never the raw HTML it would otherwise pass through.
constexpr QTextDocument::MarkdownFeatures kNotesMarkdown = QTextDocument::MarkdownFeatures(
    QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML);

const QString kFence = QStringLiteral("```");
const QString kReleasesSegment = QStringLiteral("/releases/");
const QString kPartSeparator = QStringLiteral(" \u00b7 ");

// English gets a fixed pattern, as in "March 5, 2024"; other languages use their locale's own long
// format.
QString date_text(const QDate &date) {
    const QString language = ui_text::language();
    if (language == QLatin1String("en")) {
        return QLocale(QLocale::English).toString(date, QStringLiteral("MMMM d, yyyy"));
    }
    const QLocale locale(language);
    return locale.toString(date, locale.dateFormat(QLocale::LongFormat));
}

// The notes' own headings go two levels below the release's "##"; lines inside code fences stay as they
// are.
QString shifted_notes(const QString &notes) {
    QStringList lines = notes.trimmed().split(QLatin1Char('\n'));
    bool in_code = false;
    for (QString &line : lines) {
        // A fence line flips the state and is never shifted itself. Outside a fence "## Fixes"
        // becomes "#### Fixes", while a shell comment "# build" inside one keeps its single "#".
        if (line.startsWith(kFence)) {
            in_code = !in_code;
        } else if (!in_code && line.startsWith(QLatin1Char('#'))) {
            line.prepend(QStringLiteral("##"));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString notes_markdown(const QList<ReleaseHistory::Release> &releases, const QString &current_version) {
    QString text;
    for (const ReleaseHistory::Release &release : releases) {
        QStringList parts;
        if (release.published.isValid()) {
            parts << date_text(release.published);
        }
        // A positive order means the release is newer than the user's version. Older ones get no
        // remark, just their date if it is valid.
        const int order = ReleaseHistory::compare(release.version, current_version);
        if (order == 0) {
            parts << ui_text::whats_new_this_version;
        } else if (order > 0) {
            parts << ui_text::whats_new_newer;
        }
        // Added before every release but the first, so no rule trails at the end. The blank line
        // in front matters: "---" directly under a line of text would turn that text into a
        // heading.
        if (!text.isEmpty()) {
            text += QStringLiteral("\n\n---\n\n");
        }
        text += QStringLiteral("## %1\n\n").arg(release.version);
        if (!parts.isEmpty()) {
            text += QStringLiteral("*%1*\n\n").arg(parts.join(kPartSeparator));
        }
        text += shifted_notes(release.notes);
    }
    return text;
}

// Works on the parsed document, so it must run after setMarkdown, which replaces all blocks and
// their formats.
void colour_headings(QTextDocument &document) {
    QTextCharFormat accent;
    accent.setForeground(Theme::accent());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() <= 0) {
            continue;
        }
        QTextCursor cursor(block);
        // A block's length counts its closing separator, which is left out here: "Fixes" at
        // position 10 has length 6, so 10 to 15 is selected. Merging changes the colour alone and
        // keeps the heading's size and weight.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(accent);
    }
}

// The page of all releases: the release's page cut right after "/releases".
QUrl releases_page_of(const QUrl &release_page) {
    const QString path = release_page.path(QUrl::FullyDecoded);
    const qsizetype at = path.indexOf(kReleasesSegment);
    // The empty URL returned here makes show_releases keep the button hidden.
    if (at < 0) {
        return {};
    }
    QUrl page = release_page;
    // The segment has 10 characters and its last slash is dropped: in "/a/b/releases/tag/v1" it is
    // found at 4, and the first 4 + 9 = 13 characters are "/a/b/releases". The path was read
    // decoded, so it is set as decoded too, or a literal "%" could be taken for an escape.
    page.setPath(path.left(at + kReleasesSegment.size() - 1), QUrl::DecodedMode);
    page.setQuery(QString());
    page.setFragment(QString());
    return page;
}

}  // namespace

WhatsNewPanel::WhatsNewPanel(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("whatsNew"));
    Theme::set_role(this, Theme::notes_panel);
    // Without this the panel, as a child widget, would appear together with its parent.
    hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(12);
    auto *heading = new QLabel(ui_text::whats_new);
    Theme::set_role(heading, Theme::hero_subtitle);
    layout->addWidget(heading);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("whatsNewSummary"));
    // A label otherwise guesses the format and could render text that looks like markup.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    notes_ = new QTextBrowser;
    notes_->setObjectName(QStringLiteral("whatsNewNotes"));
    Theme::set_role(notes_, Theme::release_notes);
    // Keeps the browser from navigating away from the notes; anchorClicked is still emitted, and
    // its handler below decides what happens.
    notes_->setOpenLinks(false);
    notes_->setFrameShape(QFrame::NoFrame);
    QPalette palette = notes_->palette();
    for (const QPalette::ColorGroup group : kColorGroups) {
        palette.setColor(group, QPalette::Link, Theme::accent());
    }
    notes_->setPalette(palette);
    layout->addWidget(notes_, 1);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    all_releases_ = new QPushButton(ui_text::whats_new_all_releases);
    all_releases_->setObjectName(QStringLiteral("whatsNewAllReleases"));
    Theme::set_role(all_releases_, Theme::notes_button);
    all_releases_->hide();
    buttons->addWidget(all_releases_);
    buttons->addStretch();
    close_ = new QPushButton(ui_text::close);
    close_->setObjectName(QStringLiteral("whatsNewClose"));
    Theme::set_role(close_, Theme::notes_button);
    close_->setMinimumWidth(close_minimum_width);
    close_->setDefault(true);
    buttons->addWidget(close_);

    connect(notes_, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // Links with another scheme, and relative ones, which have none, are ignored without a
        // message.
        if (link.scheme() == QLatin1String("https")) {
            emit link_opened(link);
        }
    });
    // The URL is read at the time of the click, so it is the one the latest non-empty
    // show_releases stored.
    connect(all_releases_, &QPushButton::clicked, this, [this] { emit link_opened(releases_page_); });
    connect(close_, &QPushButton::clicked, this, &WhatsNewPanel::close_panel);
}

void WhatsNewPanel::open(const QString &summary) {
    summary_->setText(summary);
    notes_->setPlainText(ui_text::whats_new_loading);
    // The button may still be visible from an earlier opening, with that list's page behind it.
    all_releases_->hide();
    show();
    raise();
    // Puts the keyboard inside the panel: an Escape the button does not use travels up to
    // keyPressEvent.
    close_->setFocus();
}

void WhatsNewPanel::show_message(const QString &text) { notes_->setPlainText(text); }

void WhatsNewPanel::show_releases(const QList<ReleaseHistory::Release> &releases, const QString &current_version) {
    // Returning here also protects front() below, which needs at least one release.
    if (releases.isEmpty()) {
        notes_->setPlainText(ui_text::whats_new_none);
        return;
    }
    // Set on the document rather than the browser, because the browser's own setMarkdown takes no
    // feature flags and so could not turn HTML off.
    notes_->document()->setMarkdown(notes_markdown(releases, current_version), kNotesMarkdown);
    colour_headings(*notes_->document());
    notes_->moveCursor(QTextCursor::Start);
    // One release is enough to derive the shared page, so the first in the list serves.
    releases_page_ = releases_page_of(releases.front().page);
    all_releases_->setVisible(releases_page_.isValid() && !releases_page_.isEmpty());
}

// Shared by the close button and Escape, so closed() is emitted either way, after the panel is
// hidden.
void WhatsNewPanel::close_panel() {
    hide();
    emit closed();
}

void WhatsNewPanel::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close_panel();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace kesh::launcher
