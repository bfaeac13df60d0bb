/*
 * Builds one generator on the first call of system() and hands out its numbers under a lock.
 */
#include "launcher/core/common/random_provider.h"

#include <array>
#include <mutex>
#include <random>

namespace kesh::launcher {

namespace {

class SystemRandomProvider final : public RandomProvider {
public:
    SystemRandomProvider() {
        std::random_device entropy;
        // Eight words go through seed_seq, which spreads them over the generator's larger state.
        std::array<std::uint32_t, 8> seed{};
        for (std::uint32_t &word : seed) {
            word = entropy();
        }
        std::seed_seq sequence(seed.begin(), seed.end());
        generator_.seed(sequence);
    }

    std::uint32_t next() override {
        // Each draw changes the generator's state, so concurrent calls must take turns.
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<std::uint32_t>(generator_());
    }

private:
    std::mutex mutex_;
    std::mt19937 generator_;
};

}  // namespace

RandomProvider &RandomProvider::system() {
    static SystemRandomProvider random;
    return random;
}

}  // namespace kesh::launcher
