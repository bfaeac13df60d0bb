// The Ready page's save buttons: choosing a save folder (accepted only when the game could use it),
// opening it, and importing saves from an emulator's memory card through the import dialog.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "launcher/app/dialogs/card_import_dialog.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/ready_scene.h"
#include "tests/launcher_app/message_boxes.h"
#include "tests/launcher_app/shown_problem.h"
#include "tests/support/faulty_files.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/save_file.h"
#include "tests/support/save_root.h"

namespace {

namespace fs = std::filesystem;
namespace ui_text = kesh::launcher::ui_text;
using kesh::launcher::AppPaths;
using kesh::launcher::CardImportDialog;
using kesh::test::Bytes;
using kesh::test::CardImage;
using kesh::test::InstallScene;
using kesh::test::default_save_root;
using kesh::test::start_ready;
using kesh::test::named;
using kesh::test::SaveFile;
using kesh::test::shelf;
using kesh::test::Shown;
using kesh::test::utf8;

// The NTSC-J edition's card names; the NTSC-U one's; one no edition claims.
const std::string kNew = "BISLPS-03382GAME00";
// In the large import test this save lies in the slot with the same bytes, kOther lies there with
// different bytes, and kDamaged carries a wrong checksum.
const std::string kSame = "BISLPS-03382GAME01";
const std::string kOther = "BISLPS-03382GAME02";
const std::string kDamaged = "BISLPS-03382GAME03";
const std::string kUs = "BASLUS-04417GAME00";
// Neither edition claims this name, so the dialog leaves the save out, and a card holding nothing
// else opens no dialog.
const std::string kUnclaimed = "BESCES-00000GAME";

// Gives an empty string when no folder is stored for the edition, so a comparison with a path
// fails plainly instead of reading past the end of the map.
std::string stored_root(const InstallScene &scene) {
    const auto settings = scene.saved();
    const auto found = settings.save_roots.find("jp");
    return found != settings.save_roots.end() ? found->second.string() : std::string();
}

// The answer has to be queued before the click, because the fake chooser takes it while the click
// is being handled.
void choose_saves(InstallScene &scene, const fs::path &folder) {
    scene.home.fakes.dialogs->answers << AppPaths::to_text(folder);
    scene.click("browseSavesButton");
}

// A refused folder must change nothing: the problem page gives the reason, the stored folder is
// still the earlier one, and the second button leads back to Ready, from where the next row
// starts.
TEST(SavesFlow, AChosenFolderIsKeptOnlyWhenTheGameCouldUseIt) {
    InstallScene scene;
    const fs::path kept = scene.home.root() / "kept";
    fs::create_directories(kept / "slot0");
    // Set before start_ready(), because the window is started there and has to find this folder in
    // its settings.
    scene.settings.save_roots["jp"] = kept;
    start_ready(scene);

    const fs::path read_only = scene.home.root() / "locked";
    // The folder on disk is an ordinary writable one. FaultyFiles makes it count as read-only, so
    // the case does not depend on permissions or on the user who runs the test.
    fs::create_directories(read_only);
    // Just a path: the folder is not created, which is what the second row needs.
    const fs::path gone = scene.home.root() / "gone";
    const std::string after = "\n\nYour previous save folder is still selected.";
    const struct {
        const char *name;
        fs::path folder;
        std::string body;
    } cases[] = {
        {"a read-only folder", read_only, "It is read-only, so the game could not save there." + after},
        {"a folder that is not there", gone, "the folder is not available" + after},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::FaultyFiles faults;
        faults.read_only = {read_only};
        choose_saves(scene, c.folder);
        ASSERT_EQ(InstallScene::Page::Problem, scene.page());
        const Shown shown(*scene.window);
        EXPECT_EQ(utf8(ui_text::save_problem_title), utf8(shown.title));
        EXPECT_EQ(c.body, utf8(shown.body));
        EXPECT_EQ(c.folder.string(), utf8(shown.details));
        EXPECT_EQ(utf8(ui_text::choose_folder), utf8(shown.primary));
        EXPECT_EQ(utf8(ui_text::back), utf8(shown.secondary));
        // Compared with the saved settings rather than the page, so a choice that was stored first
        // and refused afterwards would be noticed.
        EXPECT_EQ(kept.string(), stored_root(scene));
        scene.click("problemSecondaryButton");
        EXPECT_EQ(InstallScene::Page::Ready, scene.page());
    }
}

// Choosing "cards/slot1" must not store that path. The page offers "cards", and the first button
// accepts it without opening the chooser again.
TEST(SavesFlow, ASlotFolderOffersItsParent) {
    InstallScene scene;
    start_ready(scene);
    const fs::path parent = scene.home.root() / "cards";
    fs::create_directories(parent / "slot0");
    fs::create_directories(parent / "slot1");
    choose_saves(scene, parent / "slot1");
    ASSERT_EQ(InstallScene::Page::Problem, scene.page());
    const Shown shown(*scene.window);
    EXPECT_EQ(utf8(ui_text::save_slot_title), utf8(shown.title));
    EXPECT_EQ("You selected a slot folder. Use its parent folder instead?\n" + parent.string(), utf8(shown.body));
    EXPECT_EQ(utf8(ui_text::save_folder_label), utf8(shown.primary));
    scene.click("problemPrimaryButton");
    EXPECT_EQ(InstallScene::Page::Ready, scene.page());
    EXPECT_EQ(parent.string(), stored_root(scene));
    // The page has to show the new folder at once, not just store it.
    EXPECT_EQ(parent.string(), utf8(named<QLabel>(*scene.window, "saveFolderPath")->text()));
}

TEST(SavesFlow, WhileTheGameRunsTheSaveFolderStaysAndNoCardIsImported) {
    InstallScene scene;
    start_ready(scene);
    // Switched on after the window has reached Ready, so the buttons are tried on a page that was
    // built while no game ran.
    scene.home.fakes.processes->child_running = true;
    scene.click("browseSavesButton");
    EXPECT_EQ(utf8(ui_text::busy_body), utf8(scene.window->banner()));
    scene.click("importCardButton");
    // The list covers both clicks: neither the folder chooser nor the card chooser may have
    // opened.
    EXPECT_TRUE(scene.home.fakes.dialogs->titles.isEmpty()) << "no chooser opens";
    // The scene is taken down with no game reported as running.
    scene.home.fakes.processes->child_running = false;
}

// The default folder may be created on demand, with both of its slots. A chosen folder that has
// gone, perhaps with its drive, must not be replaced by a new empty one.
TEST(SavesFlow, OpeningMakesOnlyTheDefaultFolder) {
    const struct {
        const char *name;
        bool chosen;
        bool made;
    } cases[] = {
        {"the default folder", false, true},
        {"a chosen folder that is gone", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        // The default path comes from the scene's own home, so each row needs a new scene and
        // finds nothing made by the row before.
        const fs::path root = c.chosen ? scene.home.root() / "gone" : default_save_root(scene);
        if (c.chosen) {
            scene.settings.save_roots["jp"] = root;
        }
        start_ready(scene);
        scene.click("openSavesButton");
        // The desktop is asked once, with the same path in both rows, even when the folder does
        // not exist.
        EXPECT_EQ(QStringList{AppPaths::to_text(root)}, scene.home.fakes.desktop->folders);
        EXPECT_EQ(c.made, fs::is_directory(root / "slot0") && fs::is_directory(root / "slot1"));
        // The check before it is also satisfied by a root that has one slot or none. This one
        // makes sure that the missing folder itself was not created.
        EXPECT_EQ(c.made, fs::exists(root));
    }
}

TEST(SavesFlow, ADesktopThatCannotOpenFoldersShowsThePath) {
    InstallScene scene;
    start_ready(scene);
    scene.home.fakes.desktop->opens_folders = false;
    // The first callable makes the box appear and the second reads it while it is open. The text
    // has to contain the path, so that the player can still find the folder by hand.
    kesh::test::read_message_box([&] { scene.click("openSavesButton"); },
                                 [&](QMessageBox &box) {
                                     EXPECT_EQ(QString(ui_text::open_folder_failed_body)
                                                   .arg(AppPaths::to_text(default_save_root(scene))),
                                               box.text());
                                 });
}

// A card and the save folder it is imported into, through the Ready page's button.
class CardScene {
public:
    CardScene() { start_ready(scene); }

    fs::path card_file() const { return scene.home.root() / "card.mcr"; }
    // Only names the folder. A test that needs a save there before the import writes it itself.
    fs::path slot0() const { return default_save_root(scene) / "slot0"; }

    // Opens the import with the card and runs `inside` while the dialog is open (it closes it, or it
    // is cancelled afterwards).
    void import(const std::function<void(CardImportDialog &)> &inside) {
        bool seen = false;
        // Queued before the click, because the dialog runs an event loop of its own and
        // pick_card() returns only once it is closed. The timer fires inside that loop, while the
        // locals it refers to still exist.
        QTimer::singleShot(0, [&] {
            // The cast gives null when no modal window is open or when it is of another kind. The
            // assertion then leaves just this lambda, `seen` stays false, and the check after
            // pick_card() reports it too.
            auto *dialog = qobject_cast<CardImportDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog) << "no import dialog is open";
            seen = true;
            inside(*dialog);
            // The import button may have closed the dialog already. If it is still open it has to
            // be closed here, or pick_card() would not return.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        pick_card();
        EXPECT_TRUE(seen);
    }
    // Separate from import() for the cards that lead to a message box instead of the dialog.
    void pick_card() {
        scene.home.fakes.dialogs->answers << AppPaths::to_text(card_file());
        scene.click("importCardButton");
    }

    InstallScene scene;
};

// "name|edition|status|check" for each row: the check is "on", "off" or "-" when the row cannot be
// chosen.
QStringList rows(const CardImportDialog &dialog) {
    const auto *list = named<QTreeWidget>(dialog, "cardSaveList");
    QStringList shown;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        // The flag decides, not the check state: a row the player cannot tick reads "-" whatever
        // state it holds.
        const bool choosable = item->flags() & Qt::ItemIsUserCheckable;
        const QString check = !choosable ? QStringLiteral("-")
                              : item->checkState(0) == Qt::Checked ? QStringLiteral("on")
                                                                   : QStringLiteral("off");
        // A new save in the NTSC-J edition reads "BISLPS-03382GAME00|NTSC-J|", then the ready
        // text, then "|on".
        shown << item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" + check;
    }
    return shown;
}

// One card carries a save for each outcome. New ones start ticked, a conflict starts unticked
// until replacing is allowed, and identical, damaged and other-edition saves cannot be ticked.
// After the import the new and the replaced save are in the slot, and the player's earlier file is
// in the backups.
TEST(SavesFlow, ACardShowsWhatEachSaveWouldDoAndImportsTheChosenOnesWithABackup) {
    CardScene card;
    const Bytes same = SaveFile(2).bytes();
    const Bytes theirs = SaveFile(3).bytes();
    const Bytes ours = SaveFile(4).bytes();
    CardImage()
        .file(kNew, {0, 1}, SaveFile(1).bytes())
        .file(kSame, {2, 3}, same)
        .file(kOther, {4, 5}, theirs)
        .file(kDamaged, {6, 7}, SaveFile(5).checksum(0).bytes())
        .file(kUs, {8, 9}, SaveFile(6).bytes())
        .file(kUnclaimed, {10, 11}, SaveFile(7).bytes())
        .write(card.card_file());
    kesh::test::write_file(card.slot0() / kSame, same);
    // The same name with other bytes makes the conflict; these are the bytes the backup has to
    // hold later.
    kesh::test::write_file(card.slot0() / kOther, ours);
    // The second slot exists but is empty, so nothing on the card can be identical to or in
    // conflict with a save there.
    fs::create_directories(default_save_root(card.scene) / "slot1");

    card.import([&](CardImportDialog &dialog) {
        EXPECT_EQ(5, dialog.save_count()) << "the save no edition claims is not listed";
        const QString ready = ui_text::card_status_ready, identical = ui_text::card_status_identical,
                      conflict = ui_text::card_status_conflict, damaged = ui_text::card_status_corrupt,
                      other = ui_text::card_status_other_region;
        const QStringList before = {
            QString::fromStdString(kNew) + "|NTSC-J|" + ready + "|on",
            QString::fromStdString(kSame) + "|NTSC-J|" + identical + "|-",
            QString::fromStdString(kOther) + "|NTSC-J|" + conflict + "|off",
            QString::fromStdString(kDamaged) + "|NTSC-J|" + damaged + "|-",
            QString::fromStdString(kUs) + "|NTSC-U|" + other + "|-",
        };
        EXPECT_EQ(utf8(before.join('\n')), utf8(rows(dialog).join('\n')));
        auto *replace = named<QCheckBox>(dialog, "cardReplaceBox");
        // isHidden() asks whether the box itself was hidden, not whether it can be seen on the
        // screen. The box is offered because there is a conflict.
        EXPECT_FALSE(replace->isHidden());
        replace->setChecked(true);
        // Row 2 is kOther, and section 3 is the last field, its check. Allowing replacement ticks
        // the conflicting row without a click on it.
        EXPECT_EQ("on", rows(dialog)[2].section('|', 3).toStdString());

        // The second card's slot holds none of them.
        named<QComboBox>(dialog, "cardSlotChoice")->setCurrentIndex(1);
        // Statuses depend on the slot: the save that was identical in the first slot is new in the
        // second, so it becomes ready and ticked.
        EXPECT_EQ(utf8(QString::fromStdString(kSame) + "|NTSC-J|" + ready + "|on"), utf8(rows(dialog)[1]));
        EXPECT_TRUE(replace->isHidden());
        // Goes back to the first slot before importing. The conflicting save is replaced below, so
        // the permission given earlier has to survive the change of slot and back.
        named<QComboBox>(dialog, "cardSlotChoice")->setCurrentIndex(0);

        named<QPushButton>(dialog, "cardImportButton")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(SaveFile(1).bytes(), kesh::test::read_file(card.slot0() / kNew));
    EXPECT_EQ(theirs, kesh::test::read_file(card.slot0() / kOther));
    bool backed_up = false;
    // The folders between "backups" and the save are not fixed here, so the whole tree is
    // searched. If there is no "backups" folder the iterator throws, and the test fails.
    for (const auto &entry : fs::recursive_directory_iterator(default_save_root(card.scene) / "backups")) {
        if (entry.path().filename() == kOther) {
            // The name alone is not enough: the copy has to lie in a folder called "slot0" and
            // hold the old bytes, not those from the card.
            backed_up = entry.path().parent_path().filename() == "slot0" && kesh::test::read_file(entry.path()) == ours;
        }
    }
    EXPECT_TRUE(backed_up) << "the replaced save is kept in the backups";
    const QString status = card.scene.window->findChild<kesh::launcher::ReadyPage *>()->status();
    // The two are kNew and kOther. The identical save is not counted, since it could not be
    // ticked.
    EXPECT_EQ("Imported 2 save(s) into:\n" + default_save_root(card.scene).string(), utf8(status));
    EXPECT_EQ(default_save_root(card.scene).string(), stored_root(card.scene)) << "the first import keeps the root";
}

TEST(SavesFlow, ImportingNothingSaysSo) {
    CardScene card;
    CardImage().file(kNew, {0, 1}, SaveFile(1).bytes()).write(card.card_file());
    card.import([](CardImportDialog &dialog) {
        auto *list = named<QTreeWidget>(dialog, "cardSaveList");
        // A new save starts ticked, so it has to be unticked to leave nothing chosen.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        auto *import = named<QPushButton>(dialog, "cardImportButton");
        // The button stays usable with nothing ticked; pressing it is what brings up the message.
        EXPECT_TRUE(import->isEnabled());
        import->click();
    });
    EXPECT_EQ(utf8(ui_text::card_nothing),
              utf8(card.scene.window->findChild<kesh::launcher::ReadyPage *>()->status()));
    EXPECT_FALSE(fs::exists(card.slot0() / kNew));
}

// Both cards end in a message box, but of different kinds: a file that cannot be read is a
// warning, while a readable card without a save for either edition is plain information.
TEST(SavesFlow, CardsWithoutUsableSavesOpenNoDialog) {
    const struct {
        const char *name;
        std::function<void(const fs::path &)> write;
        QMessageBox::Icon icon;
        // Points at the ui_text entry, which is turned into a string when the box is compared.
        const ui_text::Text *title;
        std::string message;
    } cases[] = {
        {"a DexDrive image",
         [](const fs::path &path) {
             Bytes image = kesh::test::wrapper_head(kesh::test::CardWrapper::DexDrive);
             // The head is extended to 3904 bytes plus the size of a whole card, and no save is
             // written behind it, so the message has to come from recognizing the wrapper.
             image.resize(3904 + CardImage::card_bytes);
             kesh::test::write_file(path, image);
         },
         QMessageBox::Warning, &ui_text::card_unsupported_title,
         "The file's saves could not be read: this is a DexDrive (.gme) card, which is not supported yet."},
        {"a card of other games' saves",
         [](const fs::path &path) { CardImage().file(kUnclaimed, {0, 1}, SaveFile(1).bytes()).write(path); },
         QMessageBox::Information, &ui_text::card_import_title, utf8(ui_text::card_no_saves)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CardScene card;
        c.write(card.card_file());
        // Uses pick_card() rather than import(), which would fail for want of a dialog. The box is
        // read while the click is still being handled.
        kesh::test::read_message_box([&] { card.pick_card(); },
                                     [&](QMessageBox &box) {
                                         EXPECT_EQ(c.icon, box.icon());
                                         EXPECT_EQ(utf8(*c.title), utf8(box.windowTitle()));
                                         EXPECT_EQ(c.message, utf8(box.text()));
                                     });
    }
}

}  // namespace
