#pragma once
// What the land-grid and travel tests share: a fresh map over the fakes with the land tables installed,
// and a layout put on the synthetic disc and loaded.

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_lands.h"

#include <gtest/gtest.h>

namespace lands_test {

inline SavedGameLayout &save() { return kesh_saved_game_record(); }
inline FieldLandRecord &land(int i) { return save().lands[i]; }

inline void load(const kesh::test::WmapLayoutFile &layout, int32_t layout_id = 0) {
    wmap_test::fakes().resources[WMAP_LAYOUT_RESOURCE + layout_id] = kesh::test::wmap_layout_bytes(layout);
    wmap_load_land_layout();
}

inline std::array<int32_t, 8> row(const int32_t (&values)[8]) {
    std::array<int32_t, 8> r;
    std::copy(std::begin(values), std::end(values), r.begin());
    return r;
}

inline std::array<int32_t, 8> levels_of(int i) {
    std::array<int32_t, 8> r;
    std::copy(std::begin(land(i).levels), std::end(land(i).levels), r.begin());
    return r;
}

class Lands : public testing::Test {
protected:
    void SetUp() override {
        wmap_test::reset();
        kesh::test::wmap_install_land_tables(kesh::test::WmapLandTable{});
        std::fill(std::begin(g_wmap_land_count_tiers), std::end(g_wmap_land_count_tiers), 0);
    }
};

}  // namespace lands_test
