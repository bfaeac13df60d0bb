#pragma once
// A clock and a random source that always give the numbers a test chose, for the names that
// launcher operations make from them.

#include <cstdint>

#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/random_provider.h"

namespace kesh::test {

class FixedClock final : public kesh::launcher::ClockProvider {
public:
    explicit FixedClock(std::int64_t seconds) : seconds_(seconds) {}
    std::int64_t now_unix_seconds() const override { return seconds_; }

private:
    std::int64_t seconds_;
};

class FixedRandom final : public kesh::launcher::RandomProvider {
public:
    explicit FixedRandom(std::uint32_t value) : value(value) {}
    std::uint32_t next() override { return value; }
    std::uint32_t value;
};

}  // namespace kesh::test
