#pragma once
// The driver's transfers to and from sound memory and their completion flag, g_tesk_spu_xfer_pending: 1
// while a transfer runs, 0 when it is done, -1 after an upload refused a bad bank. The console layer
// completes a transfer inside the call that starts it, so a wait never spins. tesk_spu_write and
// tesk_spu_wait are declared with the host's calls (tesk_driver.h).

#include <cstdint>

// `count` bytes from sound memory at the transfer start address.
void tesk_spu_read(void *bytes, uint32_t count);
// Marks a transfer running and installs the completion callback, for callers that start the transfer.
void tesk_spu_arm_xfer();
// The completion callback: removes itself and marks the transfer done.
void tesk_spu_xfer_done_cb();
