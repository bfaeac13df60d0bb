// The workshop tests' runner of item scripts: the only definitions of these functions in the program, which
// does not link the script machine.
#include "tests/field_records/workshop_fakes.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"

namespace kesh::test {
WorkshopFakes g_workshop;
}  // namespace kesh::test

using kesh::test::g_workshop;

void field_script_run(FieldScriptState *context) {
    FieldScriptFrame &frame = context->active();
    const auto offset = static_cast<uint16_t>(frame.pc - g_field_item_tables);
    g_workshop.ran.push_back(offset);
    if (const auto edit = g_workshop.edits.find(offset); edit != g_workshop.edits.end()) {
        edit->second(*g_field_item_staging);
    }
    frame.pc = nullptr;  // the script ran to its end
    if (context->depth > 0) {
        context->depth -= 1;
    }
}

void field_write_script_var(int32_t, uint32_t reference, int32_t value) {
    g_workshop.variables.emplace_back(reference, value);
}
