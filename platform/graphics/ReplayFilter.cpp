#include "platform/graphics/ReplayFilter.h"

namespace host {
namespace {

/// On a slow machine, repeating a list that takes longer would leave the game no time to run.
/// The virtual clock stands still meanwhile, so this never happens there.
constexpr Cycles kSlowList = kCyclesPerVerticalBlank / 2;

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
    m_nextPacket = 0;
    m_liveChain.reset();
    DmaChain chain(firstTag);
    bool whole = true;
    while (whole && m_packets.size() < kMaxWalkedPackets) {
        const std::optional<DmaPacket> packet = chain.Next();
        if (!packet) {
            break;
        }
        const std::optional<uint32_t> copied = m_copy.Add(*packet);
        whole = copied.has_value();
        if (whole) {
            m_packets.push_back({*packet, packet->tag->Low(), *copied, std::nullopt});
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
