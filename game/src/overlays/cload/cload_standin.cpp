// Stand-in for the continue screen until its code is built: it says so and loads nothing, so the game goes
// back to the title.
#include "game/src/overlays/cload/cload.h"

#include "src/core/diag.h"

int32_t cload_main() {
    kesh_native_diag("The continue screen (cload_main) isn't built yet, so nothing is loaded.");
    return 1;
}
