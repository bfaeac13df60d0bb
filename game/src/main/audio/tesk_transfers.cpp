#include "game/src/main/audio/tesk_transfers.h"

#include <atomic>
#include <thread>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "src/audio/spu_glue.h"

namespace {

// The flag is the one driver value read outside the data lock: the callback clears it, waits poll it.
std::atomic_ref<int32_t> pending() { return std::atomic_ref<int32_t>(g_tesk_spu_xfer_pending); }

// The host's transfers are complete when its call returns; a transfer by register writes does not call back,
// and nothing else would end it.
void finish_unless_called_back() {
    if (pending().load(std::memory_order_acquire) == 1) {
        tesk_spu_xfer_done_cb();
    }
}

}  // namespace

void tesk_spu_xfer_done_cb() {
    SpuSetTransferCallback(nullptr);
    pending().store(0, std::memory_order_release);
}

void tesk_spu_arm_xfer() {
    pending().store(1, std::memory_order_release);
    SpuSetTransferCallback(tesk_spu_xfer_done_cb);
}

void tesk_spu_write(const void *bytes, uint32_t count) {
    tesk_spu_arm_xfer();
    kesh_native_tesk_spu_write_complete(bytes, count);
    finish_unless_called_back();
}

void tesk_spu_read(void *bytes, uint32_t count) {
    tesk_spu_arm_xfer();
    kesh_native_tesk_spu_read_complete(bytes, count);
    finish_unless_called_back();
}

void tesk_spu_wait() {
    while (pending().load(std::memory_order_acquire) == 1) {
        std::this_thread::yield();
    }
}
