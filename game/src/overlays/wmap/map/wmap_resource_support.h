#pragma once
// The map's shared resources: images from the disc into video memory, reads into the load buffer, the
// sound table, the frame buffers' clear, the texture-page primitive, the sprite pools' reset and the
// controller's repeat buttons.

#include <cstddef>
#include <cstdint>

// Uploads the TIM image at `image` (`bytes` long): its palette block first when it has one, then its pixel
// block unless the block's x is -1, and waits. A block that does not fit the bytes read or video memory is
// skipped with one line. True when the pixel block went up.
bool wmap_upload_tim_bytes(const uint8_t *image, size_t bytes);
// As above, and then lets artifact shadows draw again once the pixels went up: what the map's own loads do.
void wmap_upload_image(const uint8_t *image, size_t bytes);
// The TIM image at `data`, bounded by the map object that holds it; the shadow flag stays.
void wmap_upload_tim(const uint8_t *data);
// The resource read (queued, then waited for) or streamed into the load buffer and uploaded as a TIM image.
void wmap_load_tim_file(int32_t resource_index);
void wmap_stream_tim_file(int32_t resource_index);
// Queues the resource's read into the load buffer and returns at once.
void wmap_queue_load_buffer_read(int32_t resource_index);

// Copies byte_count / 4 words (rounded toward zero), lowest address first; a negative count copies none.
void wmap_copy_words(const uint32_t *source, uint32_t *destination, int32_t byte_count);
// Sound 1..63 of the map's sound table at `pan` (128 the centre), full volume; any other number plays 1.
void wmap_play_sound(int32_t sound_index, int32_t pan);
void wmap_clear_framebuffers();
// A texture-page change linked at the head of ordering-table entry `depth`; it draws nothing visible.
void wmap_queue_texture_page(int32_t texture_page, int32_t depth);
// A sprite at full brightness linked at the head of ordering-table entry `depth`: the w x h texels at
// (u, v) drawn at (x, y) through `clut` with primitive code `code`; null when the frame has no room.
struct SPRT;
SPRT *wmap_link_sprite(int32_t depth, uint8_t code, int16_t x, int16_t y, uint8_t u, uint8_t v, int16_t w, int16_t h,
                       uint16_t clut);
// Every sprite actor fades 16 a frame again and every motion is free.
void wmap_init_actor_display_states();
// Controller 0's repeat buttons with their two bytes exchanged (the map's bit order in the low 16 bits).
int32_t wmap_get_controller_repeat_buttons();
// Where a check fails and where the map keeps a hook without work: both do nothing.
void wmap_report_error();
void wmap_resource_stub();
