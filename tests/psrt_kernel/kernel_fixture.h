#pragma once
// Shared pieces of the kernel tests: putting the process-wide kernel back to its start state, and a record
// of what handlers and callbacks did, in order, from whichever thread ran them.

#include "psrt/kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace psrt_test {

class Journal {
public:
    using Entries = std::vector<std::string>;

    void add(std::string entry) {
        std::lock_guard<std::mutex> hold(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return entries_;
    }
    void clear() {
        std::lock_guard<std::mutex> hold(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

inline Journal journal;

// A handler, callback and posted function for each of 16 marks; each writes its mark to the journal.
template <int Mark>
long MarkHandler() {
    journal.add("h" + std::to_string(Mark));
    return 0;
}
template <int Mark>
void MarkCallback() {
    journal.add("c" + std::to_string(Mark));
}

template <int... Marks>
constexpr std::array<PsrtEventHandler, sizeof...(Marks)> MarkHandlers(std::integer_sequence<int, Marks...>) {
    return {MarkHandler<Marks>...};
}
template <int... Marks>
constexpr std::array<PsrtCallback, sizeof...(Marks)> MarkCallbacks(std::integer_sequence<int, Marks...>) {
    return {MarkCallback<Marks>...};
}
inline constexpr auto kMarkHandlers = MarkHandlers(std::make_integer_sequence<int, 16>{});
inline constexpr auto kMarkCallbacks = MarkCallbacks(std::make_integer_sequence<int, 16>{});

// Every slot closed and the callbacks back to their start state; the kernel's own ResetCallback needs the
// callbacks stopped first.
inline void ResetKernel() {
    for (int slot = 0; slot < EVENT_SLOT_COUNT; ++slot) {
        CloseEvent(static_cast<long>(EVENT_ID_BASE) + slot);
    }
    StopCallback();
    ResetCallback();
}

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetKernel();
        journal.clear();
    }
    void TearDown() override { ResetKernel(); }
};

// An enabled event with that cause; returns its id.
inline long OpenEnabled(uint32_t desc, uint32_t spec, int64_t mode, PsrtEventHandler handler = nullptr) {
    const long id = OpenEvent(desc, spec, mode, handler);
    EnableEvent(id);
    return id;
}

}  // namespace psrt_test
