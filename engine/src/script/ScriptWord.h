#pragma once

#include "core/memory/Ptr32.h"
#include "core/text/Symbol.h"

#include <bit>

namespace qelScript {

/// One operand slot, argument or initial value. It does not know its type, and owns nothing.
///
/// A bool or char is the low byte and a symbol the low 16 bits, whatever lies above. Ints, enums
/// and floats are the whole word, as are the pointers to a `ScriptObject`, `ScriptArray` or
/// `ScriptMap`. Fixed arrays, native values and structs travel by address, which may be null.
class ScriptWord {
public:
    constexpr ScriptWord() = default;

    static constexpr ScriptWord FromBits(uint32_t bits) { return ScriptWord(bits); }
    static constexpr ScriptWord FromBool(bool value) { return FromBits(value); }
    static constexpr ScriptWord FromChar(char value) { return FromBits(uint8_t(value)); }
    static constexpr ScriptWord FromInt(int32_t value) { return FromBits(uint32_t(value)); }
    static constexpr ScriptWord FromFloat(float value)
    {
        return FromBits(std::bit_cast<uint32_t>(value));
    }
    static ScriptWord FromSymbol(const Symbol& value) { return FromBits(value.GetIndex()); }
    /// Convert a script object's pointer to `ScriptObject*` first.
    static ScriptWord FromAddress(const void* address) { return FromBits(AddressToWord(address)); }

    constexpr uint32_t GetBits() const { return m_bits; }
    constexpr bool IsNull() const { return m_bits == 0; }

    constexpr uint8_t AsByte() const { return uint8_t(m_bits); }
    constexpr bool AsBool() const { return AsByte() != 0; }
    constexpr int8_t AsChar() const { return int8_t(m_bits); }
    constexpr int32_t AsInt() const { return int32_t(m_bits); }
    constexpr float AsFloat() const { return std::bit_cast<float>(m_bits); }
    constexpr uint16_t AsSymbolIndex() const { return uint16_t(m_bits); }
    Symbol AsSymbol() const { return Symbol::FromIndex(AsSymbolIndex()); }
    template <class T = void>
    T* AsAddress() const
    {
        return WordToAddress<T>(m_bits);
    }

private:
    explicit constexpr ScriptWord(uint32_t bits) : m_bits(bits) {}

    uint32_t m_bits = 0;
};

static_assert(sizeof(ScriptWord) == 4 && std::endian::native == std::endian::little,
              "a word's address also serves as that of the byte or symbol in it");

}  // namespace qelScript
