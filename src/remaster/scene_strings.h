#pragma once
// Remaster text in scenes and item names: the scene files' string tables rebuilt as they are read, and
// item names looked up by their disc text.
#include <cstddef>
#include <cstdint>

// The scene file's size after its string table was replaced (`size` when nothing was); `room` is the
// capacity of the buffer at `bytes`.
int32_t kesh_remaster_text_scene(const char *name, uint8_t *bytes, int32_t size, size_t room);
// The translated name of an encoded item name, or `name` itself.
const uint8_t *kesh_native_text_item_name(const uint8_t *name);
