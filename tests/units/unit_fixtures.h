#pragma once
// Shared by the unit tests: emptying the loaded-unit slots and the synthetic unit's image.

#include "src/core/unit.h"
#include "tests/support/unit_image.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

// Leaves every slot empty: a unit that spans the whole address space replaces whatever is loaded, and the
// next load replaces it in turn.
void empty_unit_slots();

inline void load_unit(const KeshUnit &unit, UnitImage &image) { kesh_unit_load(&unit, image.data(), image.data()); }

// The synthetic unit's image, with a value in every row.
UnitImage synth_image();

// The rows of a unit's committed description (generated/units/desc/<unit>.unit) that it gives a console
// address, in order, with the kind each is described as.
struct DescribedRow {
    std::string name;
    std::string kind;
};
std::vector<DescribedRow> described_rows(std::string_view unit);

// Rows of each kind in the unit's table, and a failure for every row whose generated marks do not fit the
// kind it is described as, or that is not in its unit's table at the described place.
std::map<std::string, size_t> checked_census(const KeshUnit &unit);

}  // namespace kesh::test
