#pragma once
// A launcher resource folder for synthetic editions: each edition's trusted file list beside one
// "supported-discs.json" that lists the editions in order, under names the test chooses. Written with
// the launcher's own JSON reader and writer, so the caller links kesh_common.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/core/common/json.h"
#include "tests/support/bytes.h"
#include "tests/support/synthetic_edition.h"

namespace kesh::test {

struct ListedEdition {
    const SyntheticEdition *edition = nullptr;
    std::string display_name;
    bool trusted_list = true;            // false: the catalogue names no file list for the edition
    std::optional<std::string> runtime;  // in place of the edition's own game program name
};

// Writes "<id>-files.json" for each edition that has its list, and the catalogue; returns its path.
inline std::filesystem::path write_synthetic_catalog(const std::filesystem::path &folder,
                                                     const std::vector<ListedEdition> &listed) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> entries;
    for (const ListedEdition &one : listed) {
        const std::string list_name = one.trusted_list ? one.edition->options().id + "-files.json" : std::string();
        if (one.trusted_list) {
            write_file(folder / list_name, one.edition->manifest_json());
        }
        std::optional<kesh::launcher::Json> entry = kesh::launcher::Json::parse(one.edition->catalog_entry(list_name));
        if (!entry) {
            throw std::runtime_error("the synthetic catalogue entry is not JSON");
        }
        (*entry)["display_name"] = one.display_name;
        if (one.runtime) {
            (*entry)["runtime"] = *one.runtime;
        }
        entries.push_back(entry->dump());
    }
    const std::filesystem::path catalog = folder / "supported-discs.json";
    write_file(catalog, catalog_json(entries));
    return catalog;
}

}  // namespace kesh::test
