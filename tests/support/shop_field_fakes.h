#pragma once
// The field's inventory and number services as the shop's tests and fuzz target meet them (the only
// definitions of these in those programs), and what they count.
#include <cstdint>

namespace shop_test {

extern int32_t g_compactions;

}  // namespace shop_test
