#pragma once
// Scene graphs built straight in memory for the scene drawing's tests: layers with sprite-grid and quad
// parts whose tile records follow the scene build's layout, installed as the loaded map's graph.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"

namespace kesh::test {

class SceneRoom {
public:
    explicit SceneRoom(uint16_t width = 320);
    ~SceneRoom();
    SceneRoom(const SceneRoom &) = delete;
    SceneRoom &operator=(const SceneRoom &) = delete;

    // A layer with the definition flags (bit 0 enabled) and scroll scales, at (x, y) pixels.
    FieldObj &layer(uint32_t flags, uint8_t scale_x = 16, uint8_t scale_y = 16, int32_t x = 0, int32_t y = 0);
    // A part of `kind` (0 sprite grid, 2-5 quads) on the last layer, every tile present, all at `depth`. Tile t
    // has a present descriptor, u = 16 (t % 16), v = 16 (t / 16 % 16), CLUT word 0x4000 + t; pages are `page_of(t)` (a draw-mode
    // word for sprites, a page value for quads) unless `common_page` is given; colour word `colour`.
    FieldPart &part(uint8_t kind, uint8_t cols, uint8_t rows, int32_t x, int32_t y, int32_t depth = 0,
                    uint32_t common_page = 0, uint32_t (*page_of)(uint32_t) = nullptr);
    // Connects the graph built so far to the map header; the scene state's camera is (x, y, z) 256ths.
    void install(int32_t camera_x = 0, int32_t camera_y = 0, int32_t camera_z = 0);

    FieldScene scene{};
    FieldMapObject map{};

    static constexpr uint32_t kColour = 0x2C808080;

private:
    std::deque<FieldObjDef> obj_defs_;
    std::deque<FieldPartDef> part_defs_;
    std::deque<std::vector<uint32_t>> bits_;
    std::deque<std::vector<FieldTileDesc>> tiles_;
    std::deque<std::vector<uint8_t>> records_;
    std::vector<FieldObj> objects_;
    std::deque<std::vector<FieldPart>> parts_;
};

// A frame half's table and room, drawn into by the scene drawing.
struct SceneFrame {
    std::vector<OT_TYPE> table = std::vector<OT_TYPE>(kFieldOrderingTableEntries);
    std::vector<uint8_t> room = std::vector<uint8_t>(1 << 16);

    SceneFrame() { ClearOTagR(table.data(), kFieldOrderingTableEntries); }
    uint8_t *draw(int32_t update_mode = 0, size_t bytes = 1 << 16) {
        return field_draw_scene_objects(room.data(), room.data() + bytes, &table[kFieldSceneFirstEntry], update_mode);
    }
};

// A primitive found in an ordering table: its entry, command code, first vertex and texture words.
struct TablePrim {
    int entry;
    uint8_t code;
    int x, y;
    uint16_t clut, tpage;
    std::string text() const;
};
// Walks the table from its last entry down (the drawing order), each entry's chain up to the next entry.
std::vector<TablePrim> table_prims(const OT_TYPE *table, int entries);
// The same walk: each primitive's words as the GPU takes them.
std::vector<std::vector<uint32_t>> table_packets(const OT_TYPE *table, int entries);

}  // namespace kesh::test
