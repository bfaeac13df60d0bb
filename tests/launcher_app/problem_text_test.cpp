// What the problem page says for each way a disc image, an install or a game folder is refused: the
// title and body by status, and the English details with their list blocks.

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "launcher/app/pages/problem_text.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/json.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/support/edition_catalog.h"

using kesh::launcher::DiscImporter;
using kesh::launcher::FolderVerifier;
using kesh::launcher::ProblemText;
using kesh::launcher::ReleaseCatalog;
namespace ui_text = kesh::launcher::ui_text;
using ImageStatus = DiscImporter::Identification::Status;
using InstallStatus = DiscImporter::InstallResult::Status;
using FolderStatus = FolderVerifier::Result::Status;

namespace {

// Feeds hand-made results to the three entry points of ProblemText, for_image, for_install and
// for_folder, and compares the returned title, body and details with exact text. SetUp runs before
// each test: it fixes the interface language and Qt's default locale, then loads a catalog of two
// editions from JSON, on which us() depends. Most tests walk a table of cases, and a trace names
// the row that failed. The expected list blocks come from paths() and listed(), which build the
// same file names, one as input and the other as finished text.
class ProblemTexts : public testing::Test {
protected:
    void SetUp() override {
        // The expected bodies are written out in English, so the language has to be set before any
        // message is made. With another language current, those literals would fail while the rows
        // that compare ui_text entries would still pass.
        ui_text::set_language(QStringLiteral("en"));
        // The install test expects "764.00 MiB" with a point. Fixing the default locale keeps a
        // number formatted through QLocale from taking the decimal mark of the machine that runs
        // the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const std::optional<kesh::launcher::Json> document =
            kesh::launcher::Json::parse(kesh::test::edition_catalog(kesh::test::two_editions()), nullptr);
        // A fatal failure here leaves SetUp before the empty optional is dereferenced, and
        // GoogleTest then skips the test body, so no case runs on a catalog that was not loaded.
        ASSERT_TRUE(document.has_value());
        std::string error;
        ASSERT_TRUE(catalog.from_json(*document, "/resources", &error)) << error;
    }
    // The default locale belongs to the whole process and would carry over into later tests. The
    // interface language is not put back; each test of this fixture sets it again in SetUp.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // by_id() returns a pointer that is dereferenced unchecked, so the document loaded in SetUp
    // has to contain the id "us". The reference points at the catalog's entry, and the tests store
    // its address in results, so it must not outlive the fixture.
    const ReleaseCatalog::Release &us() const { return *catalog.by_id("us"); }

    // GoogleTest makes a new fixture object for each test, so no test sees a catalog that another
    // one has used.
    ReleaseCatalog catalog;
};

// The names count up from zero: paths(2) gives BIN/F0.BIN and BIN/F1.BIN, and paths(0) gives an
// empty list. listed() spells the same names, so a change to the pattern has to be made in both.
std::vector<std::string> paths(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back("BIN/F" + std::to_string(i) + ".BIN");
    }
    return out;
}

// Builds the block a list of paths should become. `count` is the total in the heading and `shown`
// the number of path lines, which differ once a list is cut: listed("Missing", 41, 40, true) gives
// "Missing (41):", the lines F0 to F39 and then "  ...".
QString listed(const char *title, int count, int shown, bool more) {
    // The second arg() fills the lowest marker left after the first one, so a title holding "%1"
    // itself would take the count. The titles passed in hold no marker.
    QString text = QStringLiteral("%1 (%2):\n").arg(QLatin1String(title)).arg(count);
    for (int i = 0; i < shown; ++i) {
        text += QStringLiteral("  BIN/F%1.BIN\n").arg(i);
    }
    return more ? text + QStringLiteral("  ...\n") : text;
}

// The leading newline makes the blank line before the block, so a case can append this straight to
// its last line. The serials and hashes have to agree with the two editions that SetUp loads.
constexpr const char *kAcceptedRaw =
    "\nAccepted raw images:\n"
    "  NTSC-U (SLUS-04417): aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
    "  NTSC-J (SLPS-03382): bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n";

}  // namespace

// Statuses without a text of their own share one: UnsupportedFormat reads like Malformed, NotFound
// like Unreadable, and Supported and Cancelled, which are no refusals, get the unsupported text.
TEST_F(ProblemTexts, AnImageTitleAndBodyFollowItsStatus) {
    const struct {
        ImageStatus status;
        // The reference names a ui_text entry, which becomes a string only at the comparison.
        // `body` is converted while the table is built, which also comes after SetUp has chosen
        // the language.
        const ui_text::Text &title;
        QString body;
    } cases[] = {
        {ImageStatus::NoTrustedFileList, ui_text::region_title,
         QStringLiteral("Selvane NTSC-U edition was recognized, but there is no trusted file list for it yet, so its "
                        "files cannot be verified.")},
        {ImageStatus::NotFound, ui_text::unreadable_title, ui_text::unreadable_body},
        {ImageStatus::Unreadable, ui_text::unreadable_title, ui_text::unreadable_body},
        {ImageStatus::Malformed, ui_text::malformed_title, ui_text::malformed_body},
        {ImageStatus::UnsupportedFormat, ui_text::malformed_title, ui_text::malformed_body},
        {ImageStatus::MissingTrackFile, ui_text::missing_track_title, ui_text::missing_track_body},
        {ImageStatus::UnsupportedLayout, ui_text::layout_title, ui_text::layout_body},
        {ImageStatus::UnknownIdentity, ui_text::unsupported_title, ui_text::unsupported_body},
        {ImageStatus::Supported, ui_text::unsupported_title, ui_text::unsupported_body},
        {ImageStatus::Cancelled, ui_text::unsupported_title, ui_text::unsupported_body},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.status));
        DiscImporter::Identification identification;
        identification.status = c.status;
        // Each row gets the edition, though just the NoTrustedFileList body names it. This also
        // shows that the other bodies stay the same when an edition was recognized.
        identification.recognized = &us();
        const ProblemText::Message message = ProblemText::for_image(identification, catalog);
        EXPECT_EQ(QString(c.title), message.title);
        EXPECT_EQ(c.body, message.body);
    }
}

// Fields that hold nothing leave their line out. The file that did not open has no layout, no hash
// and a size of 0, so its details go from the "File:" line straight to the accepted images. A
// layout that is set but not known still gets a line, "Detected form: unknown".
TEST_F(ProblemTexts, ImageDetailsSayWhatWasFoundAndWhatIsAccepted) {
    const struct {
        const char *name;
        // The rows fill this by position: status, basis, path, layout, hash, size, two null
        // pointers, the differing files and the error. Reordering the members of Identification
        // would break the rows or change their meaning. The basis decides the middle part:
        // FileContents explains the file list, RawIdentity lists the accepted hashes.
        DiscImporter::Identification identification;
        QString details;
    } cases[] = {
        {"an ISO image whose files differ",
         {ImageStatus::UnknownIdentity, DiscImporter::Identification::Basis::FileContents, "/discs/Selvane.iso",
          "cooked-2048", std::string(40, 'c'), 2048000, nullptr, nullptr, {"SYSTEM.CNF", "BIN/FIELD.BIN"},
          "the disc's files differ from the supported edition's file list"},
         QStringLiteral("File: /discs/Selvane.iso\n"
                        "Detected form: 2048-byte sectors (ISO)\n"
                        "Size: 2048000 bytes\n"
                        "Computed SHA-1: cccccccccccccccccccccccccccccccccccccccc\n"
                        "Disc serial seen: SLUS-04417 (diagnostic only; it does not change the result)\n"
                        "\nISO images are accepted when every file matches the trusted file list of a supported "
                        "edition.\n"
                        "Files that differ from the supported edition (2):\n"
                        "  SYSTEM.CNF\n"
                        "  BIN/FIELD.BIN\n"
                        "\nthe disc's files differ from the supported edition's file list\n")},
        {"a raw image no edition has",
         {ImageStatus::UnknownIdentity, DiscImporter::Identification::Basis::RawIdentity, "/discs/Selvane.bin",
          "single-track-raw-2352", std::string(40, 'd'), 2352, nullptr, nullptr, {}, ""},
         QStringLiteral("File: /discs/Selvane.bin\n"
                        "Detected form: raw 2352-byte sectors (BIN)\n"
                        "Size: 2352 bytes\n"
                        "Computed SHA-1: dddddddddddddddddddddddddddddddddddddddd\n") +
             QLatin1String(kAcceptedRaw)},
        {"a file that did not open",
         {ImageStatus::NotFound, DiscImporter::Identification::Basis::RawIdentity, "/discs/gone.cue", "", "", 0,
          nullptr, nullptr, {}, "cannot open /discs/gone.cue"},
         QStringLiteral("File: /discs/gone.cue\n") + QLatin1String(kAcceptedRaw) +
             QStringLiteral("\ncannot open /discs/gone.cue\n")},
        {"a form no reader knows",
         {ImageStatus::UnsupportedLayout, DiscImporter::Identification::Basis::RawIdentity, "/discs/multi.cue",
          "multi-track", "", 0, nullptr, nullptr, {}, ""},
         QStringLiteral("File: /discs/multi.cue\nDetected form: unknown\n") + QLatin1String(kAcceptedRaw)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so the edition's pointer goes into a copy of the row.
        DiscImporter::Identification identification = c.identification;
        // The ISO row is the one with this layout, and its details expect the line "Disc serial
        // seen: SLUS-04417". The other rows keep a null pointer and expect no serial line.
        if (identification.layout == "cooked-2048") {
            identification.recognized = &us();
        }
        // The text is compared as a whole, so the order of the lines, the blank lines between
        // blocks and the final newline all count.
        EXPECT_EQ(c.details, ProblemText::for_image(identification, catalog).details);
    }
}

// The counts sit on both sides of each edge. No paths means no heading either, 40 paths are listed
// in full, and with 41 the last one gives way to "  ..." while the heading still says 41.
TEST_F(ProblemTexts, ListBlocksStopAtFortyPaths) {
    const struct {
        int count;
        QString block;
    } cases[] = {
        {0, QString()},
        {1, listed("Missing", 1, 1, false)},
        {40, listed("Missing", 40, 40, false)},
        {41, listed("Missing", 41, 40, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        FolderVerifier::Result result;
        // The error and the other lists stay empty and must add nothing, so the expected text is
        // the folder line followed by this one block.
        result.status = FolderStatus::UnknownContents;
        result.missing = paths(c.count);
        EXPECT_EQ(QStringLiteral("Folder: /games/jp\n") + c.block,
                  ProblemText::for_folder(result, QStringLiteral("/games/jp"), true).details);
    }
}

// The folder is called "/games %1" to catch a body filled in steps. If the folder went in first
// and a later arg() added the size, that call would also replace the marker in the folder's name
// and give "/games 764.00 MiB".
TEST_F(ProblemTexts, AFailedInstallNamesTheFolderTheSpaceOrTheEdition) {
    const struct {
        InstallStatus status;
        const ui_text::Text &title;
        QString body;
    } cases[] = {
        {InstallStatus::NoManifest, ui_text::region_title,
         QStringLiteral("This edition was recognized, but there is no trusted file list for it yet, so its files cannot "
                        "be verified.")},
        {InstallStatus::DestinationUnavailable, ui_text::destination_title,
         QStringLiteral("The launcher could not write to the game files folder:\n/games %1\n\nChoose another folder or "
                        "try again.")},
        {InstallStatus::InsufficientSpace, ui_text::space_title,
         QStringLiteral("Extracting the game needs about 764.00 MiB of free space in:\n/games %1\n\nFree some space or "
                        "choose another folder.")},
        {InstallStatus::SourceChanged, ui_text::source_changed_title, ui_text::source_changed_body},
        {InstallStatus::ExtractionFailed, ui_text::extraction_title, ui_text::extraction_body},
        {InstallStatus::VerificationFailed, ui_text::extraction_title, ui_text::extraction_body},
        {InstallStatus::Installed, ui_text::extraction_title, ui_text::extraction_body},
        {InstallStatus::Cancelled, ui_text::extraction_title, ui_text::extraction_body},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.status));
        DiscImporter::InstallResult result;
        result.status = c.status;
        // 764 * 1,048,576 = 801,112,064, so the size comes out as exactly 764.00 MiB with nothing
        // to round. Each row carries the value, but just the InsufficientSpace body shows it.
        result.required_bytes = 801'112'064;
        // A "%1" in the folder's name stays as it is.
        const ProblemText::Message message = ProblemText::for_install(result, QStringLiteral("/games %1"));
        EXPECT_EQ(QString(c.title), message.title);
        EXPECT_EQ(c.body, message.body);
    }

    DiscImporter::InstallResult result;
    result.status = InstallStatus::VerificationFailed;
    // The list of problems is empty as well, so its heading is left out and the newline is all
    // that remains. Folder details differ here: an empty error adds no line there.
    EXPECT_EQ(QStringLiteral("\n"), ProblemText::for_install(result, QStringLiteral("/games")).details)
        << "an empty error still ends its line";
    result.error = "2 files differ from the trusted file list";
    result.problems = paths(2);
    // The same result object is used again, now with an error and two problems. The error comes
    // first and the list follows without a blank line between them.
    EXPECT_EQ(QStringLiteral("2 files differ from the trusted file list\n") + listed("Files that did not match", 2, 2, false),
              ProblemText::for_install(result, QStringLiteral("/games")).details);
}

// UnknownContents appears twice: for a folder that was set up before, the text says the files
// changed and offers a repair, while a newly chosen folder is simply not supported. Cancelled with
// the flag set gets the changed text too.
TEST_F(ProblemTexts, AFolderTitleAndBodyFollowItsStatusAndWhetherItWasSetUp) {
    const QString folder = QStringLiteral("/media/player/Selvane");
    const struct {
        FolderStatus status;
        bool previously_verified;
        // Says whether the result carries a release. The two RegionUnavailable rows differ in this
        // alone: with a release the body starts with the edition's name, without one it starts
        // with the folder's path.
        bool names_edition;
        const ui_text::Text &title;
        QString body;
    } cases[] = {
        {FolderStatus::NotFound, false, false, ui_text::folder_missing_title,
         QStringLiteral("The game files at\n%1\ncould not be found. If they are on a removable drive, connect it and "
                        "try again, or choose another source.")
             .arg(folder)},
        {FolderStatus::NotAGameFolder, false, false, ui_text::not_game_folder_title, ui_text::not_game_folder_body},
        {FolderStatus::RegionUnavailable, false, true, ui_text::region_title,
         QStringLiteral("Selvane NTSC-U edition was recognized, but there is no trusted file list for it yet, so its "
                        "files cannot be verified.")},
        {FolderStatus::RegionUnavailable, false, false, ui_text::region_title,
         folder + QStringLiteral(" was recognized, but there is no trusted file list for it yet, so its files cannot "
                                 "be verified.")},
        {FolderStatus::LayoutUnsupported, false, false, ui_text::layout_names_title, ui_text::layout_names_body},
        {FolderStatus::UnsafeLink, true, false, ui_text::unsafe_title, ui_text::unsafe_body},
        {FolderStatus::Unreadable, true, false, ui_text::unreadable_title, ui_text::unreadable_body},
        {FolderStatus::ChangedDuringCheck, true, false, ui_text::changed_during_title, ui_text::changed_during_body},
        {FolderStatus::UnknownContents, true, false, ui_text::folder_changed_title,
         QStringLiteral("The game files at\n%1\nno longer match the supported game. Choose the source again to repair "
                        "them.")
             .arg(folder)},
        {FolderStatus::UnknownContents, false, false, ui_text::unsupported_title, ui_text::unsupported_body},
        {FolderStatus::Cancelled, true, false, ui_text::folder_changed_title,
         QString(ui_text::folder_changed_body).arg(folder)},
        {FolderStatus::Verified, false, false, ui_text::unsupported_title, ui_text::unsupported_body},
    };
    for (const auto &c : cases) {
        // The status number alone would not tell the two UnknownContents rows apart, so the trace
        // adds whether the folder had been set up.
        SCOPED_TRACE(std::to_string(int(c.status)) + (c.previously_verified ? " set up" : " chosen"));
        FolderVerifier::Result result;
        result.status = c.status;
        // Null is a valid value here and means that no edition could be named.
        result.release = c.names_edition ? &us() : nullptr;
        const ProblemText::Message message = ProblemText::for_folder(result, folder, c.previously_verified);
        EXPECT_EQ(QString(c.title), message.title);
        EXPECT_EQ(c.body, message.body);
    }
}

// Each of the five lists gets one entry, so a list that is dropped, printed twice or put under
// another heading changes the text.
TEST_F(ProblemTexts, FolderDetailsListEveryKindOfDifferenceInOrder) {
    FolderVerifier::Result result;
    result.status = FolderStatus::UnknownContents;
    // The error is printed as it stands between the folder line and the lists. Its number is not
    // worked out from them: it says 3 although five entries follow.
    result.error = "3 files differ";
    result.missing = {"SLUS_044.17"};
    result.unexpected = {"EXTRA.TXT"};
    result.mismatched = {"BIN/FIELD.BIN"};
    result.unreadable = {"BIN/LOCKED.BIN"};
    // The entry already holds both names with the arrow, and the details print it like a plain
    // path.
    result.renamed = {"bin/field.bin -> BIN/FIELD.BIN"};
    EXPECT_EQ(QStringLiteral("Folder: /games/us\n"
                             "3 files differ\n"
                             "Missing (1):\n  SLUS_044.17\n"
                             "Not part of the game (1):\n  EXTRA.TXT\n"
                             "Different contents or size (1):\n  BIN/FIELD.BIN\n"
                             "Unreadable (1):\n  BIN/LOCKED.BIN\n"
                             "Different names (1):\n  bin/field.bin -> BIN/FIELD.BIN\n"),
              ProblemText::for_folder(result, QStringLiteral("/games/us"), false).details);
}
