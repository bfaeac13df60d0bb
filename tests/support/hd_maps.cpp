/*
 * Builds the remaster's map packs, page archives and map name lists as PSB bytes, and tags a plain
 * map file as an HD one. The three PSB builders hand their names to a PsbWriter, nest objects from
 * the inside out and build the root last. hd_map_file uses no writer and only overwrites the head
 * of its input.
 */
#include "tests/support/hd_maps.h"

#include <algorithm>
#include <cstring>

#include "tests/support/psb_writer.h"

namespace kesh::test {

Bytes hd_map_pack(const HdMapPack &pack) {
    PsbWriter writer({"mpd", "tex", "label", "offset"});
    std::vector<std::pair<std::string, Bytes>> members;
    if (pack.mpd) members.emplace_back("mpd", psb_chunk_ref(writer.add_chunk(*pack.mpd)));
    std::vector<Bytes> tex;
    for (const std::string &label : pack.pages) {
        tex.push_back(writer.object({{"label", psb_string_ref(writer.add_string(label))}}));
    }
    // "tex" and "offset" are written even when their lists are empty; only "mpd" can be absent.
    members.emplace_back("tex", psb_list(tex));
    std::vector<Bytes> offsets;
    for (const HdRoomOffset &o : pack.offsets) {
        switch (o.kind) {
        // The cast makes a negative value wrap to a large unsigned one, while kList passes it on
        // signed. kNone still adds an entry, a null, so that later rooms keep their index.
        case HdRoomOffset::kArray: offsets.push_back(psb_int_array({static_cast<uint64_t>(o.value)})); break;
        case HdRoomOffset::kList: offsets.push_back(psb_list({psb_int(o.value, 8)})); break;
        case HdRoomOffset::kNone: offsets.push_back(psb_null()); break;
        }
    }
    members.emplace_back("offset", psb_list(offsets));
    return writer.build(writer.object(members));
}

Bytes hd_map_images(const std::vector<HdMapPage> &pages) {
    PsbWriter writer({"imageList", "label", "texture", "image", "pixel", "type"});
    std::vector<Bytes> list;
    for (const HdMapPage &page : pages) {
        const Bytes image = writer.object({{"pixel", psb_chunk_ref(writer.add_chunk(page.pixels))},
                                           {"type", psb_string_ref(writer.add_string(page.type))}});
        list.push_back(writer.object({{"label", psb_string_ref(writer.add_string(page.label))},
                                      {"texture", psb_list({writer.object({{"image", image}})})}}));
    }
    return writer.build(writer.object({{"imageList", psb_list(list)}}));
}

Bytes hd_map_name_list(const std::vector<HdMapName> &names) {
    std::vector<std::string> keys = {"LangMap", "mask", "name"};
    for (const HdMapName &n : names) {
        // The search also covers the three fixed names, so a map called "mask" would not be listed
        // twice.
        if (std::find(keys.begin(), keys.end(), n.map) == keys.end()) keys.push_back(n.map);
    }
    PsbWriter writer(keys);
    std::vector<std::pair<std::string, Bytes>> maps;
    for (const HdMapName &n : names) {
        maps.emplace_back(n.map, writer.object({{"mask", psb_int(n.mask, 8)},
                                                {"name", psb_string_ref(writer.add_string(n.name))}}));
    }
    return writer.build(writer.object({{"LangMap", writer.object(maps)}}));
}

Bytes hd_map_file(Bytes map) {
    static constexpr char kTag[] = "SKmapDat";
    // A shorter map grows to make room for the tag: 3 bytes become 8, all of them tag. The copy
    // stops at 8 to leave out the string's terminating zero.
    if (map.size() < 8) map.resize(8);
    std::memcpy(map.data(), kTag, 8);
    return map;
}

}  // namespace kesh::test
