#pragma once
// The scene's animated parts. For now its list of video-memory uploads: requests that the scene's drawing
// hands to the graphics library, newest first, when it draws the frame.

#include "psrt/gpu_types.h"

// An image upload: the rectangle in video-memory words and its pixels, width × height 16-bit words.
struct FieldImageReq {
    FieldImageReq *next;
    RECT rect;
    const void *data;
};
static_assert(sizeof(FieldImageReq) == 24);

// Puts the request at the head of the scene's upload list; it must live until the list is drawn.
void field_queue_vram_upload(FieldImageReq *request);
// The list's head (null when empty), which the scene's drawing takes and empties.
FieldImageReq *&field_vram_upload_list();

// What a movie tile does once its still picture is shown: the actors' resources take the disc buffer back.
// The actors' library gives its reset here as it starts (a scene library of its own does without it); with
// none given, nothing is done.
void field_set_movie_tile_end(void (*end)());
