#pragma once

#include "core/memory/Memory.h"
#include "core/memory/Ptr32.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace qelSys {

/// An array of fixed length in one word: the count lies in front of the first element, and an empty
/// one has no block. Its elements never move. It converts to a `std::span`.
template <class T, AllocKind kKind = AllocKind::ScriptType>
class CountedArray {
public:
    constexpr CountedArray() = default;
    /// The elements are value-initialised.
    explicit CountedArray(uint32_t count)
    {
        Allocate(count);
        std::uninitialized_value_construct_n(begin(), count);
    }
    CountedArray(const CountedArray& other)
    {
        Allocate(other.GetCount());
        std::uninitialized_copy(other.begin(), other.end(), begin());
    }
    CountedArray(CountedArray&& other) noexcept : m_first(std::exchange(other.m_first, nullptr)) {}
    ~CountedArray() { Clear(); }

    CountedArray& operator=(CountedArray other) noexcept
    {
        std::swap(m_first, other.m_first);
        return *this;
    }

    /// Reads as empty before the elements die.
    void Clear()
    {
        const uint32_t count = GetCount();
        if (T* first = std::exchange(m_first, nullptr)) {
            std::destroy_n(first, count);
            GetDefaultAllocator().Free(reinterpret_cast<std::byte*>(first) - GetHeaderSize());
        }
    }

    uint32_t GetCount() const { return m_first ? GetCountWord() : 0; }
    bool IsEmpty() const { return !m_first; }

    T& operator[](size_t index) { return *At(index); }
    const T& operator[](size_t index) const { return *At(index); }

    T* begin() { return m_first; }
    T* end() { return begin() + GetCount(); }
    const T* begin() const { return m_first; }
    const T* end() const { return begin() + GetCount(); }

private:
    static constexpr size_t GetHeaderSize() { return std::max(sizeof(uint32_t), alignof(T)); }

    uint32_t& GetCountWord() const { return reinterpret_cast<uint32_t*>(m_first.Get())[-1]; }

    T* At(size_t index) const
    {
        assert(index < GetCount());
        return m_first.Get() + index;
    }

    void Allocate(uint32_t count)
    {
        if (count > 0) {
            const size_t size = GetHeaderSize() + count * sizeof(T);
            auto* block = static_cast<std::byte*>(AllocOrStop(GetDefaultAllocator(), size, kKind));
            m_first = reinterpret_cast<T*>(block + GetHeaderSize());
            GetCountWord() = count;
        }
    }

    Ptr32<T> m_first;
};

}  // namespace qelSys
