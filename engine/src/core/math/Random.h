#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSys {

/// An additive lagged Fibonacci generator with lags 24 and 55.
class Random {
public:
    static constexpr uint32_t kDefaultSeed = 12345;

    constexpr Random() { Seed(kDefaultSeed); }

    /// Refills the state with the Park-Miller sequence from the seed. The two indices stay where
    /// they are, so only a fresh generator repeats a sequence.
    constexpr void Seed(uint32_t seed)
    {
        constexpr uint64_t kMultiplier = 16807;
        constexpr uint64_t kModulus = 2147483647;

        uint64_t value = seed;
        for (int i = kLongLag; i > 0; --i) {
            m_words[i] = static_cast<uint32_t>(value);
            value = value * kMultiplier % kModulus;
        }
    }

    /// Uniform over all 32 bits.
    uint32_t Next();

    /// In [0, 1]: rounding can give exactly 1.
    float NextUnit() { return static_cast<float>(Next()) * 0x1p-32f; }

private:
    static constexpr int kShortLag = 24;
    static constexpr int kLongLag = 55;

    int m_shortIndex = kShortLag;
    int m_longIndex = kLongLag;
    uint32_t m_words[kLongLag + 1] = {};  ///< Counted from 1.
};

/// The engine's shared generator.
extern constinit Random g_random;

}  // namespace qelSys
