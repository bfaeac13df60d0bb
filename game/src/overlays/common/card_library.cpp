// The card library's globals of the card screen that runs.
#include "game/src/overlays/common/card_library.h"

#include "game/src/overlays/common/card_screen.h"
#include "src/field/field_run.h"

namespace {

CardLibraryGlobals s_globals{};
// Tells an entered set from the zeroed s_globals. It stays true once set, so a later screen simply
// replaces the set.
bool s_entered = false;

}  // namespace

void card_library_enter(const CardLibraryGlobals &globals) {
    // Copies the pointers, not what they point to, so the screen's objects must outlive the
    // library's use of them.
    s_globals = globals;
    s_entered = true;
}

const CardLibraryGlobals &card_library() {
    if (!s_entered) {
        kesh_native_field_fail("the card library was used before a card screen entered its globals");
    }
    return s_globals;
}

CardScreen &card_screen() {
    CardScreen *screen = card_library().screen;
    if (screen == nullptr) {
        kesh_native_field_fail("a card list was used on a card screen that has none");
    }
    return *screen;
}
