#pragma once

#include "core/containers/Array.h"

#include <span>

namespace qelSys {

/// A row of bits; bit n is bit n % 32 of word n / 32.
class BitArray {
public:
    /// New words are zero. What is left of the last old word stays as it is.
    void Resize(uint32_t bitCount)
    {
        m_bitCount = bitCount;
        if (bitCount == 0) {
            m_words = {};
        } else {
            m_words.Resize((bitCount - 1) / kWordBits + 1);
        }
    }

    uint32_t GetCount() const { return m_bitCount; }

    bool Test(uint32_t bit) const
    {
        assert(bit < m_bitCount);
        return m_words[bit / kWordBits] & MaskOf(bit);
    }
    void Set(uint32_t bit, bool value = true)
    {
        assert(bit < m_bitCount);
        uint32_t& word = m_words[bit / kWordBits];
        word = value ? word | MaskOf(bit) : word & ~MaskOf(bit);
    }
    void ClearAll() { std::ranges::fill(m_words, 0); }

    std::span<uint32_t> GetWords() { return m_words; }
    std::span<const uint32_t> GetWords() const { return m_words; }

private:
    static constexpr uint32_t kWordBits = 32;

    static constexpr uint32_t MaskOf(uint32_t bit) { return 1u << bit % kWordBits; }

    uint32_t m_bitCount = 0;
    Array<uint32_t> m_words;
};

}  // namespace qelSys
