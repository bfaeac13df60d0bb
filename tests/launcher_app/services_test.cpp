// The services bundle and the launcher's choosers over a recording dialogs provider.

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/services/launcher_services.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"

using kesh::launcher::LauncherDialogs;
using kesh::launcher::LauncherServices;
namespace ui_text = kesh::launcher::ui_text;

// The system set is built twice, without a repository and with "owner/name". The providers for
// dialogs, processes, desktop, locks, clock and random must be there both times, while tools,
// updates, downloads and the installer may exist only when a repository is given.
TEST(LauncherServices, TheSystemSetUpdatesOnlyFromARepository) {
    kesh::test::test_application();
    for (const QString &repository : {QString(), QStringLiteral("owner/name")}) {
        SCOPED_TRACE(repository.toStdString());
        const LauncherServices services = LauncherServices::system(repository);
        EXPECT_NE(nullptr, services.dialogs);
        EXPECT_NE(nullptr, services.processes);
        EXPECT_NE(nullptr, services.desktop);
        EXPECT_NE(nullptr, services.locks);
        // Clock and random are compared by address: the set must point at the shared system
        // objects and not at ones of its own.
        EXPECT_EQ(&kesh::launcher::ClockProvider::system(), services.clock);
        EXPECT_EQ(&kesh::launcher::RandomProvider::system(), services.random);
        EXPECT_EQ(repository, services.issue_repository);
        // Comparing two truth values checks both directions at once. An empty repository demands a
        // null pointer here, and "owner/name" demands one that is set.
        EXPECT_EQ(!repository.isEmpty(), services.tools != nullptr);
        EXPECT_EQ(!repository.isEmpty(), services.updates != nullptr);
        EXPECT_EQ(!repository.isEmpty(), services.downloads != nullptr);
        ASSERT_EQ(!repository.isEmpty(), services.installer != nullptr);
        // This test program is no AppImage, so it cannot replace itself.
        if (services.installer) {
            EXPECT_FALSE(services.installer->target().has_value());
        }
    }
}

namespace {

// The arguments of the last request to the provider. `file` tells which of its two methods was
// called, and a folder request leaves `filter` empty because it has none.
struct Asked {
    bool file = false;
    QString title;
    QString start_folder;
    QString filter;
};

// Answers at once without opening a window. The two methods answer differently on purpose: a file
// request yields a path and a folder request an empty string, as a cancel does, so the table below
// covers both outcomes.
class RecordingDialogs final : public kesh::launcher::FileDialogsProvider {
public:
    QString choose_file(QWidget *, const QString &title, const QString &start_folder, const QString &filter) override {
        asked = {true, title, start_folder, filter};
        return QStringLiteral("/chosen");
    }
    QString choose_folder(QWidget *, const QString &title, const QString &start_folder) override {
        asked = {false, title, start_folder, QString()};
        return QString();
    }
    Asked asked;
};

}  // namespace

// Each row calls one chooser and compares everything that reached the provider. A chooser without
// a folder argument, or with an empty one, must start in the home folder.
TEST(LauncherDialogs, EachChooserHasItsTitleFilterAndStartFolder) {
    kesh::test::test_application();
    // This has to come before the table: the titles become strings while the rows are built, and
    // the filters are spelled out in English.
    ui_text::set_language(QStringLiteral("en"));
    RecordingDialogs provider;
    LauncherDialogs dialogs(provider);
    const QString home = QDir::homePath();
    const QString here = QStringLiteral("/media/disc images");
    const QString images = QStringLiteral("Disc images (*.iso *.bin *.cue *.ISO *.BIN *.CUE);;All files (*)");
    const QString cards = QStringLiteral("Memory cards (*.mcr *.mcd *.MCR *.MCD);;All files (*)");
    const struct {
        const char *name;
        // Kept as a function so that the chooser runs inside the loop, after the recorder has been
        // cleared.
        std::function<QString()> choose;
        Asked expected;
    } cases[] = {
        {"disc image", [&] { return dialogs.choose_disc_image(nullptr, here); },
         {true, ui_text::image_dialog_title, here, images}},
        {"game folder", [&] { return dialogs.choose_game_folder(nullptr); },
         {false, ui_text::folder_dialog_title, home, {}}},
        {"games root", [&] { return dialogs.choose_games_root(nullptr, here); },
         {false, ui_text::games_root_dialog_title, here, {}}},
        {"save folder", [&] { return dialogs.choose_save_folder(nullptr, here); },
         {false, ui_text::save_dialog_title, here, {}}},
        {"remaster", [&] { return dialogs.choose_remaster_folder(nullptr, here); },
         {false, ui_text::remaster_dialog_title, here, {}}},
        {"remaster, none yet", [&] { return dialogs.choose_remaster_folder(nullptr, QString()); },
         {false, ui_text::remaster_dialog_title, home, {}}},
        {"mod folder", [&] { return dialogs.choose_mod_folder(nullptr); },
         {false, ui_text::mod_dialog_title, home, {}}},
        {"memory card", [&] { return dialogs.choose_memory_card(nullptr); },
         {true, ui_text::card_dialog_title, home, cards}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a chooser that never reached the provider could pass on what the row
        // before it left behind.
        provider.asked = {};
        // What the provider gives back, a path or a cancel, is what the chooser gives back.
        EXPECT_EQ(c.expected.file ? QStringLiteral("/chosen") : QString(), c.choose());
        EXPECT_EQ(c.expected.file, provider.asked.file);
        EXPECT_EQ(c.expected.title, provider.asked.title);
        // Two empty titles would compare equal above, so a missing text is caught here.
        EXPECT_FALSE(provider.asked.title.isEmpty());
        EXPECT_EQ(c.expected.start_folder, provider.asked.start_folder);
        EXPECT_EQ(c.expected.filter, provider.asked.filter);
    }
}
