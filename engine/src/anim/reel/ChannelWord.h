#pragma once

#include "core/memory/Ptr32.h"

#include <bit>

namespace qelAnim {

/// A word that holds either the address of a `T` or, with its lowest bit set, the bits of a float.
template <class T>
class ChannelWord {
public:
    constexpr ChannelWord() = default;
    explicit ChannelWord(T* object) : m_word(AddressToWord(object)) { assert(!IsConstant()); }

    static constexpr bool IsConstant(uint32_t word) { return word & 1; }
    static constexpr ChannelWord FromConstant(float value)
    {
        ChannelWord constant;
        constant.m_word = std::bit_cast<uint32_t>(value) | 1;
        return constant;
    }

    constexpr bool IsConstant() const { return IsConstant(m_word); }
    /// The marker bit stays in the value.
    constexpr float GetConstant() const { return std::bit_cast<float>(m_word); }
    /// Null for a constant.
    T* Get() const { return IsConstant() ? nullptr : WordToAddress<T>(m_word); }

private:
    uint32_t m_word = 0;
};

}  // namespace qelAnim
