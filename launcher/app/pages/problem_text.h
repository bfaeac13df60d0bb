#pragma once
// What the problem page says after a disc image, an install or a game folder was not accepted: a
// translated title and explanation, and English details listing the facts behind the verdict (the
// file, the form found, size and digest, the files that differ), which is what a bug report needs.

#include <QString>

#include "launcher/core/disc/disc_importer.h"
#include "launcher/core/disc/folder_verifier.h"
#include "launcher/core/disc/release_catalog.h"

namespace kesh::launcher {

class ProblemText {
public:
    struct Message {
        QString title;
        QString body;
        QString details;  // English; empty: the page offers no details
    };

    // A list block shows at most this many paths, then "  ...".
    static constexpr int listed_paths = 40;

    ProblemText() = delete;

    static Message for_image(const DiscImporter::Identification &identification, const ReleaseCatalog &catalog);
    static Message for_install(const DiscImporter::InstallResult &result, const QString &games_root);
    // `previously_verified`: the folder is the one already set up, checked again; false for a folder the
    // user has just chosen.
    static Message for_folder(const FolderVerifier::Result &result, const QString &folder, bool previously_verified);
};

}  // namespace kesh::launcher
