// The pages as plain views: the progress bar and amount, the problem page's details and buttons, the
// ready page's lines, playing state and equal buttons, and the welcome page's path field.

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <cstdint>
#include <gtest/gtest.h>

#include "launcher/app/pages/problem_page.h"
#include "launcher/app/pages/progress_page.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/pages/welcome_page.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"

using kesh::launcher::ProblemPage;
using kesh::launcher::ProgressPage;
using kesh::launcher::ReadyPage;
using kesh::launcher::WelcomePage;

using kesh::test::named;

namespace {

class Pages : public testing::Test {
protected:
    // The application object has to exist before any widget is made. Language and locale are
    // pinned because the tests compare English literals and amounts such as "1.50 MiB", whose
    // decimal point depends on the default locale.
    void SetUp() override {
        kesh::test::test_application();
        kesh::launcher::ui_text::set_language(QStringLiteral("en"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The default locale belongs to the whole process, so it is put back for tests that run later.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

}  // namespace

// The bar's value is done × 1000 / total, rounded down and capped at 1000, while the text beside
// it gives the true amounts. A total of 0 means the size is not known: the bar stays at 0 and the
// text is empty.
TEST_F(Pages, TheProgressBarCountsThousandthsOfTheTotal) {
    ProgressPage page;
    page.begin(QStringLiteral("Extracting game files..."), QStringLiteral("disc.cue"));
    auto *bar = page.findChild<QProgressBar *>();
    QLabel *amount = nullptr;
    // The amount label is picked out by its role and by not being the file name that begin() put
    // in the other muted label. This has to run after begin(), when that name is already shown.
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (label->property("role").toString() == QLatin1String("mutedLabel") &&
            label->text() != QLatin1String("disc.cue")) {
            amount = label;
        }
    }
    ASSERT_NE(nullptr, amount);
    // 1 of 3 gives 333, not 334, and 3 of 2 stops at 1000 though its text still says 3 of 2. In
    // the last row UINT64_MAX / 2 is a little under half, so the exact result is just below 500
    // and rounds down to 499.
    const struct {
        std::uint64_t done, total;
        int bar;
        const char *amount;
    } cases[] = {
        {5, 0, 0, ""},
        {3, 2, 1000, "3 bytes of 2 bytes"},
        {1, 3, 333, "1 bytes of 3 bytes"},
        {1'572'864, 3'145'728, 500, "1.50 MiB of 3.00 MiB"},
        {734'003'200, 734'003'200, 1000, "700.00 MiB of 700.00 MiB"},
        // So large that done × 1000 does not fit 64 bits.
        {UINT64_MAX / 2, UINT64_MAX, 499, nullptr},
    };
    // One page serves every row without a new begin(), so the bar must also be able to fall, as
    // from 1000 to 333.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.done);
        page.set_progress(c.done, c.total);
        EXPECT_EQ(c.bar, bar->value());
        // A null amount leaves the text unchecked; the huge row is there for the bar's arithmetic.
        if (c.amount != nullptr) {
            EXPECT_EQ(QString::fromUtf8(c.amount), amount->text());
        }
    }
}

TEST_F(Pages, ANewStageStartsTheBarAgainAndTheSameStageKeepsIt) {
    ProgressPage page;
    auto *bar = page.findChild<QProgressBar *>();
    page.begin(QStringLiteral("Extracting game files..."), QStringLiteral("disc.cue"));
    page.set_progress(1, 2);
    // Naming the running stage again must not lose progress: 1 of 2 stays at 500.
    page.set_stage(QStringLiteral("Extracting game files..."));
    EXPECT_EQ(500, bar->value());
    page.set_stage(QStringLiteral("Verifying files..."));
    EXPECT_EQ(0, bar->value());
    EXPECT_EQ(QStringLiteral("Verifying files..."), page.stage());
    // The accessible name follows the stage, so a screen reader announces what the bar is
    // counting.
    EXPECT_EQ(QStringLiteral("Verifying files..."), bar->accessibleName());

    page.set_edition(QStringLiteral("Recognized: NTSC-U"));
    QLabel *edition = nullptr;
    // The label is found by its text once and the pointer kept, because its visibility is needed
    // again after begin().
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Recognized: NTSC-U")) {
            edition = label;
        }
    }
    ASSERT_NE(nullptr, edition);
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false
    // throughout, since the page is never shown.
    EXPECT_FALSE(edition->isHidden());
    // The bar is filled first so that the 0 after begin() can come from nothing but the reset.
    page.set_progress(2, 2);
    page.begin(QStringLiteral("Checking disc image..."), QStringLiteral("other.iso"));
    EXPECT_TRUE(edition->isHidden());
    EXPECT_EQ(0, bar->value());
    EXPECT_TRUE(named<QPushButton>(page, "progressCancelButton")->isEnabled());
}

TEST_F(Pages, TheProblemPageShowsDetailsAndASecondButtonOnlyWhenThereAreSome) {
    ProblemPage page;
    auto *toggle = page.findChild<QToolButton *>();
    auto *details = named<QPlainTextEdit>(page, "problemDetails");
    auto *secondary = named<QPushButton>(page, "problemSecondaryButton");
    // The rows go through one page in turn, so the details and the second button are each switched
    // off and on again, and nothing of one problem may linger into the next.
    const struct {
        const char *details;
        const char *secondary;
    } cases[] = {{"File: /discs/a.iso\n", "Back"}, {"", ""}, {"", "Back"}, {"Folder: /games\n", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.details) + "|" + c.secondary);
        page.show_problem(QStringLiteral("Title"), QStringLiteral("Body"), QString::fromUtf8(c.details),
                          QStringLiteral("Choose another source"), QString::fromUtf8(c.secondary));
        EXPECT_EQ(*c.details == '\0', toggle->isHidden());
        EXPECT_EQ(*c.secondary == '\0', secondary->isHidden());
        // The text is filled in but stays folded away until the toggle is checked, even when there
        // is some.
        EXPECT_TRUE(details->isHidden());
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_EQ(Qt::RightArrow, toggle->arrowType());
        EXPECT_EQ(QString::fromUtf8(c.details), details->toPlainText());
        EXPECT_EQ(QStringLiteral("Choose another source"), named<QPushButton>(page, "problemPrimaryButton")->text());
        // Expanded now; the next problem starts collapsed again.
        toggle->setChecked(true);
        EXPECT_FALSE(details->isHidden());
        EXPECT_EQ(Qt::DownArrow, toggle->arrowType());
    }

    // Paths and error texts are shown as they are, markup included.
    page.show_problem(QStringLiteral("<b>Title</b>"), QStringLiteral("<img src=x>"), QString(), QStringLiteral("Back"),
                      QString());
    // A QLabel guesses the format by default and would render these strings as rich text. Plain
    // text must be set explicitly for a path or error that happens to contain tags.
    EXPECT_EQ(Qt::PlainText, named<QLabel>(page, "problemBody")->textFormat());
    EXPECT_EQ(Qt::PlainText, named<QLabel>(page, "pageHeading")->textFormat());

    // The spies have to be connected before the click, as they count just the signals sent after
    // they are made.
    QSignalSpy primary(&page, &ProblemPage::primary);
    QSignalSpy second(&page, &ProblemPage::secondary);
    named<QPushButton>(page, "problemPrimaryButton")->click();
    EXPECT_EQ(1, primary.count());
    EXPECT_EQ(0, second.count());
}

// Two conditions decide the line: it has text, and the heading is visible. Either can change
// first, so the test changes them in both orders.
TEST_F(Pages, TheRemasterLineShowsOnlyWithTextAndWithTheHeading) {
    ReadyPage page;
    auto *remaster = named<QLabel>(page, "remasterStatus");
    page.set_edition(QStringLiteral("Selvane NTSC-U edition"));
    // The page adds the word "installed" itself; callers pass the bare edition name.
    EXPECT_EQ(QStringLiteral("Selvane NTSC-U edition installed"), named<QLabel>(page, "installedEdition")->text());
    page.set_remaster_status(QStringLiteral("With the Remaster's art, music and text"));
    EXPECT_FALSE(remaster->isHidden());

    page.set_heading_visible(false);
    EXPECT_TRUE(remaster->isHidden());
    EXPECT_TRUE(named<QLabel>(page, "pageHeading")->isHidden());
    // Text set while the heading is hidden is remembered, and appears once the heading returns.
    page.set_remaster_status(QStringLiteral("Own the Selvane Remaster? Link it in Game files."));
    EXPECT_TRUE(remaster->isHidden()) << "not while the heading is hidden";
    page.set_heading_visible(true);
    EXPECT_FALSE(remaster->isHidden());
    page.set_remaster_status(QString());
    EXPECT_TRUE(remaster->isHidden());
    // Showing the heading must not bring back an empty line.
    page.set_heading_visible(true);
    EXPECT_TRUE(remaster->isHidden());
}

TEST_F(Pages, WhileTheGamePlaysOnlyPlayBrowseAndImportAreDisabled) {
    ReadyPage page;
    const char *untouched[] = {"settingsButton", "modsButton", "gameFilesButton", "openSavesButton"};
    // Playing comes first and then not playing, so the second round proves that the buttons and
    // the label recover.
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        page.set_playing(playing);
        auto *play = named<QPushButton>(page, "playButton");
        EXPECT_EQ(!playing, play->isEnabled());
        EXPECT_EQ(playing ? QStringLiteral("Playing...") : QStringLiteral("Play"), play->text());
        EXPECT_EQ(!playing, named<QPushButton>(page, "browseSavesButton")->isEnabled());
        EXPECT_EQ(!playing, named<QPushButton>(page, "importCardButton")->isEnabled());
        for (const char *name : untouched) {
            EXPECT_TRUE(named<QPushButton>(page, name)->isEnabled()) << name;
        }
    }
    // The status line follows its text: any text shows it and an empty string hides it.
    page.set_status(QStringLiteral("All game files match the supported game."));
    EXPECT_FALSE(named<QLabel>(page, "readyStatus")->isHidden());
    page.set_status(QString());
    EXPECT_TRUE(named<QLabel>(page, "readyStatus")->isHidden());

    page.set_save_folder(QStringLiteral("/home/player/cards"));
    EXPECT_EQ(QStringLiteral("/home/player/cards\nThe game loads and saves here."),
              named<QLabel>(page, "saveFolderPath")->toolTip());
}

TEST_F(Pages, ShowingTheReadyPageGivesTheSixButtonsTheWidestOnesWidth) {
    // The theme goes on before the page is built, because style and font settle the size hints
    // compared below.
    kesh::launcher::Theme::apply(kesh::test::test_application(), false);
    ReadyPage page;
    // The spy is made before show(), since the measuring signal comes from within that call; the
    // count is read without running the event loop.
    QSignalSpy measured(&page, &ReadyPage::buttons_measured);
    page.resize(1100, 600);
    page.show();
    EXPECT_EQ(1, measured.count());
    const char *names[] = {"settingsButton", "modsButton",      "gameFilesButton",
                           "browseSavesButton", "openSavesButton", "importCardButton"};
    // The expected width is worked out from the buttons' own hints, so the test holds for any font
    // or platform.
    int widest = 0;
    for (const char *name : names) {
        widest = std::max(widest, named<QPushButton>(page, name)->sizeHint().width());
    }
    for (const char *name : names) {
        EXPECT_EQ(widest, named<QPushButton>(page, name)->minimumWidth()) << name;
    }
    // The page must leave room for three of these buttons in a row plus 80 pixels: with a widest
    // button of 150, at least 530. The next check ties the exact figure to the controls' minimum
    // hint plus the same 80.
    EXPECT_GE(page.minimum_width(), 3 * widest + 80);
    EXPECT_EQ(page.controls()->minimumSizeHint().width() + 80, page.minimum_width());
}

TEST_F(Pages, TheWelcomePathFieldShowsTheStartOfALongPath) {
    WelcomePage page;
    const QString path = QStringLiteral("/media/player/a rather long folder name/of discs/Selvane (disc 1).cue");
    page.set_image_path(path);
    auto *field = page.findChild<QLineEdit *>();
    EXPECT_EQ(path, field->text());
    EXPECT_EQ(path, field->toolTip());
    // Setting text leaves a line edit's cursor at the end, which scrolls a long path to its tail.
    // Position 0 keeps the start in view, and the tooltip has the whole path.
    EXPECT_EQ(0, field->cursorPosition());
    EXPECT_TRUE(field->isReadOnly());

    auto *back = named<QPushButton>(page, "welcomeBackButton");
    // The Back button starts hidden and appears when asked for.
    EXPECT_TRUE(back->isHidden());
    page.set_back_visible(true);
    EXPECT_FALSE(back->isHidden());
}
