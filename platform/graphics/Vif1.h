#pragma once

#include "platform/graphics/DmaChain.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Vu1.h"
#include "platform/graphics/packets/VifCode.h"

#include <array>
#include <bit>
#include <optional>
#include <span>
#include <utility>

namespace host {

/// Carries out the codes that DMA channel 1 brings: fills VU1's memories, starts its programs and
/// passes packets on to the GIF. Each is done before the next begins, so there is nothing to flush.
class Vif1 {
    struct Registers {
        uint32_t cycleLength = 1;
        uint32_t cycleWritten = 1;
        uint32_t base = 0;
        uint32_t offset = 0;
        bool secondBuffer = false;
        VifStatus status;
    };

public:
    /// What a packet's codes did to the registers, where they did nothing else with VU1 bypassed:
    /// none interrupted, sent to the GIF or was damaged. Running the same codes again, from any
    /// registers and with VU1 bypassed, does what applying this does.
    class Effect {
        friend class Vif1;

        /// As the packet left them; those that it did not write do not count.
        Registers m_registers;
        uint8_t m_written = 0;
        /// Whether the programs that it started after its last OFFSET, or all where there was
        /// none, were an odd number, and so left the other buffer current.
        bool m_turnsBuffer = false;

    public:
        /// Makes this what a packet with this effect and then one with `later` do.
        void Append(const Effect& later);
    };

    /// A word of a packet, as its run read it.
    struct Word {
        uint32_t address;
        uint32_t value;
    };
    /// The most codes of a packet that its run notes.
    static constexpr uint32_t kMaxNotedCodes = 64;
    static_assert(std::has_single_bit(kMaxNotedCodes));

    Vif1(Vu1& vu, gs::Synthesizer& synthesizer) : m_vu(vu), m_synthesizer(synthesizer) {}

    void Reset() { m_registers = {}; }

    void Receive(const DmaPacket& packet);
    /// Runs the packet's codes up to one that interrupts (true), or to its end (false). A code that
    /// is unknown, or whose data the packet does not hold, ends it as damaged.
    bool RunUntilInterrupt();
    /// What the received packet has done, once it has run to its end; nothing where it did more
    /// than write registers.
    std::optional<Effect> GetEffect() const;
    /// The codes that the received packet has run, in order; nothing where it ran more than
    /// `kMaxNotedCodes`. With VU1 bypassed, they and the DMA tag decide all that it does.
    std::optional<std::span<const Word>> GetCodes() const
    {
        if (m_codeCount > kMaxNotedCodes) {
            return std::nullopt;
        }
        return std::span(m_codes).first(m_codeCount);
    }
    /// Does what a packet with the effect did, in place of receiving and running it.
    void Apply(const Effect& effect);

    /// While set, nothing reaches VU1.
    void SetBypassingVu(bool bypassing) { m_bypassingVu = bypassing; }

    const VifStatus& GetStatus() const { return m_registers.status; }
    void CountError()
    {
        ++m_registers.status.errors;
        m_written |= kMoreThanRegisters;
    }

private:
    using Words = std::span<const uint32_t>;

    /// Of `m_written`: the registers that codes write, and all that they do beyond registers.
    enum Written : uint8_t {
        kCycleWritten = 1 << 0,
        kBaseWritten = 1 << 1,
        kOffsetWritten = 1 << 2,
        kMarkWritten = 1 << 3,
        kMoreThanRegisters = 1 << 4,
    };

    /// The next `count` words, or nothing where the packet holds fewer.
    std::optional<const uint32_t*> Take(size_t count)
    {
        if (m_next == m_end) {
            TurnToLaterWords();
        }
        if (count > size_t(m_end - m_next)) {
            return std::nullopt;
        }
        return std::exchange(m_next, m_next + count);
    }
    void TurnToLaterWords();
    /// Writes the registers that `effect` wrote, and turns `secondBuffer` as it did.
    static void Carry(const Effect& effect, Registers& registers, bool& secondBuffer);
    /// Past `kMaxNotedCodes`, codes wrap round over those noted, and none are given.
    void NoteCode(const uint32_t* at, uint32_t code)
    {
        Word& noted = m_codes[m_codeCount++ % kMaxNotedCodes];
        noted.address = DmaAddress(at);
        noted.value = code;
    }
    uint32_t GetCurrentBuffer() const;

    // These return false for damage.
    bool Execute(VifCode code);
    bool StartProgram(VifCode code);
    bool LoadProgram(VifCode code);
    bool SendDirect(VifCode code);
    bool Unpack(VifCode code);

    void WriteVectors(VifCode code, UnpackFormat format, const uint32_t* data);
    template <class Format>
    void WriteVectors(VifCode code, const uint32_t* data);

    Vu1& m_vu;
    gs::Synthesizer& m_synthesizer;
    Registers m_registers;
    /// Since the packet was received.
    uint8_t m_written = 0;
    bool m_secondBufferAtReceive = false;
    bool m_bypassingVu = false;
    /// What is left of the packet. A reference's data does not adjoin its tag's codes.
    const uint32_t* m_next = nullptr;
    const uint32_t* m_end = nullptr;
    Words m_laterWords;
    /// The codes that the received packet has run, while they are no more than `kMaxNotedCodes`.
    std::array<Word, kMaxNotedCodes> m_codes;
    uint32_t m_codeCount = 0;
};

}  // namespace host
