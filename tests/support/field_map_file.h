#pragma once
// Field map files in the console's layout: a 0x24-byte header, the record area (records refer to each other
// by console addresses from 0x80180000), then the texture. MapFileWriter places single records for tests
// that need a precise shape (a broken one, a shared one, a cycle); MapDescription writes a whole record
// graph from a short description of its objects, parts, tiles, nodes, markers, spawns and animations.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

inline constexpr uint32_t kMapFileAddress = 0x80180000;
inline constexpr uint32_t kMapFileRecords = 0x80180024;

struct MapTile {
    uint8_t clut_slot = 0x80;  // bit 7: present
    uint8_t texture_attrs = 0;
    uint8_t packed_uv = 0;
    uint8_t color_index = 0;
};

struct MapObjectRecord {
    uint32_t object_defs = 0;
    uint32_t image = 0;
    uint32_t node_defs = 0;
    uint32_t marker_defs = 0;
    uint32_t header_records = 0;
    std::array<uint32_t, 4> anim_lists{};
    uint16_t built = 0;
    uint16_t image_size = 0;
    uint16_t pixel_count = 0;
    std::array<uint8_t, 4> background{};  // flags, r, g, b
    uint16_t width = 0;
    uint16_t depth = 0;
};

struct MapObjDefRecord {
    uint32_t part_defs = 0;
    uint32_t shared_source = 0;
    uint32_t flags = 1;
    std::array<uint16_t, 3> scale{100, 100, 100};
    std::array<int16_t, 3> position{};
    std::array<uint8_t, 4> motion{};  // scroll x, scroll y, drift speed, drift angle
};

struct MapPartDefRecord {
    uint32_t tiles = 0;
    uint8_t flags = 1;
    uint8_t layout = 0;  // the byte after the flags
    uint8_t cols = 1;
    uint8_t rows = 1;
    std::array<int16_t, 3> position{};
    uint16_t sweep_period = 0;
    std::array<int16_t, 4> corners{};  // bl, tl, br, tr
};

struct MapNodeRun {
    uint16_t count = 0;
    uint16_t first = 0;
};

struct MapNodeDefRecord {
    uint32_t next = 0;
    int32_t flags = 0x80;
    uint8_t obj_index = 255;
    uint8_t part_index = 255;
    std::array<uint16_t, 3> vertices{};
    int16_t height0 = 0;
    int16_t height1 = 0;
    int16_t id_min = 0;
    std::vector<MapNodeRun> runs{};  // the ending 0 word is written after them
};

struct MapMarkerDefRecord {
    uint32_t next = 0;
    uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, offset_x = 0, offset_y = 0;
    int16_t depth_bias = 0;
    int16_t band_height = 0;
    uint16_t label = 0;
};

struct MapHeaderRecord {
    uint32_t next = 0;
    std::array<int16_t, 4> body{};
};

struct MapAnimDefRecord {
    uint8_t span_count = 1;  // low 7 bits: frames the head covers
    uint8_t start_frame = 0;
    uint16_t duration = 1;
    uint8_t kind_flags = 0;
    uint8_t last_frame = 0;
    uint8_t frame_count = 0;
    uint8_t handler_group = 0;
    uint32_t next = 0;
    std::array<uint8_t, 4> kind_data{};
    uint32_t grid = 0;  // list 1: kind data bytes 4..7 instead
    uint32_t data = 0;
    std::vector<std::array<uint8_t, 4>> spans{};  // count, range start, duration u16
};

class MapFileWriter {
public:
    MapFileWriter();

    // Appends words or bytes to the record area (each start a multiple of 4); their console address.
    uint32_t bytes(const Bytes &data);
    uint32_t list(const std::vector<uint32_t> &entries);  // ended by a 0 word
    uint32_t map_object(const MapObjectRecord &record);
    uint32_t obj_def(const MapObjDefRecord &record);
    uint32_t part_def(const MapPartDefRecord &record);
    uint32_t tiles(const std::vector<MapTile> &tiles);
    uint32_t node_def(const MapNodeDefRecord &record);
    uint32_t marker_def(const MapMarkerDefRecord &record);
    uint32_t header_record(const MapHeaderRecord &record);
    uint32_t anim_def(const MapAnimDefRecord &record);
    // Overwrites a word already written.
    void patch_u32(uint32_t address, uint32_t value);
    uint32_t next_address() const;

    // Header fields.
    uint16_t format_version = 18;
    int32_t seq_count = 0;
    uint32_t seq_defs = 0;
    uint32_t points = 0;
    uint32_t objects = 0;
    std::optional<uint32_t> texture_address;  // default: right after the records
    std::optional<uint32_t> texture_bytes;    // default: the texture's size
    Bytes texture{};

    // The whole file: header, records, texture.
    Bytes file() const;

private:
    ByteWriter records_;
};

// A map of one record graph, written in definition order: objects with their parts (tiles listed row by
// row), collision nodes with their point runs, markers, spawns (header records), the four animation lists,
// sequences, points, one or more map objects (room variants) sharing the graph, and the texture.
struct MapDescription {
    struct Part {
        MapPartDefRecord def;
        std::vector<MapTile> tiles{};
        std::optional<std::pair<size_t, size_t>> tiles_of;  // (object, part) whose tile array it reuses
    };
    struct Object {
        MapObjDefRecord def;
        std::vector<Part> parts{};
    };
    struct Anim {
        MapAnimDefRecord def;
        // The grid: (object, part) for a part definition, (object, none) for an object definition.
        std::optional<std::pair<size_t, std::optional<size_t>>> grid;
        std::vector<MapTile> frames{};  // the frame tiles, written as data
        // Tween keys (x, y, z, visibility) or sound keys (control, sound, sfx id, spare), one a frame,
        // written as data.
        std::vector<std::array<uint16_t, 4>> keys{};
        std::optional<std::pair<size_t, std::optional<size_t>>> data_record;  // list 1's cel kinds
    };
    struct Seq {
        std::array<uint8_t, 10> fields{};
        uint16_t start_mask = 0;
    };

    uint16_t format_version = 18;
    std::vector<Object> objects{};
    std::vector<MapNodeDefRecord> nodes{};  // `next` is set by the writer
    std::vector<MapMarkerDefRecord> markers{};
    std::vector<MapHeaderRecord> spawns{};
    std::array<std::vector<Anim>, 4> anims;
    std::vector<Seq> seqs{};
    std::vector<std::array<int16_t, 2>> points{};
    std::vector<uint16_t> image{};  // the map objects' palette
    uint16_t pixel_count = 0;
    std::array<uint8_t, 4> background{};
    uint16_t width = 320;
    uint16_t depth = 240;
    size_t rooms = 1;  // map objects, all over the same graph
    Bytes texture = Bytes(512, 0);

    // Where the writer put things, for tests that look at or break one record.
    struct Places {
        std::vector<uint32_t> map_objects{};
        std::vector<uint32_t> obj_defs{};
        std::vector<std::vector<uint32_t>> part_defs{};
        std::vector<uint32_t> nodes{};
        std::vector<uint32_t> markers{};
        std::array<std::vector<uint32_t>, 4> anims;
    };

    // Writes the records into `writer` and sets its header; the places.
    Places write(MapFileWriter &writer) const;
    Bytes file() const;
};

// A room of no extent with one object and one spawn point (x 10, z 12): a scene change into it places the
// party with no collision to meet.
Bytes open_room_map();

}  // namespace kesh::test
