#pragma once
// What the object, item, pet and exchange operations share: a scene text table's entry (a 4-byte header,
// then u16 offsets; entry k's text at 4 + its offset), bounded by the scene data.

#include <cstddef>
#include <cstdint>

struct ObjectMenuText {
    const uint8_t *text = nullptr;
    size_t bytes = 0;  // the bytes the scene data holds from the text on

    explicit operator bool() const { return text != nullptr; }
};

// Entry `entry` of scene text resource `resource`; none when the resource, the entry or its text lies
// outside the scene data.
ObjectMenuText field_menu_scene_text(int32_t resource, int32_t entry);
