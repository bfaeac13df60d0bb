#pragma once
// The remastered edition's field-map files for tests, written with the PSB writer: a map pack (hdmap/, its
// "mpd" map, its pages' labels and its rooms' offsets), a page archive (hdmapimg/, 1024 x 1024 RGBA8
// pages), and the language map "mapNameList.psb.m". And an HD map: a field map file tagged "SKmapDat".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

inline constexpr int kHdMapPageSize = 1024;
inline constexpr size_t kHdMapPageBytes = 4194304;

// A room's left offset in the pack: an integer array, a list of one integer, or none.
struct HdRoomOffset {
    enum Kind { kArray, kList, kNone } kind = kArray;
    int64_t value = 0;
};

struct HdMapPack {
    std::optional<Bytes> mpd;  // absent: no "mpd" member
    std::vector<std::string> pages;
    std::vector<HdRoomOffset> offsets;
};

Bytes hd_map_pack(const HdMapPack &pack);

struct HdMapPage {
    std::string label;
    Bytes pixels;  // 1024 x 1024 x 4 bytes for a usable page
    std::string type = "RGBA8";
};

Bytes hd_map_images(const std::vector<HdMapPage> &pages);

struct HdMapName {
    std::string map;   // the disc's map name, lower case
    int64_t mask = 2;  // bit 1: the language's name is used
    std::string name;
};

Bytes hd_map_name_list(const std::vector<HdMapName> &names);

// A field map file in the remastered form: `map` with its first 8 bytes "SKmapDat".
Bytes hd_map_file(Bytes map);

}  // namespace kesh::test
