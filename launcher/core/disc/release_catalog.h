#pragma once
// The game editions the launcher supports, read from "supported-discs.json" in its resource folder:
// each edition's raw disc identity, boot executable, save-name prefix, trusted file list and the game
// program that plays it. Every recognition of a disc, a folder or a card save is a lookup here.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

class Json;

class ReleaseCatalog {
public:
    struct Release {
        std::string id;            // never empty, unique; installations and save roots are keyed by it
        std::string region;        // for display
        std::string serial;        // catalogue number, for display and diagnostics
        std::string executable;    // the boot executable as SYSTEM.CNF names it, ASCII upper case
        std::string display_name;  // for display
        std::string raw_sha1;      // SHA-1 of the raw image's data file, 40 lower-case hex digits
        std::uint64_t raw_bytes = 0;  // size of that image; 0 matches any size
        std::string raw_layout;    // the image layout the raw identity applies to
        std::filesystem::path manifest;  // the trusted file list, resolved; empty when there is none
        std::string runtime;       // file name of the game program that plays it; empty when none
        std::string card_prefix;   // memory-card save names of the edition begin with it; empty: none
    };

    static constexpr int schema_version = 1;

    // Reads and parses the file, then `from_json` with the file's folder as base. A file that cannot
    // be read or parsed leaves the catalogue as it was.
    bool load(const std::filesystem::path &path, std::string *error);
    // Fills the catalogue from a parsed document; relative "manifest" paths are taken from `base`.
    // Any refused element leaves the catalogue without editions.
    bool from_json(const Json &document, const std::filesystem::path &base, std::string *error);

    // The edition whose raw identity matches a hashed image; only raw single-track images take part.
    const Release *identify(std::string_view layout, std::string_view sha1, std::uint64_t bytes) const;
    // ASCII case-insensitive; an empty name matches nothing.
    const Release *by_executable(std::string_view file_name) const;
    // The first edition whose non-empty card prefix begins the save name.
    const Release *by_card_filename(std::string_view save_name) const;
    const Release *by_id(std::string_view id) const;

    // The pointers the lookups return stay valid until the next `load` or `from_json`.
    const std::vector<Release> &releases() const { return releases_; }
    const std::string &upstream_revision() const { return upstream_revision_; }

private:
    std::vector<Release> releases_;
    std::string upstream_revision_;
};

}  // namespace kesh::launcher
