#pragma once
// Per-overlay native hooks: the title screen's bookkeeping.

// Forgets the title screen's recorded frames and its automatic exit.
void kesh_native_title_test_reset();
