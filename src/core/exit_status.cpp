/*
 * Searches one small table in either direction, by game status or by process exit status, and
 * falls back to the error row.
 */
#include "src/core/exit_status.h"

#include <cstdlib>

#include "src/core/game.h"

namespace {

struct ExitRow {
    int status;
    KeshNativeExit exit;
};
constexpr ExitRow kExits[] = {
    {KESH_NATIVE_GAME_QUIT, {0, "quit"}},
    {KESH_NATIVE_GAME_ERROR, {1, "error"}},
    {KESH_NATIVE_GAME_UNSUPPORTED_STATE, {3, "unsupported-state"}},
    {KESH_NATIVE_GAME_GRAPHICS_UNAVAILABLE, {4, "graphics-unavailable"}},
};
// What any status or exit status that the table lacks stands for.
constexpr const ExitRow &kErrorRow = kExits[1];
// The error row is picked by position, so reordering the table fails here instead of changing the
// fallback.
static_assert(kErrorRow.status == KESH_NATIVE_GAME_ERROR);

}  // namespace

KeshNativeExit kesh_native_exit_for_status(int status) {
    for (const ExitRow &row : kExits) {
        if (row.status == status) {
            return row.exit;
        }
    }
    return kErrorRow.exit;
}

// Exit status 2, for example, has no row and gives KESH_NATIVE_GAME_ERROR.
int kesh_native_status_for_exit(int exit_status) {
    for (const ExitRow &row : kExits) {
        if (row.exit.exit_status == exit_status) {
            return row.status;
        }
    }
    return kErrorRow.status;
}

// std::exit runs static destructors but not those of locals on the stack.
void kesh_native_exit_now(int status) { std::exit(kesh_native_exit_for_status(status).exit_status); }
