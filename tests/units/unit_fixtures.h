#pragma once
// Shared by the unit tests: emptying the loaded-unit slots, finding rows, and the synthetic unit's image.

#include "src/core/unit.h"
#include "tests/support/unit_image.h"

#include <string_view>

namespace kesh::test {

// Leaves every slot empty: a unit that spans the whole address space replaces whatever is loaded, and the
// next load replaces it in turn.
void empty_unit_slots();

const KeshUnitGlobal &unit_row(const KeshUnit &unit, std::string_view name);

inline void load_unit(const KeshUnit &unit, UnitImage &image) { kesh_unit_load(&unit, image.data(), image.data()); }

// The synthetic unit's image, with a value in every row.
UnitImage synth_image();

}  // namespace kesh::test
