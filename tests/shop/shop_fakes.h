#pragma once
// What the shop's test program's fakes of the field's inventory services count.
#include <cstdint>

namespace shop_test {

extern int32_t g_compactions;

}  // namespace shop_test
