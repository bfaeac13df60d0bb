#pragma once
// What the card tests and the rewriter share: the field's save names and the save screen's tables from the
// fixtures, put where the units' bindings would put them, and the resident program's controller reset,
// counted.

namespace card_save_test {

// The field's save names and the save screen's tables, as card_screen_tables.h has them.
void install_card_tables();

// How often the controller reset was called.
extern int g_controller_resets;

}  // namespace card_save_test
