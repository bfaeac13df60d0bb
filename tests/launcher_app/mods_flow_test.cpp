// The ready page's Mods button: the mods dialog opens over the data folder's mods, the resource
// folder's example mods and the active edition, whose serial the manifests must name.

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "launcher/app/dialogs/mods_dialog.h"
#include "tests/launcher_app/install_scene.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/support/mod_folder.h"

namespace {

using kesh::launcher::Json;
using kesh::launcher::ModsDialog;
using kesh::test::InstallScene;
using kesh::test::ModFolder;
using kesh::test::shelf;

TEST(ModsFlow, TheDialogOpensOverTheWindowsFoldersForTheActiveEdition) {
    const struct {
        const char *name;
        const kesh::test::SyntheticEdition *active;
        const char *rows;
    } cases[] = {
        {"the NTSC-J edition", &shelf().jp, "jp.mod us.mod:refused"},
        {"the NTSC-U edition", &shelf().us, "jp.mod:refused us.mod"},
    };
    // A fresh scene for each edition, with the same two mods in the same folders, so the active
    // edition alone decides which of them is refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        scene.set_up_both(*c.active);
        // The first mod goes to the data folder with the manifest's default game, which suits the
        // NTSC-J edition. The second goes to the example folder and names the NTSC-U serial. Both
        // showing up proves that the dialog reads both folders.
        ModFolder("jp.mod").write(scene.home.paths().mods_directory());
        ModFolder("us.mod").set("game", Json("SLUS-04417")).write(scene.home.paths().bundled_mods_directory());
        ASSERT_EQ(scene.home.resources() / "mods", scene.home.paths().bundled_mods_directory());
        scene.start();
        scene.finish();
        ASSERT_EQ(InstallScene::Page::Ready, scene.page());

        QStringList rows;
        bool opened = false;
        // The timer is set before the click because the click does not return while the modal
        // dialog is open. The lambda runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ModsDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            opened = true;
            EXPECT_EQ(scene.window.get(), dialog->parentWidget());
            const auto *list = kesh::test::named<QListWidget>(*dialog, "modList");
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem *item = list->item(i);
                // A refused mod is recognised by its missing check box, as its text could change
                // with the wording.
                const bool refused = !(item->flags() & Qt::ItemIsUserCheckable);
                rows << item->data(Qt::UserRole).toString() + (refused ? ":refused" : "");
            }
            // Ends the dialog's event loop, so that the click below can return.
            dialog->reject();
        });
        scene.click("modsButton");
        EXPECT_TRUE(opened);
        EXPECT_EQ(c.rows, rows.join(QLatin1Char(' ')).toStdString());
    }
}

}  // namespace
