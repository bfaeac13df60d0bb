#pragma once
// One set-up game edition, as the settings keep it and the disc importer makes it.

#include <filesystem>
#include <optional>
#include <string>

#include "launcher/core/common/json.h"

namespace kesh::launcher {

struct Installation {
    enum class Kind {
        Managed = 0,   // extracted from a disc image by the launcher into the games folder
        External = 1,  // a game folder the user pointed to and the launcher verified
    };

    Kind kind = Kind::Managed;
    std::filesystem::path data_path;  // the game data folder handed to the game program
    std::string release_id;           // the edition's id in the edition catalogue
    std::string manifest_sha256;      // digest of the file list it was checked against; may be empty
    std::string source_sha1;          // SHA-1 of the disc image it came from; may be empty
    std::string installation_id;      // given when the installation was made; may be empty

    bool operator==(const Installation &) const = default;

    // An object with "kind", "data_path", "release", "manifest_sha256", "source_sha1", "installation_id".
    Json to_json() const;
    // Only a record with a known "kind" and non-empty "data_path" and "release" texts; the three
    // digests and the id are optional. Nothing further is checked.
    static std::optional<Installation> from_json(const Json &value);
};

}  // namespace kesh::launcher
