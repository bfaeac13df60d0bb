// The self-updater against a releases server over TLS on the loopback interface: which copies may
// update themselves, how an AppImage installation ends for each download and each fault of the disk,
// cancelling, the size limit, and the Windows and macOS kinds through bsdtar and small stand-ins for the
// host tools.

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/app/services/download_provider.h"
#include "launcher/app/services/update_installer.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/core/common/sha256.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/served_release.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/fake_launcher_providers.h"
#include "tests/support/faulty_files.h"
#include "tests/support/faulty_streams.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/package_archive.h"
#include "tests/support/run_program.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::AppPaths;
using kesh::launcher::UpdateInstaller;
using kesh::launcher::UpdatePackage;
using kesh::test::FolderTree;
using kesh::test::RecordingTools;
using kesh::test::ServedRelease;

namespace {

// The version in these three names matches the "1.8.0" that the tests pass to package_name(),
// which has to build exactly these names for its kind. A test that installs a package serves it
// under the same name, so name and version must change together.
const std::string kAppImagePackage = "kesh-native-1.8.0-linux-x86_64.AppImage";
const std::string kWindowsPackage = "kesh-native-1.8.0-windows-x64.zip";
const std::string kMacPackage = "kesh-native-1.8.0-macos-arm64.dmg";
const std::string kOldProgram = "#!/bin/sh\necho old\n";

QString text(const fs::path &path) { return AppPaths::to_text(path); }

fs::path host_tools() { return kesh::test::source_dir() / "tests/support/host_tools"; }

// The disk with the faults FaultyFiles does not make: a chosen file opens onto another stream, and
// permissions cannot be set.
class MoreFaults final : public kesh::test::ForwardingFilesProvider {
public:
    // A null stream means "no fault for this file", and that is the default, so a fresh MoreFaults
    // opens every file through next(). A test replaces this function to choose files by their
    // path.
    std::function<std::unique_ptr<std::ostream>(const fs::path &)> stream_for = [](const fs::path &) {
        return std::unique_ptr<std::ostream>();
    };
    bool refuse_permissions = false;

    std::unique_ptr<std::ostream> open_write(const fs::path &p, std::ios_base::openmode mode) override {
        // When `stream_for` gives a stream, next() is not asked at all, so this override creates
        // no file at `p`. Whatever is written goes to the substitute stream only.
        std::unique_ptr<std::ostream> stream = stream_for(p);
        return stream ? std::move(stream) : next().open_write(p, mode);
    }
    // A refusal reports through `e` and leaves the file's bits as they were. The caller sees
    // operation_not_permitted, whose message the matching row of the AppImage test expects in the
    // ending.
    void permissions(const fs::path &p, fs::perms bits, std::error_code &e) override {
        if (refuse_permissions) {
            e = std::make_error_code(std::errc::operation_not_permitted);
            return;
        }
        next().permissions(p, bits, e);
    }
};

// An installer of one target over real downloads and the recording tools, and what it reported.
struct Installation {
    // The order of these members matters. The application comes first because the Qt objects after
    // it need one, and `installer` comes after `downloads` and `tools` because it is built from
    // them. Members are destroyed in reverse, so the installer also goes before the two it was
    // given.
    QApplication &application = kesh::test::test_application();
    kesh::launcher::QtDownloadProvider downloads;
    RecordingTools tools;
    UpdateInstaller installer;
    std::vector<UpdateInstaller::Progress> progress;
    std::optional<UpdateInstaller::Outcome> outcome;
    // Counted apart from `outcome`, because a second ending would just overwrite the first one
    // there and go unnoticed.
    int done_calls = 0;

    explicit Installation(std::optional<UpdateInstaller::Target> target)
        : installer(std::move(target), downloads, tools) {}

    // Returns without waiting for the end. Both callbacks capture `this`, so the Installation has
    // to stay where it is, neither moved nor destroyed, until the ending has been reported.
    void start(const UpdateInstaller::Request &request) {
        installer.install(
            request, [this](const UpdateInstaller::Progress &report) { progress.push_back(report); },
            [this](const UpdateInstaller::Outcome &end) {
                outcome = end;
                ++done_calls;
            });
    }
    // Runs the event loop until the ending is in, or gives up and returns false. Tests assert on
    // the result before they read `outcome`, which is empty until then.
    bool wait() { return kesh::test::run_events_until([this] { return outcome.has_value(); }, 60000); }
    // The error, or "ok" or "cancelled".
    std::string ending() const {
        if (!outcome) {
            return "no ending";
        }
        // Success is looked at first and the error text last, so an outcome that is both cancelled
        // and carries an error reads as "cancelled". Tests that care about the text of a cancelled
        // outcome must look at `outcome->error` themselves.
        return outcome->ok ? "ok" : outcome->cancelled ? "cancelled" : outcome->error.toStdString();
    }
};

// An installation of `kind` at `path`, staged beside it; an AppImage restarts as detect() would have it.
UpdateInstaller::Target target_of(UpdatePackage::Kind kind, const fs::path &path, const fs::path &tools = {}) {
    UpdateInstaller::Target target;
    target.kind = kind;
    target.path = path;
    // The staging folder is a sibling of the installation: for `/x/Kesh.AppImage` it is
    // `/x/.kesh-native-update`. Being on the same file system is what lets the new program be put
    // in place with a rename instead of a copy.
    target.staging = path.parent_path() / UpdateInstaller::staging_name;
    target.tools = tools;
    target.program = text(path);
    target.arguments = {QString::fromLatin1(UpdateInstaller::after_update_argument)};
    return target;
}

UpdateInstaller::Target appimage_target(const fs::path &folder) {
    return target_of(UpdatePackage::Kind::AppImage, folder / "Kesh.AppImage");
}

std::string replace_all(std::string text, const std::string &token, const std::string &value) {
    // The search goes on behind the inserted value, so a value that contains the token is not
    // replaced again. With token "{a}" and value "x{a}", the text "{a}" becomes "x{a}" and the
    // next search starts at 4, the end. The token must not be empty: an empty one is found at
    // every position and the loop would not end.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
    return text;
}

// Flattens each call to one list, the program first and its arguments behind it, so that a test
// can compare the whole sequence of runs, order included, in one expectation.
std::vector<QStringList> runs_of(const RecordingTools &tools) {
    std::vector<QStringList> runs;
    for (const RecordingTools::Call &call : tools.runs()) {
        runs.push_back(QStringList{call.program} + call.arguments);
    }
    return runs;
}

// Returns diff's exit status: 0 when both trees have the same files with the same bytes, 1 when
// they differ, 2 when diff itself had trouble. The expectation on the output is there so that a
// failing test prints the differences, which the status alone would not show. `options` go before
// the folders, for instance to leave out names by a pattern.
int diff_folders(const fs::path &a, const fs::path &b, const std::vector<std::string> &options = {}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-r", a.string(), b.string()});
    const kesh::test::ProgramResult compared = kesh::test::run_program("/usr/bin/diff", args);
    EXPECT_EQ("", compared.out);
    return compared.exit_status;
}

}  // namespace

TEST(UpdateInstaller, OnlyAnAppImageThatStartedThisProgramInAWritableFolderIsATarget) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "Kesh.AppImage", kOldProgram);
    // Together with the AppImage this makes two entries in the folder, the count that every case
    // checks after detect(). The folder also serves as a path that exists but is no file, and as
    // an APPDIR this program does not run from.
    fs::create_directories(dir / "mount");
    // The folder the AppImage's runtime would have mounted: here, the one this test program runs from.
    const fs::path running_from = fs::canonical("/proc/self/exe").parent_path();
    const std::string appimage = (dir / "Kesh.AppImage").string();
    // Each refused row differs from the first one in a single condition, so a refusal can only
    // come from that condition. The row with the shortened name cuts the last character off the
    // real folder: if the program runs from `/build/bin`, APPDIR is `/build/bi`. A plain
    // comparison of string prefixes would take that for a parent folder, so the match must end at
    // a path separator.
    const struct {
        const char *name;
        const char *flatpak;
        std::string appimage;
        std::string appdir;
        bool read_only;
        bool target;
    } cases[] = {
        {"the AppImage this program runs from", nullptr, appimage, running_from.string(), false, true},
        {"a Flatpak", "io.github.quillet.KeshNative", appimage, running_from.string(), false, false},
        {"no APPIMAGE", nullptr, "", running_from.string(), false, false},
        {"a relative APPIMAGE", nullptr, "Kesh.AppImage", running_from.string(), false, false},
        {"a missing file", nullptr, (dir / "Missing.AppImage").string(), running_from.string(), false, false},
        {"a folder", nullptr, (dir / "mount").string(), running_from.string(), false, false},
        {"no APPDIR", nullptr, appimage, "", false, false},
        // Inherited from another AppImage that started this program.
        {"another program's APPDIR", nullptr, appimage, (dir / "mount").string(), false, false},
        {"a folder whose name only begins the same", nullptr, appimage,
         running_from.string().substr(0, running_from.string().size() - 1), false, false},
        {"a folder nothing can be written to", nullptr, appimage, running_from.string(), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const kesh::test::ScopedEnv flatpak("FLATPAK_ID", c.flatpak);
        // An empty string in the table is passed on as null, like the null `flatpak` of the rows
        // that are no Flatpak. The three variables are scoped to one pass of the loop, so a row
        // does not see the values of the row before.
        const kesh::test::ScopedEnv image("APPIMAGE", c.appimage.empty() ? nullptr : c.appimage.c_str());
        const kesh::test::ScopedEnv mounted("APPDIR", c.appdir.empty() ? nullptr : c.appdir.c_str());
        // Has to exist before detect() runs, since detect() finds out by a trial write whether the
        // folder can be written to. It stays in place for the rest of the pass, also in the rows
        // without a fault.
        kesh::test::FaultyFiles faults;
        if (c.read_only) {
            faults.read_only = {dir.path()};
        }
        const std::optional<UpdateInstaller::Target> target = UpdateInstaller::detect();
        ASSERT_EQ(c.target, target.has_value());
        // The write probe is gone again.
        EXPECT_EQ(2u, kesh::test::tree_contents(dir.path()).size());
        if (target) {
            EXPECT_EQ(UpdatePackage::Kind::AppImage, target->kind);
            EXPECT_EQ(dir / "Kesh.AppImage", target->path);
            EXPECT_EQ(dir / ".kesh-native-update", target->staging);
            EXPECT_TRUE(target->tools.empty());
            EXPECT_EQ(QString::fromStdString(appimage), target->program);
            EXPECT_EQ(QStringList{"--after-update"}, target->arguments);
        }
        // The application must exist before the download provider is made, as in Installation.
        // detect() above is called without relying on this.
        kesh::test::test_application();
        kesh::launcher::QtDownloadProvider downloads;
        RecordingTools tools;
        const UpdateInstaller installer(target, downloads, tools);
        // An installer without a target has no package to ask for and gives an empty name, which
        // is how a caller can tell that this copy has no update of its own to fetch.
        EXPECT_EQ(c.target ? QString::fromStdString(kAppImagePackage) : QString(), installer.package_name("1.8.0"));
    }
}

TEST(UpdateInstaller, AnAppImageInstallationEndsAsItsDownloadsAndTheDiskAllow) {
    // The script's 19 bytes, 262144 of filler and a line feed make 262164 bytes. That is well
    // above the 4096 given to the full disk's stream further down, so in that row the writing
    // fails in the middle of the package and not at its end.
    const std::string package = "#!/bin/sh\necho new\n" + std::string(256 * 1024, '#') + "\n";
    using Serve = std::function<void(ServedRelease &)>;
    using Fault = std::function<void(kesh::test::FaultyFiles &, MoreFaults &, const UpdateInstaller::Target &)>;
    const Serve as_listed = [](ServedRelease &) {};
    const Fault no_fault = [](kesh::test::FaultyFiles &, MoreFaults &, const UpdateInstaller::Target &) {};
    // serve() returns a checksum list of two lines, with the package's line second, so this cuts
    // off everything up to the first line feed. It serves the package once more to get that list,
    // which changes nothing, as the bytes are the same.
    const auto package_line = [&](ServedRelease &release) {
        const std::string list = release.serve(kAppImagePackage, package);
        return list.substr(list.find('\n') + 1);
    };
    // The package's line ends `shift` bytes past the list's limit.
    const auto past_the_limit = [&](int shift) {
        // `shift` is captured by value because it is a parameter that is gone once the outer
        // lambda returns. `package_line` can be captured by reference, as it lives as long as the
        // test's body, in which the returned function is called.
        return [&package_line, shift](ServedRelease &release) {
            std::string line = package_line(release);
            line.pop_back();  // its line feed: the last line needs none
            // The filler line, its line feed included, takes `filler` bytes, so the list is
            // `checksums_limit + shift` bytes long in all. With shift 0 the last byte of the
            // package's name is the last one inside the limit. With shift 1 that byte falls
            // outside, and the line no longer names the package.
            const std::size_t filler = UpdatePackage::checksums_limit - line.size() + std::size_t(shift);
            release.serve_checksums(std::string(filler - 1, 'x') + "\n" + line);
        };
    };
    const struct {
        const char *name;
        Serve serve;
        Fault fault;
        std::string ending;  // {package}, {staging} and {target} stand for their paths; "..." ends a prefix
        // Tells how far the installation got: false means that it ended before the package was
        // requested, because of the list, the staging folder or the file to write to.
        bool package_asked;
        bool verified = false;  // the package matched, so `installing` was reported
    } cases[] = {
        {"installed", as_listed, no_fault, "ok", true},
        {"an upper-case digest",
         [&](ServedRelease &release) {
             std::string line = package_line(release);
             // A SHA-256 digest is 64 hexadecimal digits at the start of the line. Only these are
             // changed, because the package's name behind them must still match exactly.
             for (std::size_t i = 0; i < 64; ++i) {
                 line[i] = char(std::toupper(static_cast<unsigned char>(line[i])));
             }
             release.serve_checksums(line);
         },
         no_fault, "ok", true},
        {"the line ending at the list's limit", past_the_limit(0), no_fault, "ok", true},
        {"the line one byte past it", past_the_limit(1), no_fault,
         "the release's SHA256SUMS doesn't list " + kAppImagePackage, false},
        {"another package's bytes",
         [&](ServedRelease &release) { release.write_package(kAppImagePackage, package + "changed"); }, no_fault,
         "the download didn't match its checksum, so it wasn't installed", true},
        {"no line for the package",
         [&](ServedRelease &release) {
             const std::string list = release.serve(kAppImagePackage, package);
             release.serve_checksums(list.substr(0, list.find('\n') + 1));
         },
         no_fault, "the release's SHA256SUMS doesn't list " + kAppImagePackage, false},
        {"no checksum list", [](ServedRelease &release) { release.serve_checksums("gone", {.status = 404}); }, no_fault,
         "couldn't download SHA256SUMS: ...", false},
        {"no package",
         [](ServedRelease &release) {
             release.server().serve(ServedRelease::package_path(kAppImagePackage), {.status = 404});
         },
         no_fault, "couldn't download " + kAppImagePackage + ": ...", true},
        {"no staging folder", as_listed,
         [](kesh::test::FaultyFiles &faults, MoreFaults &, const UpdateInstaller::Target &target) {
             // Makes the folder that holds the program read-only, which is also where the staging
             // folder would go. The installation therefore stops at its first change to the disk.
             faults.read_only = {target.path.parent_path()};
         },
         "couldn't make {staging}: " + std::make_error_code(std::errc::read_only_file_system).message(), false},
        {"the package cannot be opened", as_listed,
         [](kesh::test::FaultyFiles &faults, MoreFaults &, const UpdateInstaller::Target &target) {
             // Hits every file directly inside the staging folder. The row expects that the
             // package was not requested, so the file has to be opened before the download starts:
             // a disk that cannot take the package costs no transfer.
             faults.fail_write = [staging = target.staging](const fs::path &p) { return p.parent_path() == staging; };
         },
         "couldn't write {package}", false},
        {"the disk fills", as_listed,
         [](kesh::test::FaultyFiles &, MoreFaults &more, const UpdateInstaller::Target &target) {
             // `staging` is copied into the function, which is kept in `more` and called during
             // the installation. Files outside the staging folder get a null stream and are opened
             // normally.
             more.stream_for = [staging = target.staging](const fs::path &p) {
                 return p.parent_path() == staging ? kesh::test::full_disk_stream(4096) : nullptr;
             };
         },
         "couldn't write {package}", true},
        {"the package cannot be made executable", as_listed,
         [](kesh::test::FaultyFiles &, MoreFaults &more, const UpdateInstaller::Target &) { more.refuse_permissions = true; },
         "couldn't make {package} executable: " + std::make_error_code(std::errc::operation_not_permitted).message(), true,
         true},
        {"the swap fails", as_listed,
         [](kesh::test::FaultyFiles &faults, MoreFaults &, const UpdateInstaller::Target &target) {
             // Only renames out of the staging folder fail. A rename that puts the old program
             // back starts from somewhere else and still works, and the check below that the old
             // program is in place depends on that.
             faults.fail_rename = [staging = target.staging](const fs::path &from, const fs::path &) {
                 return from.parent_path() == staging;
             };
         },
         "couldn't put in place {target}: " + std::make_error_code(std::errc::io_error).message(), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::TempDir dir;
        kesh::test::write_file(dir / "Kesh.AppImage", kOldProgram);
        const UpdateInstaller::Target target = appimage_target(dir.path());
        ServedRelease release;
        // Every row starts from a proper release, and the row's `serve` then replaces parts of it,
        // so the order of these two calls matters. For "another package's bytes" the list keeps
        // the digest of the first package while the file behind it changes.
        release.serve(kAppImagePackage, package);
        c.serve(release);
        Installation installation(target);
        {
            // The faults last only for this block. They are gone before the checks below read the
            // folder, so these see the real disk.
            kesh::test::FaultyFiles faults;
            MoreFaults more;
            c.fault(faults, more, target);
            installation.start(release.request(kAppImagePackage));
            ASSERT_TRUE(installation.wait());
        }
        const fs::path package_file = target.staging / kAppImagePackage;
        std::string expected = replace_all(c.ending, "{package}", package_file.string());
        expected = replace_all(expected, "{staging}", target.staging.string());
        expected = replace_all(expected, "{target}", target.path.string());
        // The rest of such a message comes from the network code or a host tool and is not fixed
        // here. Both strings are cut to the same length, and the full ending is printed if they
        // differ.
        if (expected.ends_with("...")) {
            expected.resize(expected.size() - 3);
            EXPECT_EQ(expected, installation.ending().substr(0, expected.size())) << installation.ending();
        } else {
            EXPECT_EQ(expected, installation.ending());
        }
        EXPECT_EQ(1, installation.done_calls);
        EXPECT_EQ(c.package_asked, release.asked_for(ServedRelease::package_path(kAppImagePackage)));
        // Nothing is left beside the program, which is the new one only when it was installed.
        EXPECT_EQ(1u, kesh::test::tree_contents(dir.path()).size());
        const bool installed = c.ending == "ok";
        EXPECT_EQ(installed ? package : kOldProgram, kesh::test::read_text(target.path));
        const kesh::test::ProgramResult mode = kesh::test::run_program("/usr/bin/stat", {"-c", "%a", target.path.string()});
        if (installed) {
            EXPECT_EQ("755\n", mode.out);
            ASSERT_FALSE(installation.progress.empty());
            const UpdateInstaller::Progress last = installation.progress.back();
            EXPECT_TRUE(last.installing && last.received == 0 && last.total == 0);
            // The report before the last must give the whole package, 262164 of 262164 bytes,
            // still as a download. The one after it switches to `installing` with both counts at
            // zero, so a progress bar may not expect the counts to keep growing.
            const UpdateInstaller::Progress whole = installation.progress[installation.progress.size() - 2];
            EXPECT_FALSE(whole.installing);
            EXPECT_EQ(qint64(package.size()), whole.received);
            EXPECT_EQ(qint64(package.size()), whole.total);
        } else {
            // `installing` may be reported only once the digest has matched. In a row that fails
            // later, at the permissions or the swap, it is therefore the last report; in the other
            // failing rows the reports are missing or end with the download.
            EXPECT_EQ(c.verified, !installation.progress.empty() && installation.progress.back().installing);
        }
    }
}

TEST(UpdateInstaller, CancellingEitherDownloadEndsAsCancelledWithNothingLeft) {
    for (const bool package_held : {false, true}) {
        SCOPED_TRACE(package_held ? "the package" : "the checksum list");
        kesh::test::TempDir dir;
        kesh::test::write_file(dir / "Kesh.AppImage", kOldProgram);
        ServedRelease release;
        // serve() also puts up a list that is not held. For the first pass the list is served
        // again below, this time behind the gate, with the same text.
        const std::string list = release.serve(kAppImagePackage, "new program",
                                               {.gate = package_held ? "held" : ""});
        if (!package_held) {
            release.serve_checksums(list, {.gate = "held"});
        }
        Installation installation(appimage_target(dir.path()));
        installation.start(release.request(kAppImagePackage));
        const std::string held = package_held ? ServedRelease::package_path(kAppImagePackage) : ServedRelease::checksums_path;
        // Cancels only after the server has seen the request. Without this wait the cancel could
        // come before the download in question had begun, and both passes might test the same
        // moment.
        ASSERT_TRUE(kesh::test::run_events_until([&] { return release.asked_for(held); }));
        installation.installer.cancel();
        ASSERT_TRUE(installation.wait());
        // Opened only after the ending, so the held answer cannot arrive first and turn the
        // cancelled installation into a finished one.
        release.server().open_gate("held");
        EXPECT_EQ("cancelled", installation.ending());
        EXPECT_TRUE(installation.outcome->error.isEmpty());
        EXPECT_EQ((std::map<std::string, kesh::test::Bytes>{{"Kesh.AppImage", kesh::test::Bytes(kOldProgram.begin(), kOldProgram.end())}}),
                  kesh::test::tree_contents(dir.path()));
    }
}

namespace {

// Downloads the test hands out piece by piece, so that reports no real transfer of this size could make
// cheaply can be given.
class ScriptedDownloads final : public kesh::launcher::DownloadProvider {
public:
    std::vector<QUrl> urls;
    int cancels = 0;

    // Keeps the callbacks and returns at once: nothing is received, reported or ended until the
    // test calls piece(), report() or end(). There is room for one download, so a further get()
    // replaces the callbacks of the one before.
    void get(const QUrl &url, Received received, Progressed progress, Finished done) override {
        urls.push_back(url);
        received_ = std::move(received);
        progress_ = std::move(progress);
        done_ = std::move(done);
    }
    // Only counts. A cancelled download does not end by itself here, so the test must call end()
    // with a cancelled result, as a real provider would report it later.
    void cancel() override { ++cancels; }

    // Copied before the call: an end starts the next download, which replaces them.
    void piece(const std::string &bytes) {
        const Received call = received_;
        call(QByteArray::fromStdString(bytes));
    }
    void report(qint64 received, qint64 total) {
        const Progressed call = progress_;
        call(received, total);
    }
    void end(const Done &done) {
        const Finished call = done_;
        call(done);
    }

private:
    Received received_;
    Progressed progress_;
    Finished done_;
};

}  // namespace

TEST(UpdateInstaller, APackageMayReachFourGibibytesAndNoMore) {
    // Tries the limit itself and one byte more, so that a comparison off by one fails in one of
    // the two passes.
    for (const qint64 size : {UpdateInstaller::max_package_bytes, UpdateInstaller::max_package_bytes + 1}) {
        SCOPED_TRACE(size);
        const bool fits = size == UpdateInstaller::max_package_bytes;
        kesh::test::TempDir dir;
        kesh::test::write_file(dir / "Kesh.AppImage", kOldProgram);
        kesh::test::test_application();
        ScriptedDownloads downloads;
        RecordingTools tools;
        UpdateInstaller installer(appimage_target(dir.path()), downloads, tools);
        std::optional<UpdateInstaller::Outcome> outcome;
        const UpdateInstaller::Request request{"1.8.0", QUrl("https://example.org/package"),
                                               QUrl("https://example.org/SHA256SUMS")};
        // A null progress callback is allowed, and the report() further down reaches the installer
        // with none set.
        installer.install(request, nullptr, [&](const UpdateInstaller::Outcome &end) { outcome = end; });
        // A second installation while one runs is ignored and never ends.
        installer.install(request, nullptr, [](const UpdateInstaller::Outcome &) { ADD_FAILURE() << "a second ending"; });
        ASSERT_EQ(1u, downloads.urls.size());

        const auto ended = [](bool ok) {
            kesh::launcher::DownloadProvider::Done done;
            done.ok = ok;
            done.cancelled = !ok;
            return done;
        };
        kesh::launcher::Sha256 digest;
        digest.update("new", 3);
        // One line in the format of SHA256SUMS: the digest, two spaces, the file's name. The
        // digest is that of the three bytes "new", which are all the package will really contain.
        downloads.piece(digest.hex_digest() + "  " + kAppImagePackage + "\n");
        downloads.end(ended(true));
        // The end of the list starts the package's download within the same call, so this can be
        // checked without running the event loop.
        ASSERT_EQ(2u, downloads.urls.size());
        EXPECT_EQ(request.package, downloads.urls[1]);
        downloads.piece("new");
        // Claims `size` bytes although only three were handed over. The limit acts on the reported
        // counts, and the installer does not compare them with the bytes it received; otherwise
        // the pass that fits could not succeed.
        downloads.report(size, size);
        // At one byte over the limit the installer cancels the download by itself, right from the
        // report, instead of waiting for the end.
        EXPECT_EQ(fits ? 0 : 1, downloads.cancels);
        downloads.end(ended(fits));
        // Once the package is being put in place there is nothing to cancel.
        installer.cancel();
        EXPECT_EQ(fits ? 0 : 1, downloads.cancels);
        ASSERT_TRUE(kesh::test::run_events_until([&] { return outcome.has_value(); }));
        EXPECT_EQ(fits, outcome->ok);
        // The oversized download does end as cancelled, but the user did not ask for that. The
        // installer has to remember its own reason and give the error instead of passing the
        // cancellation on.
        EXPECT_FALSE(outcome->cancelled);
        EXPECT_EQ(fits ? QString() : QStringLiteral("the download is too big"), outcome->error);
        EXPECT_EQ(fits ? "new" : kOldProgram, kesh::test::read_text(dir / "Kesh.AppImage"));
    }
}

TEST(UpdateInstaller, AWindowsFolderIsListedUnpackedWithTarAndMovedIn) {
    kesh::test::TempDir dir;
    FolderTree(dir / "Selvane Native")
        .file("Selvane Native.exe", kesh::test::Bytes{'o', 'l', 'd'})
        .file("data/shared.dat", kesh::test::Bytes{'o'});
    FolderTree(dir / "package" / "Selvane Native")
        .file("Selvane Native.exe", kesh::test::Bytes{'n', 'e', 'w'})
        .file("data/shared.dat", kesh::test::Bytes{'n'})
        .file("data/new/added.txt", kesh::test::Bytes{'a'});
    // The archive holds the folder `Selvane Native` at its top, not the bare files, since
    // `package` is the root that is packed.
    kesh::test::write_zip_archive(dir / "package.zip", dir / "package");
    ServedRelease release;
    release.serve(kWindowsPackage, kesh::test::read_text(dir / "package.zip"));
    const UpdateInstaller::Target target =
        target_of(UpdatePackage::Kind::WindowsFolder, dir / "Selvane Native", host_tools());
    Installation installation(target);
    EXPECT_EQ(QString::fromStdString(kWindowsPackage), installation.installer.package_name("1.8.0"));
    installation.start(release.request(kWindowsPackage));
    ASSERT_TRUE(installation.wait());
    ASSERT_EQ("ok", installation.ending());

    const QString tar = text(host_tools() / "tar.exe");
    const QString package = text(target.staging / kWindowsPackage);
    // Both listings must come before the unpacking: the plain one gives the names, and only the
    // verbose one shows which entries are links. Unpacking goes to a folder inside the staging
    // folder, so the installed files are untouched until everything is there.
    EXPECT_EQ((std::vector<QStringList>{{tar, "-tf", package},
                                        {tar, "-tvf", package},
                                        {tar, "-xf", package, "-C", text(target.staging / "unpacked")}}),
              runs_of(installation.tools));
    // After the update the replaced files are still there under the suffix `.old-update`, so they
    // are left out of the comparison. Windows does not let the file of a running program be
    // deleted, but it can be renamed.
    EXPECT_EQ(0, diff_folders(target.path, dir / "package" / "Selvane Native", {"-x", "*.old-update"}));
    EXPECT_EQ("old", kesh::test::read_text(target.path / "Selvane Native.exe.old-update"));
    EXPECT_FALSE(fs::exists(target.staging));
    installation.installer.clean_up();
    // The same comparison without the exclusion: clean_up(), meant for the next start, has removed
    // every `.old-update` file, those in subfolders too.
    EXPECT_EQ(0, diff_folders(target.path, dir / "package" / "Selvane Native"));
}

TEST(UpdateInstaller, AWindowsPackageIsRefusedBeforeUnpackingWhenItCannotBeTrusted) {
    const struct {
        const char *name;
        // Maps a file's name in the packed tree to the name the archive records for it, which
        // allows names that no real folder could produce.
        std::map<std::string, std::string> stored_as;
        bool link;
        bool program;
        bool tar;
        std::string ending;  // "..." ends a prefix
    } cases[] = {
        {"a name with parts that climb", {{"Selvane Native/x.txt", "Selvane Native/../../x.txt"}}, false, true, true,
         "the download has files outside its folder"},
        {"an absolute name", {{"Selvane Native/x.txt", "/tmp/x.txt"}}, false, true, true,
         "the download has files outside its folder"},
        {"a drive letter", {{"Selvane Native/x.txt", "C:x.txt"}}, false, true, true,
         "the download has files outside its folder"},
        {"a link", {}, true, true, true, "the download has files outside its folder"},
        {"no program", {}, false, false, true, "the download doesn't have Selvane Native in it"},
        {"no tar.exe", {}, false, true, false, "Windows' tar.exe is missing, so the download can't be unpacked"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::TempDir dir;
        FolderTree(dir / "Selvane Native").file("Selvane Native.exe", kesh::test::Bytes{'o'});
        FolderTree tree(dir / "package" / "Selvane Native");
        tree.file("x.txt", kesh::test::Bytes{'x'});
        if (c.program) {
            tree.file("Selvane Native.exe", kesh::test::Bytes{'n'});
        }
        if (c.link) {
            // Unpacked into `unpacked/Selvane Native` in the staging folder, the link would climb
            // three folders and point to `outside` next to the installation.
            tree.link("outside", "../../../outside");
        }
        kesh::test::write_zip_archive(dir / "package.zip", dir / "package", c.stored_as);
        ServedRelease release;
        release.serve(kWindowsPackage, kesh::test::read_text(dir / "package.zip"));
        // An existing but empty folder, so that it is really `tar.exe` that is missing and not the
        // folder of the tools.
        fs::create_directories(dir / "no tools");
        const UpdateInstaller::Target target =
            target_of(UpdatePackage::Kind::WindowsFolder, dir / "Selvane Native", c.tar ? host_tools() : dir / "no tools");
        Installation installation(target);
        installation.start(release.request(kWindowsPackage));
        ASSERT_TRUE(installation.wait());
        EXPECT_EQ(c.ending, installation.ending());
        const bool unpacked = c.ending == "the download doesn't have Selvane Native in it";
        // The number of runs shows where it stopped: 0 without tar.exe, 2 when the listings were
        // enough to refuse, 3 when the package was unpacked. A missing program is noticed only
        // after unpacking, in the staging folder, and the installed copy still stays as it was.
        EXPECT_EQ(unpacked ? 3u : c.tar ? 2u : 0u, installation.tools.runs().size());
        EXPECT_EQ((std::map<std::string, kesh::test::Bytes>{{"Selvane Native.exe", kesh::test::Bytes{'o'}}}),
                  kesh::test::tree_contents(target.path));
        EXPECT_FALSE(fs::exists(target.staging));
        EXPECT_FALSE(fs::exists(dir / "x.txt"));
    }
}

TEST(UpdateInstaller, AMacBundleIsCopiedOutOfItsImageWhichIsAlwaysDetached) {
    const struct {
        const char *name;
        const char *bundle;  // in the image; null: the image is not one
        std::string ending;  // "..." ends a prefix
    } cases[] = {
        {"installed", "Selvane Native.app", "ok"},
        {"an image without the bundle", "Other.app", "ditto failed: cp: ..."},
        {"not an image", nullptr, "hdiutil failed: ..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::TempDir dir;
        FolderTree(dir / "Selvane Native.app").file("Contents/MacOS/kesh", kesh::test::Bytes{'o'});
        ServedRelease release;
        if (c.bundle != nullptr) {
            FolderTree(dir / "image" / c.bundle).file("Contents/MacOS/kesh", kesh::test::Bytes{'n'});
            kesh::test::write_zip_archive(dir / "image.zip", dir / "image");
            release.serve(kMacPackage, kesh::test::read_text(dir / "image.zip"));
        } else {
            release.serve(kMacPackage, "not an image");
        }
        const UpdateInstaller::Target target =
            target_of(UpdatePackage::Kind::MacBundle, dir / "Selvane Native.app", host_tools());
        Installation installation(target);
        installation.start(release.request(kMacPackage));
        ASSERT_TRUE(installation.wait());
        std::string expected = c.ending;
        if (expected.ends_with("...")) {
            expected.resize(expected.size() - 3);
        }
        EXPECT_EQ(expected, installation.ending().substr(0, expected.size())) << installation.ending();

        const QString hdiutil = text(host_tools() / "hdiutil");
        const QString mount = text(target.staging / "mount");
        std::vector<QStringList> runs;
        runs.push_back({hdiutil, "attach", text(target.staging / kMacPackage), "-nobrowse", "-readonly", "-noautoopen",
                        "-mountpoint", mount});
        // Without a mounted image there is nothing to copy or detach, so a failed attach is the
        // only run. Once attached, the detach must follow even when `ditto` fails, as with
        // "Other.app"; otherwise the image would stay mounted inside the staging folder that is to
        // be removed.
        if (c.bundle != nullptr) {
            runs.push_back({text(host_tools() / "ditto"), text(target.staging / "mount" / "Selvane Native.app"),
                            text(target.staging / "Selvane Native.app")});
            runs.push_back({hdiutil, "detach", mount, "-force"});
        }
        EXPECT_EQ(runs, runs_of(installation.tools));
        EXPECT_FALSE(fs::exists(target.staging));
        if (c.ending == "ok") {
            EXPECT_EQ(0, diff_folders(target.path, dir / "image" / c.bundle));
            // The replaced bundle stays beside the new one until clean_up(), as the old files do
            // on Windows. An AppImage installation leaves no such copy.
            EXPECT_EQ("o", kesh::test::read_text(dir / "Selvane Native.app.old-update/Contents/MacOS/kesh"));
        } else {
            EXPECT_EQ("o", kesh::test::read_text(target.path / "Contents/MacOS/kesh"));
            EXPECT_FALSE(fs::exists(dir / "Selvane Native.app.old-update"));
        }
    }
}

TEST(UpdateInstaller, CleanUpRemovesWhatAnUpdateLeftAndRestartStartsTheProgram) {
    kesh::test::TempDir dir;
    FolderTree(dir.path())
        .file("Kesh.AppImage", kesh::test::Bytes(kOldProgram.begin(), kOldProgram.end()))
        .file("Kesh.AppImage.old-update", kesh::test::Bytes{'b'})
        .file(".kesh-native-update/kesh-native-1.8.0-linux-x86_64.AppImage", kesh::test::Bytes{'h'});
    fs::permissions(dir / "Kesh.AppImage", fs::perms::owner_all);
    {
        Installation installation(appimage_target(dir.path()));
        installation.installer.clean_up();
        EXPECT_EQ((std::map<std::string, kesh::test::Bytes>{
                      {"Kesh.AppImage", kesh::test::Bytes(kOldProgram.begin(), kOldProgram.end())}}),
                  kesh::test::tree_contents(dir.path()));
        // restart() passes on whether the program could be started, so the caller knows whether it
        // may quit. The refused attempt is recorded as well, hence two starts below.
        for (const bool refused : {false, true}) {
            installation.tools.refuse_starts = refused;
            EXPECT_EQ(!refused, installation.installer.restart());
        }
        const std::vector<RecordingTools::Call> starts = installation.tools.starts();
        ASSERT_EQ(2u, starts.size());
        EXPECT_EQ(text(dir / "Kesh.AppImage"), starts[0].program);
        EXPECT_EQ(QStringList{"--after-update"}, starts[0].arguments);
    }

    // Without a target nothing is cleaned, started or installed.
    kesh::test::write_file(dir / "Kesh.AppImage.old-update", "b");
    Installation installation(std::nullopt);
    installation.installer.clean_up();
    EXPECT_TRUE(fs::exists(dir / "Kesh.AppImage.old-update"));
    EXPECT_FALSE(installation.installer.restart());
    EXPECT_TRUE(installation.tools.starts().empty());
    EXPECT_TRUE(installation.installer.package_name("1.8.0").isEmpty());
    installation.start({"1.8.0", QUrl("https://example.org/package"), QUrl("https://example.org/SHA256SUMS")});
    // Even a refusal that is known at once must not call `done` from inside install(). A caller
    // can therefore finish its own setup after install() returns, whatever the outcome.
    EXPECT_FALSE(installation.outcome.has_value()) << "it ends from the event loop";
    ASSERT_TRUE(installation.wait());
    EXPECT_EQ("this copy of the launcher can't update itself", installation.ending());
}
