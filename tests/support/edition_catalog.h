#pragma once
// A small edition catalogue, "supported-discs.json" as the launcher's resource folder holds it, for
// tests that need editions by name but no disc. Written with the launcher's own JSON writer, so the
// caller links kesh_common.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/core/common/json.h"

namespace kesh::test {

struct CatalogEdition {
    std::string id;
    std::string region;
    std::string serial;
    std::string executable;
    std::string display_name;
    std::string raw_sha1;  // 40 lower-case hex digits
    std::string runtime = "kesh-native";
    std::string card_prefix;
};

// The two editions the launcher ships, each with a digest of its own.
inline std::vector<CatalogEdition> two_editions() {
    return {
        {"us", "NTSC-U", "SLUS-04417", "SLUS_044.17", "Selvane NTSC-U edition", std::string(40, 'a'), "kesh-native",
         "BASLUS-04417"},
        {"jp", "NTSC-J", "SLPS-03382", "SLPS_033.82", "Selvane NTSC-J edition", std::string(40, 'b'), "kesh-native",
         "BISLPS-03382"},
    };
}

inline std::string edition_catalog(const std::vector<CatalogEdition> &editions) {
    using kesh::launcher::Json;
    Json::Array releases;
    for (const CatalogEdition &e : editions) {
        Json::Object raw{{"sha1", Json(e.raw_sha1)}, {"bytes", Json(0)}, {"layout", Json("single-track-raw-2352")}};
        releases.emplace_back(Json::Object{
            {"id", Json(e.id)},
            {"region", Json(e.region)},
            {"serial", Json(e.serial)},
            {"executable", Json(e.executable)},
            {"display_name", Json(e.display_name)},
            {"runtime", Json(e.runtime)},
            {"card_prefix", Json(e.card_prefix)},
            {"raw", Json(std::move(raw))},
        });
    }
    return Json(Json::Object{{"schema", Json(1)}, {"releases", Json(std::move(releases))}}).dump(true);
}

// Writes the catalogue into `folder`, made first; returns its path.
inline std::filesystem::path write_edition_catalog(const std::filesystem::path &folder,
                                                   const std::vector<CatalogEdition> &editions = two_editions()) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "supported-discs.json";
    std::ofstream(path, std::ios::binary) << edition_catalog(editions);
    return path;
}

}  // namespace kesh::test
