// The shop's set-up as these tests meet it: the entry must stop before it, so reaching it is a failure.
#include <gtest/gtest.h>

#include "game/src/overlays/shop/shop.h"

void shop_init(uint8_t *, int32_t, int32_t, ShopEntry *, FieldItemRecord *, int32_t) {
    ADD_FAILURE() << "the shop was entered";
}
