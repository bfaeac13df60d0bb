#include "tests/support/room_exit_scenes.h"

#include "tests/support/event_scripts.h"
#include "tests/support/party_resources.h"
#include "tests/support/scene_layout.h"

namespace kesh::test {

RoomExitScenes room_exit_scenes() {
    RoomExitScenes s;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    s.first.layout = {event};
    s.first_scripts = {
        EventScriptAssembler().set_variable(pair_ref(kRoomExitSavedVariable), pair_u8(7)).op("debug_command", {script_u8(3)}).ret().bytes(),
        EventScriptAssembler().ext("change_scene", pair_u16(1), pair_u8(0), pair_u32(0xFFFFFF), pair_u8(0)).ret().bytes(),
    };
    s.first.event_scripts = event_scripts_block(s.first_scripts);
    // The class thresholds of the menu slots, which the event's install classifies.
    s.first.records = scene_resource_table({trigger_table(6, {{0, 0, 40, 40, 0x8001}}), ClassThresholds{}.bytes()});
    s.second.layout = {layout_record({.kind = 9})};
    return s;
}

}  // namespace kesh::test
