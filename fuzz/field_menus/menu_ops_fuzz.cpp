// Any local block, workshop results and saved golems, logic blocks and order run through a golem,
// logic-block or sub-screen menu operation chosen by the input: nothing is read or written outside the
// game's objects; an operation that refuses its input changes neither the saved game nor the local block;
// and what the operations promise holds after them (the display order a permutation once refreshed, at most
// 40 blocks and 200 golems made). A neighbour's fake may stop the field, which comes back here.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "src/field/field_failure.h"

namespace {

constexpr FieldMenuOperation kOperations[] = {
    field_menu_classify_golem_slot,     field_menu_create_golem,          field_menu_load_golem_class,
    field_menu_check_golem_creation,    field_menu_dismiss_golem,         field_menu_publish_golem_name,
    field_menu_clear_golem_result,      field_menu_refresh_golem_order,   field_menu_publish_golem_items,
    field_menu_commit_golem_group_edit, field_menu_set_golem_palette,     field_menu_set_active_golem,
    field_menu_swap_golem_order,        field_menu_set_golem_class,       field_menu_clear_golem_failure_rate,
    field_menu_load_golem_saved_group,  field_menu_check_logic_blocks_full, field_menu_add_logic_block,
    field_menu_clear_gosub_request,     field_menu_read_ring_selection,
};
constexpr size_t kOperationCount = std::size(kOperations);

// The saved game's golem area: counts, order, blocks, grid and records.
constexpr size_t kGolemAreaStart = offsetof(SavedGameLayout, golem_count);
constexpr size_t kGolemAreaEnd = offsetof(SavedGameLayout, joined_pet);
constexpr size_t kLead = 1 + kFieldMenuLocalBytes + sizeof g_gosub_result_values + 4;

std::jmp_buf s_jump;
[[noreturn]] void unwind() { std::longjmp(s_jump, 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kLead) {
        return 0;
    }
    const FieldMenuOperation op = kOperations[data[0] % kOperationCount];
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    field_bind_saved_game_context();
    SavedGameLayout &saved = *g_field_game_state;
    std::memcpy(g_field_runtime_context.locals(), data + 1, kFieldMenuLocalBytes);
    std::memcpy(g_gosub_result_values, data + 1 + kFieldMenuLocalBytes, sizeof g_gosub_result_values);
    std::memcpy(&g_gosub_result_count, data + kLead - 4, 4);
    const size_t area = std::min(size - kLead, kGolemAreaEnd - kGolemAreaStart);
    std::memcpy(reinterpret_cast<uint8_t *>(&saved) + kGolemAreaStart, data + kLead, area);
    g_field_modal_state = 0;

    static SavedGame before;
    static uint8_t locals_before[kFieldMenuLocalBytes];
    std::memcpy(&before, g_saved_game, sizeof before);
    std::memcpy(locals_before, g_field_runtime_context.locals(), sizeof locals_before);
    const bool blocks_in_bounds = saved.logic_block_count <= 40;
    const bool made_in_bounds = saved.golems_created <= 200;
    g_game_diagnostic_status = 0;

    kesh_native_field_set_failure_unwind(unwind);
    if (setjmp(s_jump) == 0) {
        op();
    }
    kesh_native_field_set_failure_unwind(nullptr);

    if (g_game_diagnostic_status == FIELD_MENU_DIAG_STATUS &&
        (std::memcmp(&before, g_saved_game, sizeof before) != 0 ||
         std::memcmp(locals_before, g_field_runtime_context.locals(), sizeof locals_before) != 0)) {
        std::abort();
    }
    if (op == field_menu_refresh_golem_order) {
        const uint8_t order = saved.golem_display_order;
        const uint32_t a = order & 3, b = order >> 2 & 3, c = order >> 4 & 3;
        if ((order >> 6) != 0 || a > 2 || b > 2 || c > 2 || a == b || b == c || a == c) std::abort();
    }
    if (blocks_in_bounds && saved.logic_block_count > 40) std::abort();
    if (made_in_bounds && saved.golems_created > 200) std::abort();
    return 0;
}
