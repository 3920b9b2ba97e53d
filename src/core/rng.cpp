/*
 * Produces repeatable random numbers from a four-word state that reseed fills and next_u64
 * advances. The range functions draw from next_u64, so the order of calls decides what each one
 * gets.
 */
#include "core/rng.h"

namespace eco {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Rng::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // Spreading the seed through splitmix keeps the state from being all zero, even for seed 0;
    // xoshiro would never leave that state.
    for (auto& s : s_) s = splitmix(x);
}

// xoshiro256**
std::uint64_t Rng::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

long long Rng::irandom_range(long long lo, long long hi) {
    if (hi < lo) {
        const long long t = lo;
        lo = hi;
        hi = t;
    }
    // Both ends count, so 1 to 6 gives a span of 6.
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<long long>(next_u64());
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = next_u64();
    while (r >= limit);
    return lo + static_cast<long long>(r % span);
}

double Rng::random_range(double lo, double hi) {
    // The top 53 bits fill a double's precision exactly, so u stays below 1.
    const double u = static_cast<double>(next_u64() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * u;
}

}  // namespace eco
