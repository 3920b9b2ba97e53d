#pragma once
// The one random source of the game. Own arithmetic (not <random> distributions), so a seed
// replays the same run on every compiler and in the browser.
#include <cstdint>
#include <initializer_list>

namespace eco {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next_u64();
    // Whole number in [lo, hi] (either order).
    long long irandom_range(long long lo, long long hi);
    // Real in [lo, hi).
    double random_range(double lo, double hi);
    double random(double n) { return random_range(0, n); }
    template <class T>
    T choose(std::initializer_list<T> values) {
        const auto i = static_cast<std::size_t>(irandom_range(0, static_cast<long long>(values.size()) - 1));
        return *(values.begin() + i);
    }
    std::uint64_t seed() const { return seed_; }

private:
    std::uint64_t s_[4]{};
    std::uint64_t seed_ = 1;
};

}  // namespace eco
