// The menu operations' dispatch: the script machine names an operation by its number in the field image's
// table.
#include "game/src/overlays/field/ui/menu_ops.h"

#include "game/src/main/game_diagnostic.h"

void field_run_menu_op(int32_t operation) {
    if (operation < 0 || operation >= kFieldMenuOperations || g_field_menu_ops[operation] == nullptr) {
        record_game_diagnostic(FIELD_MENU_DIAG_STATUS, operation, 0, 0);
        return;
    }
    g_field_menu_ops[operation]();
}
