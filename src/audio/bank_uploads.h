#pragma once
// The driver's bank uploads under its data lock. A streamed bank comes from the disc piece by piece; each
// piece is checked against the bank's header and the upload's progress before the driver, which writes
// through native pointers, sees it, and an inconsistent stream stops the program with the reason.

#include <cstdint>

// A whole bank to its own bank id and destination, and a bank's samples at `spu_base` with its
// articulations from `first_slot`: the driver's results.
int32_t tesk_submit_bank(const void *bank, int32_t wait);
int32_t tesk_upload_bank(const void *bank, int32_t wait, int32_t first_slot, uint32_t spu_base);

// The next piece of a streamed bank, checked: the driver's result, the sample bytes still missing.
int32_t tesk_streaming_upload_tick(const void *source, uint32_t available, int32_t wait);
// Arms a new streamed upload; and the transfer state (1 while a transfer runs).
int32_t tesk_reset_xfer_state();
int32_t tesk_get_xfer_state();

// Prints "[kesh-native] Invalid TESK bank stream: <reason>" and stops the program abnormally (a crash
// report records it). Called with the data lock released.
void kesh_native_tesk_stream_fail(const char *reason);
// Test hook: the stop after the line, given the reason (null: the abnormal stop again). A stop that returns
// makes the checked upload return 0 with nothing uploaded.
void kesh_native_tesk_set_stream_stop_for_test(void (*stop)(const char *reason));
