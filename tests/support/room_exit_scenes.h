#pragma once
// The scene files of the room-exit disc, which the whole-program room exit plays and the event-script
// reader's tests read back: scene 0, whose main script sets a saved variable and whose second script changes
// to scene 1, with the trigger table of one region and the menu slots' class thresholds; and a bare scene 1.

#include "tests/support/bytes.h"
#include "tests/support/field_scene_file.h"

#include <cstdint>
#include <vector>

namespace kesh::test {

struct RoomExitScenes {
    SceneFile first;
    SceneFile second;
    std::vector<Bytes> first_scripts;  // scene 0's event scripts as assembled, in directory order
};

// The saved variable scene 0's main script sets to 7: saved word 20, 8 bits.
inline constexpr uint16_t kRoomExitSavedVariable = 1u << 12 | 20u << 5;

RoomExitScenes room_exit_scenes();

}  // namespace kesh::test
