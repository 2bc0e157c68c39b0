#pragma once

#include "platform/graphics/ChainCopy.h"
#include "platform/graphics/DmaChain.h"
#include "platform/graphics/Hash.h"
#include "platform/graphics/Vif1.h"
#include "platform/graphics/gs/Drawer.h"
#include "platform/kernel/Clock.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace host {

/// A frame list is sent again at every vertical blank until a newer one is ready. This decides how
/// much of such a replay has to be carried out: mostly just its copy to the display, as the scene
/// is still in the back buffer; and nothing at all once a replay has left memory as it was. A
/// replay that would make the last one's draws into the display again, none reading what they
/// write, shows that without drawing them.
class ReplayFilter {
public:
    explicit ReplayFilter(gs::Drawer& drawer) : m_drawer(drawer) {}

    /// Bracket the running of a VIF1 chain, with the GIF chains that its interrupts start. The
    /// chain is walked and copied here, and then run from the packets that this found: what a list
    /// holds when it starts is compared with what the next one holds. A replay is not walked
    /// again, as its tags are those of the walk.
    void BeginList(uint32_t firstTag);
    /// The present list's next packet, as the DMA reads it when it gets there: the one that the
    /// walk found while its tag still holds what the walk read. From a tag that a handler has
    /// rewritten on, the chain is followed in memory, and the list is no longer one to replay,
    /// as its contents do not say what it sent.
    std::optional<DmaPacket> NextPacket()
    {
        if (!m_liveChain && m_nextPacket < m_packets.size() &&
            m_packets[m_nextPacket].IsAsWalked()) {
            return m_packets[m_nextPacket++].packet;
        }
        return NextLivePacket();
    }
    /// What the present list's next packets do to VIF1's registers together, where running them
    /// with VU1 bypassed would do nothing else: a run of packets whose effects are known, that
    /// still holds what decides them. They are passed, and `NextPacket` gives the one after them.
    /// Null where the list goes on packet by packet.
    const Vif1::Effect* PassKnownPackets()
    {
        if (!m_bypassingVu || m_liveChain) {
            return nullptr;
        }
        while (m_nextRun < m_knownRuns.size() &&
               m_knownRuns[m_nextRun].firstPacket < m_nextPacket) {
            ++m_nextRun;
        }
        if (m_nextRun == m_knownRuns.size() || m_knownRuns[m_nextRun].firstPacket != m_nextPacket) {
            return nullptr;
        }
        const KnownRun& run = m_knownRuns[m_nextRun++];
        if (!Hold(std::span(m_decidingWords).subspan(run.firstWord, run.wordCount))) {
            return nullptr;
        }
        m_nextPacket += run.packetCount;
        return &run.effect;
    }
    /// What running the packet that `NextPacket` gave last does to VIF1's registers, where running
    /// it with VU1 bypassed would do nothing else: its run in an earlier list that held the same,
    /// and it still holds what it held then. Null where it has to be run.
    const Vif1::Effect* GetVifEffect()
    {
        if (!m_bypassingVu || m_liveChain) {
            return nullptr;
        }
        const WalkedPacket& walked = m_packets[m_nextPacket - 1];
        return walked.vifEffect && HoldsWhatDecides(walked) ? &*walked.vifEffect : nullptr;
    }
    /// Keeps what running the packet that `NextPacket` gave last did, for the next replays. A
    /// list that was not taken whole is never replayed, and keeps nothing.
    void NoteVifEffect(const Vif1& vif)
    {
        if (!m_list || m_liveChain || m_packets[m_nextPacket - 1].vifEffect) {
            return;
        }
        if (const std::optional<Vif1::Effect> effect = vif.GetEffect()) {
            KeepVifEffect(m_packets[m_nextPacket - 1], *effect, vif.GetCodes());
        }
    }
    /// Whether the present list's chain ended at damage.
    bool IsChainDamaged() const { return m_liveChain ? m_liveChain->IsDamaged() : m_chainDamaged; }
    void EndList();
    /// Takes note of a GIF chain that an interrupt starts while the list runs, and then of each of
    /// its packets as it runs. The list's contents do not cover them, so that a later replay may
    /// draw what this one did not: a replay in full settles the list only where they are those of
    /// the last, and a list stays settled while they stay so.
    void NoteInterruptChain() { m_interruptStartedChain = true; }
    void NoteInterruptPacket(const DmaPacket& packet)
    {
        // As it runs: a handler may fill the memory of a chain that has run with the next.
        if (m_hashesChains) {
            m_chains.Add(packet);
            m_chains.Flush();
        }
    }

    /// Something else has reached the GS, so the next list is no replay.
    void Forget() { m_list.reset(); }
    /// A handler has run, which may have changed any memory.
    void NoteHandler() { m_handlerHasRun = true; }

private:
    /// Its contents are `m_copy`.
    struct List {
        uint32_t firstTag;
        /// After the last replay that drew everything.
        std::optional<uint64_t> memoryAfterReplay;
        /// Of the chains that its interrupts started in that replay, or in the one that settled
        /// the list; none where they started none.
        std::optional<uint64_t> interruptChains;
        /// A replay has drawn into the display alone.
        bool drawnForDisplay = false;
        bool settled = false;
        bool tooSlowToRepeat = false;
    };

    /// Hashes packets in order, taking those that lie one after another in memory at once: a
    /// packet is read when one comes that does not follow it, or at `Flush`.
    class PacketHash {
    public:
        void Add(const DmaPacket& packet);
        void Flush();
        uint64_t Get();

    private:
        void Take(const Qword* begin, const Qword* end);

        Hash m_hash;
        /// Those of the packets that are still to be hashed.
        const Qword* m_begin = nullptr;
        const Qword* m_end = nullptr;
    };

    struct WalkedPacket {
        bool IsAsWalked() const { return packet.tag->Low() == tag; }

        DmaPacket packet;
        uint64_t tag;  ///< As the walk read it.
        ChainCopy::Place copied;
        std::optional<Vif1::Effect> vifEffect;
        /// With `vifEffect`: its run of `m_decidingWords`, empty where its codes were too many to
        /// note.
        std::pair<uint32_t, uint32_t> decidingWords{};
    };

    /// A word of a packet that decides its effect with VU1 bypassed, of its DMA tag or a code, as
    /// the run that found the effect read it.
    using DecidingWord = Vif1::Word;

    /// Packets that follow each other in the list, whose effects are known and whose words follow
    /// each other in `m_decidingWords`.
    struct KnownRun {
        size_t firstPacket;
        size_t packetCount;
        /// Of `m_decidingWords`: those that decide its packets' effects.
        uint32_t firstWord;
        uint32_t wordCount;
        Vif1::Effect effect;  ///< Of all its packets.
    };

    /// Far more than a frame's list holds. A longer chain, one that loops, is walked only so far,
    /// and followed in memory from there; it is never a replay.
    static constexpr size_t kMaxWalkedPackets = 1 << 16;

    gs::Effort ChooseReplayEffort() const;
    std::optional<uint64_t> GetInterruptChains();
    /// Fills `m_packets` and `m_copy`. False where the chain was too long to take whole.
    bool WalkChain(uint32_t firstTag);
    /// Whether the packet's memory holds what the walk found: as no handler has run since the
    /// list began, or as a comparison with the copy shows.
    bool HoldsWhatWasWalked(const WalkedPacket& walked) const
    {
        return !m_handlerHasRun || m_copy.IsInMemory(walked.packet, walked.copied);
    }
    /// Whether memory holds what decides the packet's known effect.
    bool HoldsWhatDecides(const WalkedPacket& walked) const
    {
        const auto [first, count] = walked.decidingWords;
        return count ? Hold(std::span(m_decidingWords).subspan(first, count))
                     : HoldsWhatWasWalked(walked);
    }
    /// Keeps the effect of the packet that has just run, with the words that decide it: its
    /// tag's and `codes`. Where those are not known, it is kept only if the packet holds what the
    /// walk found, which the list as a whole is compared with.
    void KeepVifEffect(WalkedPacket& walked, const Vif1::Effect& effect,
                       std::optional<std::span<const Vif1::Word>> codes);
    /// Groups the packets whose effects are known into runs.
    void FindKnownRuns();
    /// Whether memory holds the words' values.
    static bool Hold(std::span<const DecidingWord> words);
    std::optional<DmaPacket> NextLivePacket();
    void NoteReplay(bool leftDisplayAsItWas);

    gs::Drawer& m_drawer;
    std::optional<List> m_list;
    /// Of the present list.
    uint32_t m_firstTag = 0;
    std::vector<WalkedPacket> m_packets;
    ChainCopy m_copy;
    /// Of the packets whose effects are known, packet by packet in the order they were kept.
    std::vector<DecidingWord> m_decidingWords;
    std::vector<KnownRun> m_knownRuns;
    /// Since the known runs were found.
    bool m_keptEffects = false;
    size_t m_nextRun = 0;
    bool m_chainDamaged = false;
    /// The walk met damage, or stopped before the chain's end.
    bool m_walkCutShort = false;
    size_t m_nextPacket = 0;
    /// Taken up where the chain in memory leaves the walk.
    std::optional<DmaChain> m_liveChain;
    bool m_replaying = false;
    bool m_bypassingVu = false;
    bool m_handlerHasRun = false;                  ///< Since the present list began.
    gs::Effort m_effort = gs::Effort::Everything;  ///< Of the present list.
    bool m_interruptStartedChain = false;          ///< While the present list ran.
    /// Only in the replays that settle a list or keep it settled: hashing every chain would cost
    /// about as much as a replay that draws nothing.
    bool m_hashesChains = false;
    PacketHash m_chains;  ///< Of the present list's interrupts.
    Cycles m_start = 0;
};

}  // namespace host
