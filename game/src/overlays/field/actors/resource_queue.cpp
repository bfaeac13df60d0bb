/*
 * Streams actor packages through one disc buffer: requests wait in an array,
 * field_issue_next_resource_read starts the oldest, and field_loaded_package gives its bytes.
 * field_read_package_now bypasses the queue but fills the same buffer, so a span from either holds
 * its package only until the next read.
 */
#include "game/src/overlays/field/actors/resource_queue.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"

#include <algorithm>

namespace {

int s_failed_tries = 0;       // of the oldest queued read
int32_t s_loaded_bytes = 0;   // what the last issued read put in the disc buffer

void note_failed_read(int32_t resource, const char *what) {
    kesh_native_diag("actor resources: disc resource %d %s", resource, what);
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_READ, resource, 0);
}

void pop_oldest() {
    // Copying down onto an overlapping range is sound because the destination starts first: 7, 9,
    // 4 becomes 9, 4. The tries belong to the entry that left, so they restart.
    std::copy(g_field_resource_queue + 1, g_field_resource_queue + g_field_resource_queue_count, g_field_resource_queue);
    --g_field_resource_queue_count;
    s_failed_tries = 0;
}

}  // namespace

int32_t field_request_resource_read(int32_t resource) {
    if (g_field_resource_queue_count >= kFieldResourceQueueSlots) {
        return 1;
    }
    if (g_field_resource_queue_count < 0) {
        g_field_resource_queue_count = 0;
    }
    g_field_resource_queue[g_field_resource_queue_count++] = resource;
    return 0;
}

void field_clear_resource_queue() {
    g_field_resource_queue_count = 0;
    s_failed_tries = 0;
}

int32_t field_get_loading_resource() { return g_field_loading_resource; }

void field_issue_next_resource_read() {
    if (g_field_resource_queue_count <= 0 || g_field_resource_queue_count > kFieldResourceQueueSlots) {
        g_field_resource_queue_count = 0;
        g_field_loading_resource = -1;
        return;
    }
    const int32_t resource = g_field_resource_queue[0];
    // The length is cleared before the read is tried, so a failed start leaves
    // field_loaded_package empty.
    s_loaded_bytes = 0;
    const int32_t result = cdrom_queue_read_room(resource & 0xFFFF, g_field_cd_buffer, kFieldCdBufferRoom);
    if (result < 0) {
        // A read that can never start would hold up every later streamed animation.
        if (++s_failed_tries >= kFieldReadTries) {
            note_failed_read(resource, "could not be read; its streamed animation is dropped");
            pop_oldest();
        }
        return;
    }
    s_loaded_bytes = result;
    // Kept unmasked, so a poller can compare it with the number it queued.
    g_field_loading_resource = resource;
    pop_oldest();
}

std::span<const uint8_t> field_loaded_package() {
    if (g_field_cd_buffer == nullptr || s_loaded_bytes <= 0) {
        return {};
    }
    return {g_field_cd_buffer, static_cast<size_t>(std::min<int32_t>(s_loaded_bytes, kFieldCdBufferRoom))};
}

std::span<const uint8_t> field_read_package_now(int32_t resource) {
    const int32_t result = cdrom_queue_read_room(resource, g_field_cd_buffer, kFieldCdBufferRoom);
    cdrom_wait_queue_empty();
    // The status is tested after the wait, so an error during the read counts too.
    if (result <= 0 || cdrom_get_error_status() != 0) {
        note_failed_read(resource, "could not be read whole into the disc buffer; nothing is unpacked");
        return {};
    }
    return {g_field_cd_buffer, static_cast<size_t>(std::min<int32_t>(result, kFieldCdBufferRoom))};
}
