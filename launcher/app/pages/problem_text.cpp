/*
 * Turns the outcome of a disc image check, an install or a folder check into the texts of a
 * problem message. Each public function gathers the facts into English details, fills a Values
 * with what the body may mention, and looks the status up in its own table. The table row, or a
 * fallback when the status has none, names the title, the body and the values for its
 * placeholders. Nothing is kept between calls.
 */
#include "launcher/app/pages/problem_text.h"

#include <QLocale>
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/disc/disc_image.h"

namespace kesh::launcher {

namespace {

using ImageStatus = DiscImporter::Identification::Status;
using InstallStatus = DiscImporter::InstallResult::Status;
using FolderStatus = FolderVerifier::Result::Status;

// What a body's placeholders are filled with; which of them a row uses is part of the row.
struct Values {
    // A table row refers to these fields by member pointer, so each function must fill those its
    // rows can use; an unfilled one would leave a gap in the sentence.
    QString edition;
    QString place;
    QString size;
};

// Holds pointers to the texts and to members of Values, not strings, so the tables can be
// constants while the words and values are read when a message is built. If second is set, first
// must be set too, because message then reads both.
struct Wording {
    const ui_text::Text *title;
    const ui_text::Text *body;
    QString Values::*first = nullptr;  // %1, or none
    QString Values::*second = nullptr;  // %2, or none
};

// Templated on the status type so that a table cannot mix the statuses of different checks.
template <typename Status>
struct Row {
    Status status;
    Wording wording;
};

// Several statuses may share one wording, as NotFound and Unreadable do here; the details still
// carry what is known about the particular case. A status without a row gets kImageOther.
constexpr Row<ImageStatus> kImageRows[] = {
    {ImageStatus::NoTrustedFileList, {&ui_text::region_title, &ui_text::region_body, &Values::edition}},
    {ImageStatus::NotFound, {&ui_text::unreadable_title, &ui_text::unreadable_body}},
    {ImageStatus::Unreadable, {&ui_text::unreadable_title, &ui_text::unreadable_body}},
    {ImageStatus::Malformed, {&ui_text::malformed_title, &ui_text::malformed_body}},
    {ImageStatus::UnsupportedFormat, {&ui_text::malformed_title, &ui_text::malformed_body}},
    {ImageStatus::MissingTrackFile, {&ui_text::missing_track_title, &ui_text::missing_track_body}},
    {ImageStatus::UnsupportedLayout, {&ui_text::layout_title, &ui_text::layout_body}},
};
constexpr Wording kImageOther = {&ui_text::unsupported_title, &ui_text::unsupported_body};

// The order of the member pointers is the order of the placeholders: for InsufficientSpace the
// size replaces %1 and the place %2. Swapping them would compile and give a wrong sentence.
constexpr Row<InstallStatus> kInstallRows[] = {
    {InstallStatus::NoManifest, {&ui_text::region_title, &ui_text::region_body, &Values::edition}},
    {InstallStatus::DestinationUnavailable, {&ui_text::destination_title, &ui_text::destination_body, &Values::place}},
    {InstallStatus::InsufficientSpace, {&ui_text::space_title, &ui_text::space_body, &Values::size, &Values::place}},
    {InstallStatus::SourceChanged, {&ui_text::source_changed_title, &ui_text::source_changed_body}},
};
constexpr Wording kInstallOther = {&ui_text::extraction_title, &ui_text::extraction_body};

constexpr Row<FolderStatus> kFolderRows[] = {
    {FolderStatus::NotFound, {&ui_text::folder_missing_title, &ui_text::folder_missing_body, &Values::place}},
    {FolderStatus::NotAGameFolder, {&ui_text::not_game_folder_title, &ui_text::not_game_folder_body}},
    {FolderStatus::RegionUnavailable, {&ui_text::region_title, &ui_text::region_body, &Values::edition}},
    {FolderStatus::LayoutUnsupported, {&ui_text::layout_names_title, &ui_text::layout_names_body}},
    {FolderStatus::UnsafeLink, {&ui_text::unsafe_title, &ui_text::unsafe_body}},
    {FolderStatus::Unreadable, {&ui_text::unreadable_title, &ui_text::unreadable_body}},
    {FolderStatus::ChangedDuringCheck, {&ui_text::changed_during_title, &ui_text::changed_during_body}},
};
// A folder that was fine before has changed; a folder just chosen is simply not a supported game.
constexpr Wording kFolderOtherRechecked = {&ui_text::folder_changed_title, &ui_text::folder_changed_body,
                                           &Values::place};
// for_folder picks between this and the wording above; both serve only statuses that have no row
// in kFolderRows.
constexpr Wording kFolderOtherChosen = {&ui_text::unsupported_title, &ui_text::unsupported_body};

// Install failures that name no edition speak of it in these words, untranslated like the details.
constexpr const char *kThisEdition = "This edition";

// Pairs a layout identifier from the disc code with the English words shown for it in the details.
struct LayoutName {
    std::string_view layout;
    const char *shown;
};

constexpr LayoutName kLayoutNames[] = {
    {DiscImage::raw_single_track_layout, "raw 2352-byte sectors (BIN)"},
    {DiscImage::cooked_layout, "2048-byte sectors (ISO)"},
};

// Finds the first row with the status and returns its wording, or `other` if there is none. The
// result is a reference into the table or to `other` itself, so both must outlive its use; the
// constants in this namespace do, a temporary fallback would not.
template <typename Status, std::size_t N>
const Wording &wording_of(const Row<Status> (&rows)[N], Status status, const Wording &other) {
    const auto found = std::find_if(std::begin(rows), std::end(rows), [&](const Row<Status> &row) {
        return row.status == status;
    });
    return found == std::end(rows) ? other : found->wording;
}

// Copies the translated body and fills in as many placeholders as the row names: two, one or none.
// The details are taken by value so that they can be moved into the result.
ProblemText::Message message(const Wording &wording, const Values &values, QString details) {
    QString body = *wording.body;
    if (wording.second != nullptr) {
        // In one pass, so a %2 inside the first value stays as it is.
        body = body.arg(values.*wording.first, values.*wording.second);
    } else if (wording.first != nullptr) {
        body = body.arg(values.*wording.first);
    }
    return {*wording.title, body, std::move(details)};
}

QString utf8(const std::string &text) { return QString::fromStdString(text); }

// "Title (count):" and the paths, two spaces in, the first 40 of them; nothing for an empty list.
QString list_block(const char *title, const std::vector<std::string> &paths) {
    // An empty list gives an empty string, heading included, so callers can append blocks without
    // checking first.
    if (paths.empty()) {
        return {};
    }
    // The count is that of the whole list, not of the lines shown: 45 paths give "(45):", 40 lines
    // and the "..." line, while exactly 40 give no "...". The two arg calls run one after the
    // other, so a title must not contain a placeholder of its own.
    QString block = QStringLiteral("%1 (%2):\n").arg(QLatin1String(title)).arg(paths.size());
    const std::size_t shown = std::min(paths.size(), std::size_t(ProblemText::listed_paths));
    for (std::size_t i = 0; i < shown; ++i) {
        block += QStringLiteral("  ") + utf8(paths[i]) + QLatin1Char('\n');
    }
    if (paths.size() > shown) {
        block += QStringLiteral("  ...\n");
    }
    return block;
}

// An identifier missing from the table reads "unknown" instead of failing, so a new layout needs a
// row in kLayoutNames to be named.
QString layout_shown(const std::string &layout) {
    for (const LayoutName &name : kLayoutNames) {
        if (name.layout == layout) {
            return QLatin1String(name.shown);
        }
    }
    return QStringLiteral("unknown");
}

// Collects the facts line by line, leaving out those the identification does not hold, so a check
// that stopped early still gives a usable report.
QString image_details(const DiscImporter::Identification &identification, const ReleaseCatalog &catalog) {
    QString details = QStringLiteral("File: %1\n").arg(AppPaths::to_text(identification.selected));
    if (!identification.layout.empty()) {
        details += QStringLiteral("Detected form: %1\n").arg(layout_shown(identification.layout));
    }
    // The digest decides for both lines: without one, the byte count is left out as well.
    if (!identification.sha1.empty()) {
        details += QStringLiteral("Size: %1 bytes\nComputed SHA-1: %2\n")
                       .arg(QString::number(identification.bytes), utf8(identification.sha1));
    }
    // The pointer is null when no release was recognised, hence the test before the serial is
    // read.
    if (identification.recognized != nullptr) {
        details += QStringLiteral("Disc serial seen: %1 (diagnostic only; it does not change the result)\n")
                       .arg(utf8(identification.recognized->serial));
    }
    // A cooked image is judged by its files, any other by the raw digest.
    if (identification.layout != DiscImage::cooked_layout) {
        // An empty layout lands here too, since it differs from the cooked one: an image whose
        // form was not found still gets the list of accepted digests to compare with.
        details += QStringLiteral("\nAccepted raw images:\n");
        for (const ReleaseCatalog::Release &release : catalog.releases()) {
            details += QStringLiteral("  %1 (%2): %3\n")
                           .arg(utf8(release.region), utf8(release.serial), utf8(release.raw_sha1));
        }
    } else {
        details += QStringLiteral(
            "\nISO images are accepted when every file matches the trusted file list of a supported edition.\n");
        details += list_block("Files that differ from the supported edition", identification.problems);
    }
    if (!identification.error.empty()) {
        details += QStringLiteral("\n%1\n").arg(utf8(identification.error));
    }
    return details;
}

}  // namespace

ProblemText::Message ProblemText::for_image(const DiscImporter::Identification &identification,
                                            const ReleaseCatalog &catalog) {
    // All rows for images use at most the edition, so the other two values stay empty.
    Values values;
    // Only an identification that recognised an edition has this status; the fixed words stand in
    // should one arrive without it.
    values.edition = identification.recognized != nullptr ? utf8(identification.recognized->display_name)
                                                          : QLatin1String(kThisEdition);
    return message(wording_of(kImageRows, identification.status, kImageOther), values,
                   image_details(identification, catalog));
}

// Joins the installer's error and the files that did not match into the details, then words the
// result. games_root is shown as the place in the destination and space messages.
ProblemText::Message ProblemText::for_install(const DiscImporter::InstallResult &result, const QString &games_root) {
    const QString details = utf8(result.error) + QLatin1Char('\n') + list_block("Files that did not match", result.problems);
    Values values;
    values.edition = QLatin1String(kThisEdition);
    values.place = games_root;
    // Two decimals in 1024-based units, written in the default locale: 1610612736 bytes become
    // 1.50 GiB where the decimal sign is a point.
    values.size = QLocale().formattedDataSize(qint64(result.required_bytes), 2, QLocale::DataSizeIecFormat);
    return message(wording_of(kInstallRows, result.status, kInstallOther), values, details);
}

// Lists the differences by kind, in a fixed order. Kinds without entries add nothing, so the
// details may be as short as the folder line.
ProblemText::Message ProblemText::for_folder(const FolderVerifier::Result &result, const QString &folder,
                                             bool previously_verified) {
    QString details = QStringLiteral("Folder: %1\n").arg(folder);
    if (!result.error.empty()) {
        details += utf8(result.error) + QLatin1Char('\n');
    }
    details += list_block("Missing", result.missing);
    details += list_block("Not part of the game", result.unexpected);
    details += list_block("Different contents or size", result.mismatched);
    details += list_block("Unreadable", result.unreadable);
    details += list_block("Different names", result.renamed);
    Values values;
    values.place = folder;
    // Without a matched release there is no edition name, and the folder's path takes its place in
    // the sentence.
    values.edition = result.release != nullptr ? utf8(result.release->display_name) : folder;
    // previously_verified matters only here, for statuses without a row; a missing folder, for
    // example, reads the same whether it was just chosen or checked again.
    const Wording &other = previously_verified ? kFolderOtherRechecked : kFolderOtherChosen;
    return message(wording_of(kFolderRows, result.status, other), values, details);
}

}  // namespace kesh::launcher
