#pragma once

#include "platform/graphics/DmaChain.h"
#include "platform/graphics/Hash.h"
#include "platform/graphics/gs/Drawer.h"
#include "platform/kernel/Clock.h"

#include <optional>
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
    /// chain is walked and hashed here, and then run from the packets that this found: what a list
    /// holds when it starts is compared with what the next one holds.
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

private:
    struct List {
        uint32_t firstTag;
        uint64_t contents;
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
    };

    /// Far more than a frame's list holds. A longer chain, one that loops, is hashed whole but
    /// kept only so far, and followed in memory from there.
    static constexpr size_t kMaxWalkedPackets = 1 << 16;

    gs::Effort ChooseReplayEffort() const;
    std::optional<uint64_t> GetInterruptChains();
    /// Fills `m_packets`, and gives the hash of what the whole chain holds.
    uint64_t WalkChain(uint32_t firstTag);
    std::optional<DmaPacket> NextLivePacket();
    void NoteReplay(bool leftDisplayAsItWas);

    gs::Drawer& m_drawer;
    std::optional<List> m_list;
    /// Of the present list.
    uint32_t m_firstTag = 0;
    std::vector<WalkedPacket> m_packets;
    bool m_chainDamaged = false;
    /// The walk met damage or kept only the first `kMaxWalkedPackets`.
    bool m_walkCutShort = false;
    size_t m_nextPacket = 0;
    /// Taken up where the chain in memory leaves the walk.
    std::optional<DmaChain> m_liveChain;
    bool m_replaying = false;
    gs::Effort m_effort = gs::Effort::Everything;  ///< Of the present list.
    bool m_interruptStartedChain = false;          ///< While the present list ran.
    /// Only in the replays that settle a list or keep it settled: hashing every chain would cost
    /// about as much as a replay that draws nothing.
    bool m_hashesChains = false;
    PacketHash m_chains;  ///< Of the present list's interrupts.
    Cycles m_start = 0;
};

}  // namespace host
