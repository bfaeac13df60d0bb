/*
 * Counts, fails and logs the card calls through a single FaultyCard shared by the free functions
 * at the end. Each of them first asks fails(), which advances the count of its kind, then gets its
 * result from the card service or a made-up failure, and last passes through answered() to done(),
 * which logs the line and may throw the cut.
 */
#include "tests/support/faulty_card.h"

#include "src/card/card.h"

#include <algorithm>

namespace kesh::test {

FaultyCard &FaultyCard::get() {
    static FaultyCard layer;
    return layer;
}

// Assigning a fresh layer clears the counts, the chosen failures, the log and the cut together.
void FaultyCard::reset() { *this = FaultyCard(); }

void FaultyCard::fail(CardCall kind, int nth, int count) {
    // The range is stored with both ends included: nth 2 and count 3 give calls 2 to 4. A count of
    // 0 gives an empty range that matches no call.
    failures_.push_back({static_cast<int>(kind), nth, nth + count - 1});
}

bool FaultyCard::fails(CardCall kind) {
    // Asking counts as a call, so a wrapper must ask exactly once.
    const int n = ++seen_[static_cast<size_t>(kind)];
    return std::any_of(failures_.begin(), failures_.end(), [&](const std::array<int, 3> &f) {
        return f[0] == static_cast<int>(kind) && n >= f[1] && n <= f[2];
    });
}

void FaultyCard::done(std::string line) {
    log_.push_back(std::move(line));
    // The count is at least 1 when compared, so a cut of 0 never matches. The line is already
    // logged when the cut is thrown.
    if (++calls_ == cut_after_) {
        throw CardCut{calls_};
    }
}

}  // namespace kesh::test

namespace {

using kesh::test::CardCall;
using kesh::test::FaultyCard;

int answered(std::string what, int result) {
    FaultyCard::get().done(what + " -> " + std::to_string(result));
    return result;
}

// A handle the host never hands out: a write through it fails the way every failed write does, with the
// error event.
constexpr int kNoHandle = 0;

}  // namespace

int kesh_native_card_open_libapi(const char *path, int32_t flags) {
    const bool create = (flags & KESH_NATIVE_CARD_CREATE) != 0;
    // An open with the create flag counts as Create and does not advance the count of Open.
    const bool failed = FaultyCard::get().fails(create ? CardCall::Create : CardCall::Open);
    return answered(std::string(create ? "create " : "open ") + path, failed ? -1 : kesh_native_card_open(path, flags));
}

int kesh_native_card_close_libapi(int handle) {
    const bool failed = FaultyCard::get().fails(CardCall::Close);
    return answered("close " + std::to_string(handle), failed ? -1 : kesh_native_card_close(handle));
}

int kesh_native_card_read_libapi(int handle, void *data, int32_t size) {
    const bool failed = FaultyCard::get().fails(CardCall::Read);
    // The failing read still reaches the card service, but with the handle 0; the log keeps the
    // caller's handle.
    return answered("read " + std::to_string(handle), kesh_native_card_read(failed ? kNoHandle : handle, data, size));
}

int kesh_native_card_write_libapi(int handle, const void *data, int32_t size) {
    const bool failed = FaultyCard::get().fails(CardCall::Write);
    return answered("write " + std::to_string(handle), kesh_native_card_write(failed ? kNoHandle : handle, data, size));
}

int kesh_native_card_erase_libapi(const char *path) {
    const bool failed = FaultyCard::get().fails(CardCall::Erase);
    // Erase and rename report failure as 0, where the calls on handles use -1.
    return answered(std::string("erase ") + path, failed ? 0 : kesh_native_card_erase(path));
}

int kesh_native_card_rename_libapi(const char *from, const char *to) {
    const bool failed = FaultyCard::get().fails(CardCall::Rename);
    return answered(std::string("rename ") + from + " " + to, failed ? 0 : kesh_native_card_rename(from, to));
}
