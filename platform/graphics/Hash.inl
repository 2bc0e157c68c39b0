// The hash's inner loop, compiled once for each set of instructions, where `MultiplyHalves` gives
// each 64-bit lane the product of its low halves.

[[gnu::always_inline]] inline Lanes Load(const void* at, size_t bytes = sizeof(Lanes))
{
    Lanes lanes{};
    std::memcpy(&lanes, at, bytes);
    return lanes;
}

/// The product of each lane's keyed halves.
[[gnu::always_inline]] inline Lanes Multiply(Lanes words, Lanes key)
{
    const Lanes keyed = words ^ key;
    return MultiplyHalves(keyed, keyed >> 32);
}

/// Takes `units` units that begin at `place` in their block and do not pass its end. Each lane
/// takes the product of its keyed halves, and the other word of its unit as it stands, so that what
/// a zero product hides still counts: those words are summed first, and swapped once for the run.
[[gnu::always_inline]] inline Lanes AccumulateRun(Lanes lanes, const std::byte* bytes, size_t units,
                                                  uint32_t place)
{
    const uint64_t* key = &kKeys[place * kWordsPerUnit];
    Lanes words{};
#pragma GCC unroll 4
    for (; units >= 2; units -= 2) {
        const Lanes pair = Load(bytes);
        lanes += Multiply(pair, Load(key));
        words += pair;
        bytes += sizeof(Lanes);
        key += 2 * kWordsPerUnit;
    }
    if (units) {
        const Lanes unit = Load(bytes, kUnitBytes);
        lanes += Multiply(unit, Load(key)) & kFirstUnit;
        words += unit;
    }
    return lanes + __builtin_shufflevector(words, words, 1, 0, 3, 2);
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
