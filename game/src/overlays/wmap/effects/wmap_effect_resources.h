#pragma once
// The land effects' disc resources: every effect's textures, animation banks and models, queued on the
// disc queue before the effect starts.

#include <cstdint>

// Queues the resource set of one effect, once: asking again for the set asked for last queues nothing.
void wmap_queue_effect_resources(int32_t effect_index);
// One disc resource into the first or second effect texture buffer.
void wmap_queue_effect_texture_0(int32_t resource_index);
void wmap_queue_effect_texture_1(int32_t resource_index);
