#include "platform/graphics/ReplayFilter.h"

namespace host {
namespace {

/// On a slow machine, repeating a list that takes longer would leave the game no time to run.
/// The virtual clock stands still meanwhile, so this never happens there.
constexpr Cycles kSlowList = kCyclesPerVerticalBlank / 2;

/// The low half of a tag's quadword; the codes that VIF1 runs first are in its high half.
constexpr size_t kDmaTagWords = 2;

}  // namespace

void ReplayFilter::PacketHash::Add(const DmaPacket& packet)
{
    const Qword* data = packet.data.data();
    if (data == packet.tag + 1) {
        Take(packet.tag, data + packet.data.size());
    } else {
        Take(packet.tag, packet.tag + 1);
        Take(data, data + packet.data.size());
    }
}

void ReplayFilter::PacketHash::Take(const Qword* begin, const Qword* end)
{
    if (begin != m_end) {
        m_hash.Add(std::as_bytes(std::span(m_begin, m_end)));
        m_begin = begin;
    }
    m_end = end;
}

void ReplayFilter::PacketHash::Flush()
{
    m_hash.Add(std::as_bytes(std::span(m_begin, m_end)));
    m_begin = m_end = nullptr;
}

uint64_t ReplayFilter::PacketHash::Get()
{
    Flush();
    return m_hash.Get();
}

void ReplayFilter::BeginList(uint32_t firstTag)
{
    m_start = GetCycles();
    m_interruptStartedChain = false;
    m_handlerHasRun = false;
    m_replaying = m_list && m_list->firstTag == firstTag && m_copy.IsInMemory();
    if (m_replaying) {
        m_nextPacket = 0;
        m_nextRun = 0;
        m_liveChain.reset();
    } else {
        m_list.reset();
        if (WalkChain(firstTag)) {
            m_list = List{firstTag};
        }
    }
    m_effort = m_replaying ? ChooseReplayEffort() : gs::Effort::Everything;
    m_bypassingVu = m_effort != gs::Effort::Everything;
    m_hashesChains =
        m_replaying && (m_effort == gs::Effort::Everything || m_effort == gs::Effort::Nothing);
    m_chains = {};
    m_drawer.BeginList(m_effort);
}

/// The chain's steps are inlined into the one loop.
[[gnu::flatten]] bool ReplayFilter::WalkChain(uint32_t firstTag)
{
    m_firstTag = firstTag;
    m_packets.clear();
    m_copy.Clear();
    m_decidingWords.clear();
    m_knownRuns.clear();
    m_keptEffects = false;
    m_nextPacket = 0;
    m_liveChain.reset();
    DmaChain chain(firstTag);
    bool whole = true;
    while (whole && m_packets.size() < kMaxWalkedPackets) {
        const std::optional<DmaPacket> packet = chain.Next();
        if (!packet) {
            break;
        }
        const std::optional<ChainCopy::Place> copied = m_copy.Add(*packet);
        whole = copied.has_value();
        if (whole) {
            m_packets.push_back({*packet, packet->tag->Low(), *copied});
        }
    }
    whole &= chain.HasEnded();
    if (const Qword* damagedTag = chain.GetDamagedTag(); whole && damagedTag) {
        whole = m_copy.AddDamagedTag(damagedTag);
    }
    m_chainDamaged = chain.IsDamaged();
    m_walkCutShort = m_chainDamaged || !whole;
    return whole;
}

/// With VU1 bypassed, the data that a packet's codes carry does nothing: its DMA tag and its codes
/// decide all that it does, and it does the same while they stay as they were when it ran.
void ReplayFilter::KeepVifEffect(WalkedPacket& walked, const Vif1::Effect& effect,
                                 std::optional<std::span<const Vif1::Word>> codes)
{
    if (!codes) {
        if (HoldsWhatWasWalked(walked)) {
            walked.vifEffect = effect;
        }
        return;
    }
    // The packet was given for its tag as walked, and no handler has run since it was.
    const uint32_t* tag = walked.packet.tag->word;
    const auto first = static_cast<uint32_t>(m_decidingWords.size());
    for (const uint32_t& tagWord : std::span(tag, kDmaTagWords)) {
        m_decidingWords.push_back({DmaAddress(&tagWord), tagWord});
    }
    m_decidingWords.insert(m_decidingWords.end(), codes->begin(), codes->end());
    walked.vifEffect = effect;
    walked.decidingWords = {first, static_cast<uint32_t>(m_decidingWords.size()) - first};
    m_keptEffects = true;
}

/// Packets kept in the order of the list, as in its first run, have their words one after another.
void ReplayFilter::FindKnownRuns()
{
    m_keptEffects = false;
    m_knownRuns.clear();
    for (size_t next = 0; next < m_packets.size();) {
        const auto [firstWord, wordCount] = m_packets[next].decidingWords;
        if (wordCount == 0) {
            ++next;
            continue;
        }
        KnownRun run{next, 1, firstWord, wordCount, *m_packets[next].vifEffect};
        for (++next; next < m_packets.size(); ++next, ++run.packetCount) {
            const WalkedPacket& walked = m_packets[next];
            const auto [nextWord, nextCount] = walked.decidingWords;
            if (nextCount == 0 || nextWord != run.firstWord + run.wordCount) {
                break;
            }
            run.effect.Append(*walked.vifEffect);
            run.wordCount += nextCount;
        }
        m_knownRuns.push_back(run);
    }
}

/// Reads every word, as in all but rare lists they all hold.
bool ReplayFilter::Hold(std::span<const DecidingWord> words)
{
    uint32_t differences = 0;
#pragma GCC unroll 4
    for (const auto& [address, value] : words) {
        differences |= *reinterpret_cast<const uint32_t*>(uintptr_t{address}) ^ value;
    }
    return differences == 0;
}

std::optional<DmaPacket> ReplayFilter::NextLivePacket()
{
    if (!m_liveChain) {
        if (m_nextPacket == m_packets.size() && !m_walkCutShort) {
            return std::nullopt;
        }
        DmaChain& chain = m_liveChain.emplace(m_firstTag);
        for (const WalkedPacket& walked : std::span(m_packets).first(m_nextPacket)) {
            chain.Follow(walked.packet.tag, std::bit_cast<DmaTag>(walked.tag));
        }
    }
    const std::optional<DmaPacket> packet = m_liveChain->Next();
    // Only a chain that ends at the damage that its walk met still sends what was hashed.
    if (packet || m_nextPacket < m_packets.size()) {
        Forget();
    }
    return packet;
}

gs::Effort ReplayFilter::ChooseReplayEffort() const
{
    if (m_list->settled) {
        return gs::Effort::Nothing;
    }
    if (m_drawer.BuildsOnOlderPixels() && !m_list->tooSlowToRepeat) {
        return gs::Effort::Everything;
    }
    return m_list->drawnForDisplay ? gs::Effort::DisplayIfChanged : gs::Effort::DisplayOnly;
}

std::optional<uint64_t> ReplayFilter::GetInterruptChains()
{
    return m_interruptStartedChain ? std::optional(m_chains.Get()) : std::nullopt;
}

void ReplayFilter::EndList()
{
    const bool leftAsItWas = m_drawer.EndList();
    m_hashesChains = false;
    if (!m_list) {
        return;
    }
    if (m_keptEffects) {
        FindKnownRuns();
    }
    if (m_effort == gs::Effort::Nothing) {
        // This replay has dropped what other chains drew; the next draws them.
        m_list->settled = GetInterruptChains() == m_list->interruptChains;
        return;
    }
    if (m_replaying) {
        NoteReplay(leftAsItWas);
    }
    m_list->tooSlowToRepeat |= GetCycles() - m_start > kSlowList;
}

/// A replay that draws only the display follows the list's first run, or a replay in full, and so
/// cannot leave memory as that left it: it never settles the list.
void ReplayFilter::NoteReplay(bool leftDisplayAsItWas)
{
    switch (m_effort) {
    case gs::Effort::Everything: {
        const uint64_t memory = m_drawer.HashMemory(m_effort);
        const std::optional<uint64_t> chains = GetInterruptChains();
        m_list->settled = memory == m_list->memoryAfterReplay && chains == m_list->interruptChains;
        m_list->memoryAfterReplay = memory;
        m_list->interruptChains = chains;
        break;
    }
    case gs::Effort::DisplayOnly:
        m_list->drawnForDisplay = true;
        break;
    case gs::Effort::DisplayIfChanged:
        // What the chains that its interrupts start draw may differ in the next replay, which
        // then holds and compares its own draws.
        m_list->settled = leftDisplayAsItWas && !m_interruptStartedChain;
        m_list->interruptChains.reset();
        break;
    case gs::Effort::Nothing:
        break;
    }
}

}  // namespace host
