// The scene's list of video-memory uploads.
#include "game/src/overlays/field/actors/scene_animation.h"

namespace {
FieldImageReq *s_uploads = nullptr;
}  // namespace

void field_queue_vram_upload(FieldImageReq *request) {
    // A request already waiting keeps its place: linking it again would close the list on itself.
    for (const FieldImageReq *queued = s_uploads; queued != nullptr; queued = queued->next) {
        if (queued == request) return;
    }
    request->next = s_uploads;
    s_uploads = request;
}

FieldImageReq *&field_vram_upload_list() { return s_uploads; }
