// Stand-in for the driver's streamed samples (the stream's commands, its fade step and its ring refill),
// until they are built: no streamed sound plays; each call does nothing.
#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"

void tesk_xa_tick_fade() {}
void tesk_xa_start_ring_stream() {}

void tesk_xa_cmd_play_buffer(TeskCommandParam *) {}
void tesk_xa_cmd_stop(TeskCommandParam *) {}
void tesk_xa_cmd_set_volume(TeskCommandParam *) {}
void tesk_xa_cmd_fade_volume(TeskCommandParam *) {}
void tesk_xa_cmd_set_pan(TeskCommandParam *) {}
void tesk_xa_cmd_prepare_ring(TeskCommandParam *) {}
void tesk_xa_cmd_play_one_shot(TeskCommandParam *) {}
void tesk_xa_cmd_play_staged(TeskCommandParam *) {}
