#pragma once
// A scene's floor-level tile grids drawn as pictures: one string a tile row, '#' a solid tile (also touched),
// '+' a tile only touched, anything else free. The grid's bit rows get the solid border columns the
// collision build gives them, and the scene's grid fields point at this fixture's own storage, so the
// dilation, traces and path searches run on it without a map.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/src/overlays/field/scene/scene_graph.h"
#include "src/field/map_decoder.h"

namespace kesh::test {

class TileGridScene {
public:
    // Each level a picture of the same size; `heights` the levels' floor heights in order.
    TileGridScene(const std::vector<std::vector<std::string>> &levels, int32_t tile_size = 4,
                  const std::vector<int16_t> &heights = {})
        : rows_(static_cast<int32_t>(levels.at(0).size())), columns_(static_cast<int32_t>(levels.at(0).at(0).size())) {
        // Without a map loaded the scene is this fixture's own record.
        if (field_scene() == nullptr) kesh_native_field_map_header.scene = &own_;
        scene_ = field_scene();
        std::memset(scene_, 0, sizeof(FieldScene));
        const int32_t cols = columns_ + 4;
        const int32_t words_a_row = (cols + 31) >> 5;
        const int32_t stride = 2 * rows_ * ((columns_ + 35) >> 5);
        bits_.assign(static_cast<size_t>(stride) * levels.size(), 0);
        tiles_.assign(static_cast<size_t>(cols) * (rows_ + 4) * levels.size(), 0xEE);
        auto set = [&](uint32_t *row, int32_t c, int32_t which) { row[2 * (c >> 5) + which] |= 1u << (c & 31); };
        for (size_t l = 0; l < levels.size(); ++l) {
            for (int32_t r = 0; r < rows_; ++r) {
                uint32_t *row = bits_.data() + l * stride + static_cast<size_t>(r) * 2 * words_a_row;
                for (int32_t c : {0, 1, cols - 2, cols - 1}) {
                    set(row, c, 0);
                    set(row, c, 1);
                }
                const std::string &line = levels[l].at(r);
                for (int32_t c = 0; c < columns_ && c < static_cast<int32_t>(line.size()); ++c) {
                    if (line[c] == '#') set(row, c + 2, 0);
                    if (line[c] == '#' || line[c] == '+') set(row, c + 2, 1);
                }
            }
            scene_->group_ids[l] = l < heights.size() ? heights[l] : static_cast<int16_t>(l * 32);
        }
        scene_->group_work = bits_.data();
        scene_->group_work_end = bits_.data() + bits_.size();
        scene_->group_tiles = tiles_.data();
        scene_->tile_size = tile_size;
        scene_->group_count = static_cast<int32_t>(levels.size());
        scene_->group_stride = stride;
        scene_->tile_cols = cols;
        scene_->tile_rows = rows_ + 4;
        scene_->group_tile_count = cols * (rows_ + 4);
    }
    ~TileGridScene() {
        std::memset(scene_, 0, sizeof(FieldScene));
        if (scene_ == &own_) kesh_native_field_map_header.scene = nullptr;
    }
    TileGridScene(const TileGridScene &) = delete;
    TileGridScene &operator=(const TileGridScene &) = delete;

    FieldScene *scene() const { return scene_; }
    // The tile plane of a level, at a plane column and row (the grid's own tiles start at 2, 2).
    uint8_t *plane(int32_t level = 0) { return tiles_.data() + static_cast<size_t>(level) * scene_->group_tile_count; }
    uint8_t tile(int32_t col, int32_t row, int32_t level = 0) { return plane(level)[row * scene_->tile_cols + col]; }

private:
    FieldScene own_{};
    FieldScene *scene_;
    int32_t rows_, columns_;
    std::vector<uint32_t> bits_;
    std::vector<uint8_t> tiles_;
};

}  // namespace kesh::test
