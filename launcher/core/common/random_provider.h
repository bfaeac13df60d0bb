#pragma once
// 32-bit random numbers, behind an interface so that record builders can be given a fixed source.

#include <cstdint>

namespace kesh::launcher {

class RandomProvider {
public:
    virtual ~RandomProvider() = default;
    virtual std::uint32_t next() = 0;

    // The process-wide source: a Mersenne Twister seeded once from the system's entropy, safe to call
    // from any thread.
    static RandomProvider &system();
};

}  // namespace kesh::launcher
