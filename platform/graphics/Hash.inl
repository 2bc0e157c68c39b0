// The hash's inner loop, compiled once for each set of instructions, where `MultiplyHalves` gives
// each 64-bit lane the product of its low halves.

[[gnu::always_inline]] inline Lanes Load(const void* at, size_t bytes = sizeof(Lanes))
{
    Lanes lanes{};
    std::memcpy(&lanes, at, bytes);
    return lanes;
}

/// Each lane takes the product of its keyed halves, and the other word of its unit as it stands,
/// so that what a zero product hides still counts.
[[gnu::always_inline]] inline Lanes Accumulate(Lanes words, Lanes key)
{
    const Lanes keyed = words ^ key;
    return MultiplyHalves(keyed, keyed >> 32) + __builtin_shufflevector(words, words, 1, 0, 3, 2);
}

/// Takes `units` units that begin at `place` in their block and do not pass its end.
[[gnu::always_inline]] inline Lanes AccumulateRun(Lanes lanes, const std::byte* bytes, size_t units,
                                                  uint32_t place)
{
    const uint64_t* key = &kKeys[place * kWordsPerUnit];
#pragma GCC unroll 4
    for (; units >= 2; units -= 2) {
        lanes += Accumulate(Load(bytes), Load(key));
        bytes += sizeof(Lanes);
        key += 2 * kWordsPerUnit;
    }
    if (units) {
        lanes += Accumulate(Load(bytes, kUnitBytes), Load(key)) & kFirstUnit;
    }
    return lanes;
}

void AddUnits(std::array<uint64_t, 4>& state, uint64_t& unitCount, const std::byte* bytes,
              size_t units)
{
    Lanes lanes = Load(state.data());
    while (units) {
        const auto place = static_cast<uint32_t>(unitCount % kBlockUnits);
        const size_t run = std::min<size_t>(units, kBlockUnits - place);
        lanes = AccumulateRun(lanes, bytes, run, place);
        bytes += run * kUnitBytes;
        units -= run;
        unitCount += run;
        if (unitCount % kBlockUnits == 0) {
            lanes = (lanes ^ lanes >> kScrambleShift ^ kScrambleKey) * kScramblePrime;
        }
    }
    std::memcpy(state.data(), &lanes, sizeof lanes);
}
