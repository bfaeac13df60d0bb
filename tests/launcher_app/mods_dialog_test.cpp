// The mods dialog over temporary mod folders with fake choosers and desktop: ticking and moving mods
// writes "mods.ini" at once, the rows' markers and the details of each kind of mod, the seed field,
// adding, replacing and removing mods with their questions answered from a timer, and failures shown
// in the status line.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "launcher/app/dialogs/mods_dialog.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/json.h"
#include "tests/launcher_app/message_boxes.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/fake_launcher_providers.h"
#include "tests/support/faulty_files.h"
#include "tests/support/mod_home.h"

using kesh::launcher::Json;
using kesh::launcher::ModsDialog;
using kesh::test::ModFolder;
using kesh::test::named;
using kesh::test::read_message_box;
namespace fs = std::filesystem;
namespace ui_text = kesh::launcher::ui_text;

namespace {

// A dialog over a ModHome, shown, with its widgets by name.
class DialogTest : public ::testing::Test {
protected:
    // The application has to exist before any widget is made, so it comes first. The language is
    // pinned to English because the tests compare the dialog's texts with English literals.
    DialogTest() {
        kesh::test::test_application();
        ui_text::set_language(QStringLiteral("en"));
    }

    // Builds the dialog from the mod folders and the list file as they are at this moment, so a
    // test sets those up first. A second call replaces the dialog with a new one, which is how the
    // seed test sees what the last one saved.
    ModsDialog &open() {
        dialog_ = std::make_unique<ModsDialog>(home_.library(), dialogs_, desktop_);
        dialog_->show();
        // Leaving the seed field is a focus change, which needs the dialog to be the active window.
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }

    // These helpers dereference `dialog_`, so they may be called only after open(). They look the
    // widget up again on each call, so they keep working after a second open() has replaced the
    // dialog.
    QListWidget *list() { return named<QListWidget>(*dialog_, "modList"); }
    QPushButton *push(const char *name) { return named<QPushButton>(*dialog_, name); }
    QString details() { return named<QLabel>(*dialog_, "modDetails")->text(); }
    QLabel *status() { return named<QLabel>(*dialog_, "modsStatus"); }
    QLineEdit *seed() { return named<QLineEdit>(*dialog_, "modSeed"); }
    QWidget *seed_row() { return named<QWidget>(*dialog_, "modSeedRow"); }
    // What the status line says, empty while it is hidden.
    QString status_text() { return status()->isVisible() ? status()->text() : QString(); }

    // The rows as the list shows them, checked ones with "[x] ", one a line.
    QString rows() {
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i) {
            const QListWidgetItem *item = list()->item(i);
            lines << (item->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item->text();
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Space on a row, as the user ticks its box from the keyboard.
    void tick(int row) {
        // The key acts on the list's current row, so the row is selected first and stays selected
        // afterwards. Space toggles the box, so a second tick() of the same row unticks it, and a
        // row that isn't checkable keeps its state.
        list()->setCurrentRow(row);
        QTest::keyClick(list(), Qt::Key_Space);
    }

    // Types the text over the field's text and leaves the field for the list.
    void enter_seed(const QString &text) {
        // The old text is removed by a key press of its own, so that typing an empty string leaves
        // an empty field instead of the previous seed. Key events also pass through the field's
        // input limits, which setText() would not apply in full.
        seed()->setFocus();
        seed()->selectAll();
        QTest::keyClick(seed(), Qt::Key_Backspace);
        QTest::keyClicks(seed(), text);
        // Moving the focus to the list is what makes the dialog take the typed seed, so without
        // this line the list file would not change.
        list()->setFocus();
    }

    // `dialog_` comes last so that it is destroyed first, while the home, the file dialogs and the
    // desktop it was built over still exist.
    kesh::test::ModHome home_;
    kesh::test::FakeFileDialogs dialogs_;
    kesh::test::FakeDesktop desktop_;
    std::unique_ptr<ModsDialog> dialog_;
};

TEST_F(DialogTest, WithNoModsTheListIsEmptyAndNothingCanBeDoneToARow) {
    open();
    EXPECT_EQ(0, list()->count());
    // Qt gives -1 when no row is current. The row buttons checked next have nothing to act on
    // then, while adding a mod needs no row and stays possible.
    EXPECT_EQ(-1, list()->currentRow());
    for (const char *name : {"removeModButton", "moveModUpButton", "moveModDownButton"}) {
        EXPECT_FALSE(push(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(push("addModButton")->isEnabled());
    EXPECT_TRUE(details().isEmpty());
    EXPECT_FALSE(seed_row()->isVisible());
    EXPECT_FALSE(status()->isVisible());
    // The label is found by its text, not by an object name. The flag starts false, so the test
    // fails both when the label is hidden and when no label has that text.
    bool empty_shown = false;
    for (const QLabel *label : dialog_->findChildren<QLabel *>()) {
        if (label->text() == QString(ui_text::mods_empty)) empty_shown = label->isVisible();
    }
    EXPECT_TRUE(empty_shown);

    QTest::mouseClick(push("openModsFolderButton"), Qt::LeftButton);
    EXPECT_TRUE(fs::is_directory(home_.user())) << "made so there is something to open";
    EXPECT_EQ(QStringList{QString::fromStdString(home_.user().string())}, desktop_.folders);
}

TEST_F(DialogTest, TickingAndMovingWriteTheListAtOnceAndTheMovedModStaysSelected) {
    // The list file names c.mod alone, so it comes first and the two unlisted mods follow in order
    // of id, unticked. Its "off=" line adds the marker but leaves the box ticked.
    for (const char *id : {"a.mod", "b.mod", "c.mod"}) home_.add_user(ModFolder(id).set("name", Json(id)));
    home_.write_list("c.mod\noff=c.mod\nseed=5\n");
    open();
    EXPECT_EQ("[x] c.mod  1.0.0  (off in the game's menu)\n[ ] a.mod  1.0.0\n[ ] b.mod  1.0.0", rows());
    EXPECT_EQ(0, list()->currentRow()) << "the first row is selected";

    // The steps run in order on one dialog, each starting from the rows and the selection the step
    // before left. `list` is the whole file expected afterwards, and `selected` is the current
    // row. Reordering or dropping a step changes what the later ones should expect.
    const struct {
        const char *name;
        std::function<void()> act;
        const char *list;
        int selected;
    } steps[] = {
        {"tick a.mod", [&] { tick(1); }, "c.mod\na.mod\noff=c.mod\nseed=5\n", 1},
        {"a.mod up", [&] { QTest::mouseClick(push("moveModUpButton"), Qt::LeftButton); },
         "a.mod\nc.mod\noff=c.mod\nseed=5\n", 0},
        {"the first row up does nothing", [&] { QTest::mouseClick(push("moveModUpButton"), Qt::LeftButton); },
         "a.mod\nc.mod\noff=c.mod\nseed=5\n", 0},
        {"a.mod down twice",
         [&] {
             // The rows go from a, c, b to c, a, b and then to c, b, a. The second move passes
             // b.mod, which is off and so not in the file, which is why the expected file lists
             // c.mod and a.mod next to each other although a.mod is now on row 2.
             QTest::mouseClick(push("moveModDownButton"), Qt::LeftButton);
             QTest::mouseClick(push("moveModDownButton"), Qt::LeftButton);
         },
         "c.mod\na.mod\noff=c.mod\nseed=5\n", 2},
        {"the last row down does nothing", [&] { QTest::mouseClick(push("moveModDownButton"), Qt::LeftButton); },
         "c.mod\na.mod\noff=c.mod\nseed=5\n", 2},
        {"untick c.mod, off in the game", [&] { tick(0); }, "a.mod\nseed=5\n", 0},
        {"tick c.mod again: no longer off", [&] { tick(0); }, "c.mod\na.mod\nseed=5\n", 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(step.list, home_.list());
        EXPECT_EQ(step.selected, list()->currentRow());
        // There are three rows, 0 to 2, so a mod can move up from rows 1 and 2 and down from rows
        // 0 and 1. This is also why the clicks at either end do nothing: the button is disabled
        // there.
        EXPECT_EQ(step.selected > 0, push("moveModUpButton")->isEnabled());
        EXPECT_EQ(step.selected < 2, push("moveModDownButton")->isEnabled());
    }
    EXPECT_EQ("[x] c.mod  1.0.0\n[ ] b.mod  1.0.0\n[x] a.mod  1.0.0", rows()) << "a.mod, moved down while on";
}

TEST_F(DialogTest, EachRowsMarkerAndDetailsSayWhatTheGameWillDoWithIt) {
    // The name, author and description hold HTML characters. The list row shows them as they are,
    // while the details are rich text and must show them escaped, so "Full <Mod>" is expected as
    // "Full &lt;Mod&gt;" there. It asks to load after late.mod but is listed above it, which
    // brings up the note about the order.
    home_.add_user(ModFolder("full.mod")
                       .set("name", Json("Full <Mod>"))
                       .set("version", Json("2.1.0"))
                       .set("author", Json("Mira & Co"))
                       .set("description", Json("Does a <b>lot</b>."))
                       .set("in_game_toggle", Json(true))
                       .switches({"always_run", "skip_movies"})
                       .set("load_after", Json(Json::Array{Json("late.mod")}))
                       .script("main.lua"));
    // It sets skip_movies as full.mod does and stands lower in the list, so its value wins. Each
    // of the two mods' details tells its own side of that.
    home_.add_user(ModFolder("late.mod").set("name", Json("Late")).switches({"skip_movies"}));
    // The mod it requires is not among those added here, so the row stays ticked but is marked as
    // one that won't run.
    home_.add_user(ModFolder("needy.mod").set("name", Json("Needy")).relation("requires", "gone.mod"));
    // This API number is above the 6 that the dialog reports for the program, so the mod is
    // refused outright: its row is unticked and shows no version, although the list file names it.
    home_.add_user(ModFolder("old.mod").set("api", Json(9)));
    // It is missing from the list file, so it comes after the listed mods, unticked. As an example
    // mod it can be switched but not removed, which the last case below checks.
    home_.add_example(ModFolder("sample.mod").set("name", Json("Sample")));
    home_.add_user(ModFolder("shy.mod").set("name", Json("Shy")));
    home_.write_list("full.mod\nlate.mod\nneedy.mod\nold.mod\nshy.mod\noff=shy.mod\n");
    open();
    EXPECT_EQ(
        "[x] Full <Mod>  2.1.0\n[x] Late  1.0.0\n[x] Needy  1.0.0  (won't run)\n[ ] old.mod\n"
        "[x] Shy  1.0.0  (off in the game's menu)\n[ ] Sample  1.0.0",
        rows());

    // A refused row is greyed by its text colour and loses its check box, but it is not disabled
    // as an item: it must stay selectable, or the user could not read in the details why it was
    // refused.
    const QColor disabled_text = list()->palette().color(QPalette::Disabled, QPalette::Text);
    const QListWidgetItem *refused = list()->item(3);
    EXPECT_FALSE(refused->flags() & Qt::ItemIsUserCheckable) << "its box cannot be ticked";
    EXPECT_TRUE(refused->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(disabled_text, refused->foreground().color());
    tick(3);
    EXPECT_EQ(Qt::Unchecked, refused->checkState());
    EXPECT_NE(std::string::npos, home_.list().find("old.mod\n")) << "a refused mod keeps its line";

    // The row numbers follow the order checked above: the five mods of the list file on rows 0 to
    // 4, then the example mod on row 5. Selecting a row is enough to fill the details and to set
    // the Remove button.
    const struct {
        int row;
        QString details;
        bool removable;
    } cases[] = {
        {0,
         "<b>Full &lt;Mod&gt;</b> 2.1.0, by Mira &amp; Co<br>Does a &lt;b&gt;lot&lt;/b&gt;.<br>"
         "Note: it should be below late.mod in the list.<br>"
         "It changes how the game plays, so it keeps its own saves.<br>"
         "While it's on, you can also turn it off and on in the game's menu (F1), under Mods.<br>"
         "It sets: always_run, skip_movies.<br>A mod lower in the list overrides its skip_movies.",
         true},
        {1, "<b>Late</b> 1.0.0<br>It sets: skip_movies.<br>It overrides full.mod, higher in the list.", true},
        {2, "<b>Needy</b> 1.0.0<br>It won't run: it needs gone.mod, which isn't on.", true},
        {3, "<b>old.mod</b><br>The game won't load it: it needs mod API 9, and this kesh-native has 6. It needs a "
            "newer kesh-native.",
         true},
        {4,
         "<b>Shy</b> 1.0.0<br><b>It's turned off in the game's menu (F1), under Mods, so it does nothing for now. "
         "Turn it back on there.</b>",
         true},
        {5, "<b>Sample</b> 1.0.0<br>It comes with kesh-native as an example, so you can turn it on and off but not "
            "remove it.",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        list()->setCurrentRow(c.row);
        EXPECT_EQ(c.details, details());
        EXPECT_EQ(c.removable, push("removeModButton")->isEnabled());
    }
}

TEST_F(DialogTest, SwitchingOnAnIncompatibleModMarksBothRowsAndNamesTheOther) {
    // The clash is declared on one side only, yet both rows must be marked and each must name the
    // other.
    home_.add_user(ModFolder("a.mod").set("name", Json("A")).relation("incompatible", "b.mod"));
    home_.add_user(ModFolder("b.mod").set("name", Json("B")));
    home_.write_list("a.mod\n");
    open();
    EXPECT_EQ("[x] A  1.0.0\n[ ] B  1.0.0", rows());
    tick(1);
    EXPECT_EQ("a.mod\nb.mod\n", home_.list()) << "a clash is saved too; Play refuses it";
    EXPECT_EQ("[x] A  1.0.0  (can't be on with another mod)\n[x] B  1.0.0  (can't be on with another mod)", rows());
    // The message names the other mod by its id, not by its display name, so it says "a.mod" and
    // not "A". Ticking b.mod left its row selected, so its details are read first, before row 0 is
    // selected.
    const QString clash = QStringLiteral("<b>It can't be on with %1. Turn one of them off; Play waits until you do.</b>");
    EXPECT_TRUE(details().contains(clash.arg("a.mod"))) << details().toStdString();
    list()->setCurrentRow(0);
    EXPECT_TRUE(details().contains(clash.arg("b.mod"))) << details().toStdString();
}

TEST_F(DialogTest, TheSeedIsShownForAModThatWantsOneAndSavedWhenLeftOrOnClosing) {
    home_.add_user(ModFolder("plain.mod"));
    home_.add_user(ModFolder("seeded.mod").set("seed", Json(true)));
    // The "#" line shows whether the file has been written: the dialog writes the list without it,
    // so it disappears at the first save, here when seeded.mod is ticked.
    home_.write_list("plain.mod\n# kept until the list is written\nseed=7\n");
    open();
    EXPECT_FALSE(seed_row()->isVisible()) << "no mod that is on wants one";
    EXPECT_EQ("7", seed()->text());
    tick(1);
    EXPECT_TRUE(seed_row()->isVisible());
    EXPECT_EQ("plain.mod\nseeded.mod\nseed=7\n", home_.list());
    // Puts a note back behind the open dialog's back, so the cases below can tell a file that was
    // left alone from one that was written again with the same seed.
    home_.write_list("plain.mod\nseeded.mod\n# a note\nseed=7\n");

    const struct {
        const char *typed;
        const char *list;
        const char *status;
    } cases[] = {
        {"7", "plain.mod\nseeded.mod\n# a note\nseed=7\n", ""},  // the same seed writes nothing
        {"4294967296", "plain.mod\nseeded.mod\n# a note\nseed=7\n", "A seed is a whole number from 0 to 4294967295."},
        {"4294967295", "plain.mod\nseeded.mod\nseed=4294967295\n", ""},
        {"", "plain.mod\nseeded.mod\n", ""},
        {"0012", "plain.mod\nseeded.mod\nseed=12\n", ""},
    };
    // The cases build on each other. 4294967296 is one above the largest seed, so it is reported
    // and the file keeps its note and seed=7. 4294967295 is accepted, which clears the message and
    // loses the note. An empty field drops the seed line, and "0012" is saved as 12 while the
    // field keeps its zeros.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        enter_seed(QString::fromLatin1(c.typed));
        EXPECT_EQ(c.list, home_.list());
        EXPECT_EQ(QString::fromLatin1(c.status), status_text()) << seed()->text().toStdString();
    }
    // The field still holds "0012" from the last case. The letter, the dash and the space are
    // refused, then 3 to 8 bring the text to ten characters, so the final 9 and 0 no longer fit.
    QTest::keyClicks(seed(), "x-3 4567890");
    EXPECT_EQ("0012345678", seed()->text()) << "only digits, at most ten";

    // The focus is on the list by now and setText() does not move it, so the save can't come from
    // leaving the field. It has to come from closing the dialog.
    seed()->setText(QStringLiteral("99"));
    dialog_->reject();
    EXPECT_EQ("plain.mod\nseeded.mod\nseed=99\n", home_.list()) << "closing saves the field";
    open();
    // Ten digits fit the field but exceed the largest seed. Closing can't keep the dialog open
    // over it, so the value is dropped and the 99 saved before remains.
    seed()->setText(QStringLiteral("9999999999"));
    dialog_->done(QDialog::Accepted);
    EXPECT_FALSE(dialog_->isVisible()) << "it closes anyway";
    EXPECT_EQ("plain.mod\nseeded.mod\nseed=99\n", home_.list()) << "and the previous seed stays";
}

TEST_F(DialogTest, AddingCopiesTheChosenModAndAsksBeforeReplacingAnInstalledOne) {
    home_.add_user(ModFolder("a.mod").file("old.txt", "old"));
    home_.write_list("a.mod\n");
    const fs::path fresh = ModFolder("b.mod").set("name", Json("Fresh")).write(home_.outside());
    // The folder is called "download" while its manifest says a.mod. The mod must be matched and
    // installed by its id, so this counts as a replacement of the installed a.mod.
    const fs::path again = ModFolder("a.mod").file("new.txt", "new").folder_name("download").write(home_.outside());
    const fs::path bad = ModFolder("Bad_Id").write(home_.outside());
    const auto to_text = [](const fs::path &p) { return QString::fromStdString(p.string()); };
    // Each click on the Add button takes the next answer: an empty path for a cancelled chooser,
    // the new mod, the replacement twice, for No and then for Yes, and last the one with the
    // invalid id. The clicks below must keep this order.
    dialogs_.answers = {QString(), to_text(fresh), to_text(again), to_text(again), to_text(bad)};
    open();

    QTest::mouseClick(push("addModButton"), Qt::LeftButton);
    EXPECT_EQ(QStringList{QString(ui_text::mod_dialog_title)}, dialogs_.titles);
    EXPECT_EQ(1, list()->count()) << "cancelled";

    QTest::mouseClick(push("addModButton"), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(home_.user() / "b.mod" / "mod.json"));
    EXPECT_EQ("Fresh", list()->currentItem()->text().section("  ", 0, 0)) << "the new mod is selected";
    EXPECT_EQ(Qt::Unchecked, list()->currentItem()->checkState()) << "and off";
    EXPECT_EQ("a.mod\n", home_.list());

    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        // Selects the other mod first, so that finding row 0 selected after the loop proves that
        // the replacement selected it.
        list()->setCurrentRow(1);
        read_message_box([&] { QTest::mouseClick(push("addModButton"), Qt::LeftButton); },
                         [](QMessageBox &box) {
                             EXPECT_EQ("Replace a.mod?", box.windowTitle());
                             EXPECT_EQ(QString(ui_text::mod_replace_body), box.text());
                         },
                         answer);
        // After Yes the old file must be gone as well as the new one present: the folder is
        // replaced, not merged with the copy. After No the old folder is untouched.
        EXPECT_EQ(answer == QMessageBox::No, fs::exists(home_.user() / "a.mod" / "old.txt"));
        EXPECT_EQ(answer == QMessageBox::Yes, fs::exists(home_.user() / "a.mod" / "new.txt"));
    }
    EXPECT_EQ(0, list()->currentRow()) << "the replaced mod is selected, in its place";
    EXPECT_EQ(Qt::Checked, list()->item(0)->checkState()) << "and still on";
    EXPECT_EQ("a.mod\n", home_.list());
    EXPECT_FALSE(status()->isVisible());

    QTest::mouseClick(push("addModButton"), Qt::LeftButton);
    EXPECT_EQ("That mod couldn't be added: its mod.json has no valid id (lowercase letters, digits, dashes and dots, "
              "like author.mod-name).",
              status_text());
    EXPECT_EQ(2, list()->count());
}

TEST_F(DialogTest, RemovingAsksFirstThenDeletesTheFolderAndItsLine) {
    home_.add_user(ModFolder("a.mod").set("name", Json("Alpha")));
    home_.add_user(ModFolder("b.mod"));
    home_.add_example(ModFolder("e.mod"));
    home_.write_list("b.mod\na.mod\ne.mod\n");
    open();
    list()->setCurrentRow(2);
    EXPECT_FALSE(push("removeModButton")->isEnabled()) << "an example mod";

    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        // The rows are b.mod, a.mod and e.mod, so row 1 is the mod named Alpha. No comes first
        // because the folder must still be there for the second round.
        list()->setCurrentRow(1);
        read_message_box([&] { QTest::mouseClick(push("removeModButton"), Qt::LeftButton); },
                         [](QMessageBox &box) {
                             EXPECT_EQ("Remove Alpha?", box.windowTitle());
                             EXPECT_EQ(QString(ui_text::mod_remove_body), box.text());
                         },
                         answer);
        EXPECT_EQ(answer == QMessageBox::No, fs::exists(home_.user() / "a.mod"));
    }
    EXPECT_EQ("b.mod\ne.mod\n", home_.list());
    EXPECT_EQ(2, list()->count());
    // The selection falls on b.mod, and the failing removal below relies on that, since it clicks
    // Remove without selecting a row.
    EXPECT_EQ(0, list()->currentRow());

    kesh::test::FaultyFiles files;
    // The fault applies while `files` is alive and hits just the folder named b.mod. The question
    // is still answered with Yes, so the failure comes from the deletion itself.
    files.fail_remove = [](const fs::path &p) { return p.filename() == "b.mod"; };
    read_message_box([&] { QTest::mouseClick(push("removeModButton"), Qt::LeftButton); }, [](QMessageBox &) {},
                     QMessageBox::Yes);
    // The reason is the system's own error text, which differs between platforms, so the expected
    // message is put together from the same error code.
    EXPECT_EQ("That mod couldn't be removed: b.mod couldn't be removed: " +
                  QString::fromStdString(kesh::test::FaultyFiles::io_error().message()) + ".",
              status_text());
    EXPECT_EQ(2, list()->count()) << "the list stays as it was";
}

TEST_F(DialogTest, AListThatCannotBeWrittenSaysSoUntilASaveWorks) {
    home_.add_user(ModFolder("a.mod"));
    home_.add_user(ModFolder("b.mod"));
    open();
    {
        // The fault is limited to this block, so the tick after it can be saved. No list file
        // exists beforehand, and the failed save must not leave one.
        kesh::test::FaultyFiles files;
        files.read_only.insert(home_.user());
        tick(0);
        EXPECT_TRUE(status_text().startsWith("Which mods are on couldn't be saved: cannot write")) << status_text().toStdString();
        EXPECT_FALSE(fs::exists(home_.list_file()));
    }
    // The failed save left a.mod ticked in the dialog, so this save writes both mods and not just
    // the one ticked now. It also clears the message.
    tick(1);
    EXPECT_EQ("a.mod\nb.mod\n", home_.list()) << "the list as it is shown";
    EXPECT_EQ("", status_text());
}

}  // namespace
