/*
 * Builds the constant weight table from included rows.
 */
#include "spu/gauss_table.h"

namespace psrt::spu {

// The header's extern gives this const external linkage.
const std::array<std::array<int16_t, 4>, 256> spu_gauss_tbl = {{
#include "spu/gauss_table.inc"
}};

}  // namespace psrt::spu
