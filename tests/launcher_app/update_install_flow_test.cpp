// The window's side of the self-update with a real installer of an AppImage against a release on a
// loopback server over TLS: from the offer to the new program started, the progress dialog through both
// downloads and the swap, cancelling, failures and their download page, a running game, and a restart
// that does not start.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/app/services/update_installer.h"
#include "launcher/app/window/launcher_window.h"
#include "tests/launcher_app/counted_feed.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/installer_parts.h"
#include "tests/launcher_app/message_boxes.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/served_release.h"
#include "tests/launcher_app/window_home.h"
#include "tests/support/bytes.h"
#include "tests/support/release_feed.h"
#include "tests/support/run_program.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::LauncherWindow;
using kesh::test::NextMessageBox;
using kesh::test::ReleaseServer;
using kesh::test::run_events_until;
using kesh::test::ServedRelease;

namespace {

constexpr const char *kLatestPath = "/repos/quillet/kesh-native/releases/latest";
constexpr const char *kChecking = R"({"ownership_notice_acknowledged": true})";
// The name carries the version, the platform and the architecture. The same string names the file
// in the release folder, the entry in the feed and the path on the server, so the three can't
// drift apart.
const std::string kPackage = "kesh-native-1.8.0-linux-x86_64.AppImage";
// Differs from every program the tests publish, so reading the AppImage back tells whether it was
// replaced.
const std::string kOldProgram = "#!/bin/sh\necho old\n";
const char *kNewProgramOffered = "Selvane Native 1.8.0 is available. You have 1.7.0.\nDownload and install it now?";

// The launcher as an AppImage this test program runs from, in a folder of its own, with a window whose
// installer is the real one for it and whose feed lists a release on the test server.
class UpdateWindow {
public:
    // The body runs after all members are initialised, including the environment variables
    // declared last. detect() depends on that, because it has to find this copy to be an AppImage.
    UpdateWindow() {
        kesh::test::write_file(appimage_, kOldProgram);
        // Owner only, that is 700. The mode 755 expected after an update therefore can't be the
        // old file's mode carried over.
        fs::permissions(appimage_, fs::perms::owner_all);
        home.write_catalog();
        home.fakes.updates = std::make_unique<kesh::test::CountedFeed>(release.server().root());
        tools = kesh::test::give_installer(home.fakes, kesh::launcher::UpdateInstaller::detect());
        // An EXPECT because the ASSERT macros return from the function they stand in, which a
        // constructor doesn't allow. A failure here explains the missing install button in
        // whichever test follows.
        EXPECT_TRUE(home.fakes.installer->target().has_value()) << "the AppImage is no target";
    }

    // Serves `program` as the release's package and the feed entry that lists it; returns the checksum
    // list.
    std::string publish(const std::string &program, ReleaseServer::Reply reply = {}, const std::string &page = "") {
        // The package and its checksum list are served first, since the feed entry is made from
        // what the release then holds. `reply` shapes only how the package is served, for example
        // held at a gate or without its length, and `page` always replaces the entry's page, even
        // when it is empty.
        const std::string list = release.serve(kPackage, program, reply);
        kesh::test::FeedRelease entry = release.feed_entry(kPackage);
        entry.page = page;
        release.server().serve_text(kLatestPath, kesh::test::feed_release_json(entry));
        return list;
    }

    // Made and shown; its start checks for updates.
    LauncherWindow &open() {
        // Only builds the window. Tests call start() themselves, after the object that waits for
        // the offer exists, because the check at start opens that box.
        home.write_settings(kChecking);
        window = home.window();
        return *window;
    }

    fs::path appimage() const { return appimage_; }
    fs::path apps() const { return apps_.path(); }
    // Null while there is no dialog, and again once it has been deleted. The dialog is a child of
    // the window and is looked up anew on each call, so a test that outlasts it keeps a QPointer.
    QProgressDialog *dialog() const { return window->findChild<QProgressDialog *>(); }
    // Only the program lies in its folder.
    bool nothing_left_beside() const { return kesh::test::tree_contents(apps_.path()).size() == 1; }

    kesh::test::WindowHome home;
    ServedRelease release;
    kesh::test::RecordingTools *tools = nullptr;
    std::unique_ptr<LauncherWindow> window;

private:
    // The order of these members is a rule, because members are initialised in the order of
    // declaration. The folder comes before the path inside it, the path before its text, and the
    // texts before the variables that take pointers into them.
    kesh::test::TempDir apps_;
    fs::path appimage_ = apps_ / "Kesh.AppImage";
    // What the AppImage's runtime would have set: the image's path and the folder it mounted, which is
    // here the one this test program runs from.
    std::string appimage_text_ = appimage_.string();
    std::string running_from_ = fs::canonical("/proc/self/exe").parent_path().string();
    kesh::test::ScopedEnv image_{"APPIMAGE", appimage_text_.c_str()};
    kesh::test::ScopedEnv mounted_{"APPDIR", running_from_.c_str()};
    // Flatpak sets this variable inside its sandbox. The launcher has to count as an AppImage
    // here, whatever the tests themselves run in, so the variable is given no value.
    kesh::test::ScopedEnv flatpak_{"FLATPAK_ID", nullptr};
};

// The buttons of a box but the one that shows its details.
QStringList buttons_of(QMessageBox &box) {
    // Sorted, since the order in which a box lists its buttons is not part of what is tested. The
    // expected lists in the tests are therefore in alphabetical order.
    QStringList buttons;
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() != QLatin1String("Show Details...")) {
            buttons << button->text();
        }
    }
    buttons.sort();
    return buttons;
}

// What the progress dialog showed: each value of its bar with the bar's maximum then, and how it stood
// when it was hidden.
struct DialogRecord : QObject {
    std::vector<std::pair<int, int>> values;  // value, maximum
    std::optional<QString> final_label;
    // Stays at -1, like the button count below, if the dialog is never hidden. Neither can then be
    // mistaken for the 0 the tests expect.
    int final_maximum = -1;
    int final_cancel_buttons = -1;

    void watch(QProgressDialog &dialog) {
        auto *bar = dialog.findChild<QProgressBar *>();
        ASSERT_NE(nullptr, bar);
        // The maximum is read together with each value, since a value means nothing without the
        // range it was set in. Passing `this` as the context ends the connection when the record
        // is destroyed, which may be before the dialog is.
        QObject::connect(bar, &QProgressBar::valueChanged, this, [this, bar](int value) {
            values.emplace_back(value, bar->maximum());
        });
        dialog.installEventFilter(this);
    }
    // A filter sees the event before the dialog does, so the label, range and buttons are still as
    // the user last saw them. The cast holds because watch() installs the filter on progress
    // dialogs only. If a dialog is hidden more than once, the last time counts.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Hide) {
            auto *dialog = static_cast<QProgressDialog *>(watched);
            final_label = dialog->labelText();
            final_maximum = dialog->maximum();
            final_cancel_buttons = int(dialog->findChildren<QPushButton *>().size());
        }
        // False lets the event go on to the dialog. True would swallow it and change the behaviour
        // being watched.
        return false;
    }
};

}  // namespace

// The whole way through two boxes: the offer is accepted, the file is swapped, the restart is
// accepted, and the new program runs with its argument while this application quits.
TEST(UpdateInstallFlow, AnAppImageReplacesItselfWithTheReleaseAndRestartsIntoIt) {
    UpdateWindow update;
    const fs::path started = update.home.root() / "started";
    // The published package is a shell script that writes its arguments, one per line, to the file
    // `started`. It proves that the new file itself was run, which a recorded start alone would
    // not.
    const std::string program = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + started.string() + "'\n";
    update.publish(program);
    LauncherWindow &window = update.open();

    std::optional<NextMessageBox> restart;
    const NextMessageBox offer(
        [&](QMessageBox &box) {
            EXPECT_EQ(QLatin1String(kNewProgramOffered), box.text());
            EXPECT_EQ(QStringList({"Download and install", "Not now", "Open download page"}), buttons_of(box));
            // Created from inside the offer's checks, so it waits for the box after the offer and
            // not for the offer itself. The optional is declared before `offer` and outlives it,
            // because the lambda refers to it.
            restart.emplace(
                [&](QMessageBox &shown) {
                    EXPECT_EQ(QStringLiteral("Update installed"), shown.windowTitle());
                    EXPECT_EQ(QStringLiteral("Selvane Native 1.8.0 is installed. Restart the launcher now to use it?"),
                              shown.text());
                    EXPECT_EQ(QStringList({"Later", "Restart now"}), buttons_of(shown));
                    // In place before the question: the package byte for byte, executable, and nothing beside.
                    EXPECT_EQ(0, kesh::test::run_program("/usr/bin/cmp", {update.appimage().string(),
                                                                           (update.release.folder() / kPackage).string()})
                                     .exit_status);
                    EXPECT_EQ("755\n",
                              kesh::test::run_program("/usr/bin/stat", {"-c", "%a", update.appimage().string()}).out);
                    EXPECT_TRUE(update.nothing_left_beside());
                },
                QStringLiteral("Restart now"));
        },
        QStringLiteral("Download and install"));
    // Restarting quits the application, which therefore runs its own loop here.
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    // Ends the loop after two minutes if the launcher never quits. The code 99 differs from the 0
    // of a normal quit, so the check on exec() fails instead of the test hanging.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(120000);
    EXPECT_EQ(0, QApplication::exec()) << "the launcher did not quit";
    EXPECT_TRUE(offer.seen());
    ASSERT_TRUE(restart && restart->seen());

    const std::vector<kesh::test::RecordingTools::Call> starts = update.tools->starts();
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(QString::fromStdString(update.appimage().string()), starts[0].program);
    EXPECT_EQ(QStringList{"--after-update"}, starts[0].arguments);
    // The shell creates the file when it opens the redirection and fills it a moment later.
    // Waiting only for its existence could read it while it is still empty.
    ASSERT_TRUE(run_events_until([&] { return fs::exists(started) && fs::file_size(started) > 0; }));
    EXPECT_EQ("--after-update\n", kesh::test::read_text(started));
}

// Runs with and without a length in the server's reply. With one the bar has a range and ends
// full; without one it stays a busy indicator for the whole download. In both the last state
// before hiding is the installation, with no range and no button left.
TEST(UpdateInstallFlow, TheProgressDialogFollowsTheDownloadAndHasNoCancelOnceInstalling) {
    for (const bool sized : {true, false}) {
        SCOPED_TRACE(sized ? "a known size" : "no size");
        UpdateWindow update;
        // Half a mebibyte of '#' makes the package large enough to arrive in pieces and is still a
        // valid script, since the line is a comment. The gate holds the download so the dialog can
        // be examined before the first byte.
        update.publish("#!/bin/sh\n" + std::string(512 * 1024, '#') + "\n", {.length = sized, .gate = "package"});
        LauncherWindow &window = update.open();
        std::optional<NextMessageBox> later;
        const NextMessageBox offer(
            [&](QMessageBox &) {
                later.emplace(
                    [](QMessageBox &shown) { EXPECT_EQ(QStringLiteral("Update installed"), shown.windowTitle()); },
                    QStringLiteral("Later"));
            },
            QStringLiteral("Download and install"));
        window.start();
        ASSERT_TRUE(run_events_until([&] {
            return update.dialog() != nullptr && update.release.asked_for(ServedRelease::package_path(kPackage));
        }));
        QProgressDialog &dialog = *update.dialog();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Qt::WindowModal, dialog.windowModality());
        EXPECT_EQ(QStringLiteral("A new version is available"), dialog.windowTitle());
        EXPECT_EQ(QStringLiteral("Downloading Selvane Native 1.8.0..."), dialog.labelText());
        // A range from 0 to 0 is how Qt shows a bar that is merely busy. This is the state before
        // anything has arrived, so it holds for both cases.
        EXPECT_EQ(0, dialog.maximum());
        ASSERT_EQ(1, dialog.findChildren<QPushButton *>().size());
        EXPECT_EQ(QStringLiteral("Cancel"), dialog.findChild<QPushButton *>()->text());
        DialogRecord record;
        // The record has to be attached while the gate is still closed, or the first steps of the
        // bar would go by unseen.
        record.watch(dialog);
        const QPointer<QProgressDialog> alive(&dialog);
        update.release.server().open_gate("package");
        ASSERT_TRUE(run_events_until([&] { return later && later->seen(); }, 60000));

        if (sized) {
            ASSERT_FALSE(record.values.empty());
            // With a known size the range is 1000 and not the number of bytes, and the last value
            // reported is the full range.
            EXPECT_EQ(std::make_pair(1000, 1000), record.values.back());
        } else {
            for (const auto &[value, maximum] : record.values) {
                EXPECT_EQ(0, maximum) << "the bar moved to " << value;
            }
        }
        EXPECT_EQ(QStringLiteral("Installing Selvane Native 1.8.0..."), record.final_label);
        EXPECT_EQ(0, record.final_maximum);
        EXPECT_EQ(0, record.final_cancel_buttons);
        // Hiding and deleting are separate steps, and the dialog goes only when further events
        // have run. The QPointer turns null at that moment, while the plain reference above must
        // not be used any more.
        ASSERT_TRUE(run_events_until([&] { return alive.isNull(); }));
        // "Later" keeps this launcher running the old program's copy: nothing started, the window stays.
        EXPECT_TRUE(update.tools->starts().empty());
        EXPECT_TRUE(window.isVisible());
    }
}

// The installer fetches a checksum list and a package, and each case holds one of them at a gate
// and cancels while it is outstanding. Cancelling is the user's own choice, so no box follows, the
// old program stays and no file is left.
TEST(UpdateInstallFlow, CancellingEitherDownloadClosesTheDialogAndShowsNothing) {
    for (const bool package_held : {false, true}) {
        SCOPED_TRACE(package_held ? "the package" : "the checksum list");
        UpdateWindow update;
        const std::string list = update.publish("#!/bin/sh\n", {.gate = package_held ? "held" : ""});
        // Serves the list a second time, now behind the gate, with the same content publish() gave
        // back. Only the moment of the answer differs from a normal release.
        if (!package_held) {
            update.release.serve_checksums(list, {.gate = "held"});
        }
        LauncherWindow &window = update.open();
        std::optional<NextMessageBox> nothing;
        const NextMessageBox offer(
            [&](QMessageBox &) {
                // Waits for any box after the offer and fails if one appears. It is checked
                // further down only when the dialog has been deleted, which is when the
                // installation has ended.
                nothing.emplace([](QMessageBox &shown) { ADD_FAILURE() << shown.text().toStdString(); });
            },
            QStringLiteral("Download and install"));
        window.start();
        const std::string held = package_held ? ServedRelease::package_path(kPackage) : ServedRelease::checksums_path;
        ASSERT_TRUE(run_events_until([&] { return update.dialog() != nullptr && update.release.asked_for(held); }));
        const QPointer<QProgressDialog> dialog(update.dialog());
        dialog->findChild<QPushButton *>()->click();
        EXPECT_FALSE(dialog->isVisible());
        // The ending deletes the dialog; a box it showed would have been answered by then.
        ASSERT_TRUE(run_events_until([&] { return dialog.isNull(); }));
        // Opened only after the dialog is gone, so the cancellation can't have depended on the
        // held answer arriving.
        update.release.server().open_gate("held");
        EXPECT_FALSE(nothing->seen());
        EXPECT_EQ(kOldProgram, kesh::test::read_text(update.appimage()));
        EXPECT_TRUE(update.nothing_left_beside());
    }
}

// Every case fails in the same way, by a wrong checksum, and differs only in the page and the
// button pressed. The old program has to be untouched in all of them, because the checksum is
// compared before the swap.
TEST(UpdateInstallFlow, AFailureSaysWhyAndOffersTheDownloadPageWhenThereIsOne) {
    const char *page = "https://github.com/quillet/kesh-native/releases/tag/v1.8.0";
    const struct {
        const char *name;
        const char *page;
        QStringList buttons;
        const char *answer;
        QStringList opened;
    } cases[] = {
        {"the page opened", page, {"Not now", "Open download page"}, "Open download page", {page}},
        {"not now", page, {"Not now", "Open download page"}, "Not now", {}},
        // The feed keeps https pages only, so this one is no page at all.
        {"no page", "http://github.com/quillet/kesh-native/releases/tag/v1.8.0", {"Not now"}, "Not now", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWindow update;
        update.publish("#!/bin/sh\n", {}, c.page);
        // Overwrites the package after publish() has made the checksum list, so the list still
        // describes the old bytes. The download itself succeeds and only the comparison fails.
        update.release.write_package(kPackage, "#!/bin/sh\necho swapped\n");
        LauncherWindow &window = update.open();
        std::optional<NextMessageBox> failed;
        const NextMessageBox offer(
            [&](QMessageBox &) {
                failed.emplace(
                    [&](QMessageBox &shown) {
                        EXPECT_EQ(QMessageBox::Warning, shown.icon());
                        EXPECT_EQ(QStringLiteral("Update not installed"), shown.windowTitle());
                        EXPECT_EQ(Qt::PlainText, shown.textFormat());
                        EXPECT_EQ(QStringLiteral("The update couldn't be installed: the download didn't match its "
                                                 "checksum, so it wasn't installed\n\nYou can still get it from the "
                                                 "download page."),
                                  shown.text());
                        EXPECT_EQ(c.buttons, buttons_of(shown));
                    },
                    QLatin1String(c.answer));
            },
            QStringLiteral("Download and install"));
        window.start();
        ASSERT_TRUE(run_events_until([&] { return failed && failed->seen(); }, 60000));
        EXPECT_EQ(c.opened, update.home.fakes.desktop->addresses);
        // The dialog may already be deleted or just be hidden when the failure box has been
        // answered, and both count as closed.
        EXPECT_TRUE(update.dialog() == nullptr || !update.dialog()->isVisible());
        EXPECT_EQ(kOldProgram, kesh::test::read_text(update.appimage()));
        EXPECT_TRUE(update.nothing_left_beside());
    }
}

TEST(UpdateInstallFlow, ARunningGameStopsTheInstallationBeforeAnyDownload) {
    UpdateWindow update;
    update.publish("#!/bin/sh\n");
    LauncherWindow &window = update.open();
    std::optional<NextMessageBox> close_game;
    const NextMessageBox offer(
        [&](QMessageBox &) {
            // The game starts while the offer is on screen, so a check made before the offer would
            // miss it. The launcher has to look again once the button has been pressed.
            update.home.fakes.processes->child_running = true;
            close_game.emplace([](QMessageBox &shown) {
                EXPECT_EQ(QMessageBox::Information, shown.icon());
                EXPECT_EQ(QStringLiteral("A new version is available"), shown.windowTitle());
                EXPECT_EQ(QStringLiteral("Close the game before installing the update."), shown.text());
                EXPECT_EQ(1, shown.buttons().size());
            });
        },
        QStringLiteral("Download and install"));
    window.start();
    ASSERT_TRUE(run_events_until([&] { return close_game && close_game->seen(); }));
    // Taken back before the window is destroyed at the end of the test, so that closing it doesn't
    // meet a running game.
    update.home.fakes.processes->child_running = false;
    EXPECT_EQ(nullptr, update.dialog());
    EXPECT_FALSE(update.release.asked_for(ServedRelease::checksums_path));
}

TEST(UpdateInstallFlow, ARestartThatDoesNotStartLeavesTheUpdateInstalledAndSaysSo) {
    UpdateWindow update;
    // Only the start of the new program is refused; the download and the swap go through as usual.
    // This separates a failed restart from a failed update.
    update.tools->refuse_starts = true;
    const std::string program = "#!/bin/sh\necho new\n";
    update.publish(program);
    LauncherWindow &window = update.open();
    std::optional<NextMessageBox> restart;
    std::optional<NextMessageBox> refused;
    const NextMessageBox offer(
        [&](QMessageBox &) {
            // Three boxes follow one another, and each is awaited from inside the one before. The
            // last says that the update is installed, so its title is that of a success although
            // its icon is a warning.
            restart.emplace(
                [&](QMessageBox &) {
                    refused.emplace([](QMessageBox &shown) {
                        EXPECT_EQ(QMessageBox::Warning, shown.icon());
                        EXPECT_EQ(QStringLiteral("Update installed"), shown.windowTitle());
                        EXPECT_EQ(QStringLiteral("The update is installed, but the launcher couldn't start it. Open the "
                                                 "launcher again to use version 1.8.0."),
                                  shown.text());
                    });
                },
                QStringLiteral("Restart now"));
        },
        QStringLiteral("Download and install"));
    window.start();
    ASSERT_TRUE(run_events_until([&] { return refused && refused->seen(); }, 60000));
    // The refused attempt is recorded as well, so exactly one shows that the launcher tried once
    // and did not repeat it. The window stays open, since quitting now would leave the user with
    // no launcher at all.
    EXPECT_EQ(1u, update.tools->starts().size());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(program, kesh::test::read_text(update.appimage()));
}
