#pragma once

#include "core/memory/Memory.h"
#include "core/memory/Ptr32.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace qelSys {

/// The engine's dynamic array: three words, and one block of the default allocator. It never
/// shrinks; only assignment and destruction give memory back. It converts to a `std::span`.
///
/// A value that is added may be one of the array's own elements.
template <class T>
class Array {
public:
    static constexpr int kNotFound = -1;

    constexpr Array() = default;
    /// The kind is that of the first block.
    explicit constexpr Array(AllocKind kind) : m_blockOrKind(static_cast<uint32_t>(kind)) {}
    Array(std::initializer_list<T> values) { InsertRange(end(), values.begin(), values.end()); }
    Array(const Array& other) : Array(other.GetKind())
    {
        Reserve(other.m_count);
        std::uninitialized_copy(other.begin(), other.end(), begin());
        m_count = other.m_count;
    }
    Array(Array&& other) noexcept : Array(other.GetKind()) { Swap(other); }
    ~Array()
    {
        Clear();
        FreeBlock();
    }

    Array& operator=(const Array& other)
    {
        if (this != &other) {
            Array(other).Swap(*this);
        }
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        Array(std::move(other)).Swap(*this);
        return *this;
    }

    void Swap(Array& other) noexcept
    {
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_blockOrKind, other.m_blockOrKind);
    }

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    /// The kind under which the next block will be taken.
    AllocKind GetKind() const
    {
        return m_capacity ? AllocKindOfBlock(GetBlock()) : static_cast<AllocKind>(m_blockOrKind);
    }

    T& operator[](size_t index) { return *At(index); }
    const T& operator[](size_t index) const { return *At(index); }
    T& Front() { return *At(0); }
    const T& Front() const { return *At(0); }
    T& Back() { return *At(m_count - 1); }
    const T& Back() const { return *At(m_count - 1); }

    /// Null while there is no block.
    T* GetData() { return m_capacity ? GetBlock() : nullptr; }
    const T* GetData() const { return m_capacity ? GetBlock() : nullptr; }

    T* begin() { return GetData(); }
    T* end() { return GetData() + m_count; }
    const T* begin() const { return GetData(); }
    const T* end() const { return GetData() + m_count; }

    /// The index of the first element that equals the value, or `kNotFound`.
    template <class U>
    int IndexOf(const U& value) const
    {
        const T* found = std::find(begin(), end(), value);
        return found == end() ? kNotFound : static_cast<int>(found - begin());
    }
    template <class U>
    bool Contains(const U& value) const
    {
        return IndexOf(value) != kNotFound;
    }

    /// Grows to exactly this capacity.
    void Reserve(uint32_t capacity)
    {
        if (capacity > m_capacity) {
            MoveInto(AllocBlock(capacity), capacity);
        }
    }

    /// As `Reserve`, but false, leaving the array as it was, when the block cannot be had.
    [[nodiscard]] bool TryReserve(uint32_t capacity)
    {
        if (capacity > m_capacity) {
            void* block = GetDefaultAllocator().Alloc(capacity * sizeof(T), GetKind());
            if (!block) {
                return false;
            }
            MoveInto(static_cast<T*>(block), capacity);
        }
        return true;
    }

    /// Grows to exactly this count, if it must. New elements are value-initialised.
    void Resize(uint32_t count)
    {
        Truncate(count);
        Reserve(count);
        std::uninitialized_value_construct_n(end(), count - m_count);
        m_count = count;
    }
    void Resize(uint32_t count, T fill)
    {
        Truncate(count);
        Reserve(count);
        std::uninitialized_fill_n(end(), count - m_count, fill);
        m_count = count;
    }

    T& PushBack(const T& value) { return EmplaceBack(value); }
    T& PushBack(T&& value) { return EmplaceBack(std::move(value)); }

    /// Doubles the capacity when the array is full.
    template <class... Arguments>
    T& EmplaceBack(Arguments&&... arguments)
    {
        if (m_count < m_capacity) [[likely]] {
            std::construct_at(GetBlock() + m_count, std::forward<Arguments>(arguments)...);
        } else {
            // The arguments may lie in the old block, so that goes last.
            const uint32_t capacity = GetDoubledCapacity();
            T* block = AllocBlock(capacity);
            std::construct_at(block + m_count, std::forward<Arguments>(arguments)...);
            MoveInto(block, capacity);
        }
        return GetBlock()[m_count++];
    }

    /// Inserts before the element at `index`, which may be the count.
    T& Insert(uint32_t index, T value)
    {
        assert(index <= m_count);
        EmplaceBack(std::move(value));
        std::rotate(begin() + index, end() - 1, end());
        return *At(index);
    }

    /// Inserts copies of [first, last) before `position`, and returns where the first now lies.
    T* InsertRange(const T* position, const T* first, const T* last)
    {
        const auto index = position - begin();
        const uint32_t oldCount = m_count;
        const uint32_t count = oldCount + static_cast<uint32_t>(last - first);
        if (count <= m_capacity) {
            std::uninitialized_copy(first, last, end());
        } else {
            const uint32_t capacity = std::max(GetDoubledCapacity(), count);
            T* block = AllocBlock(capacity);
            std::uninitialized_copy(first, last, block + oldCount);
            MoveInto(block, capacity);
        }
        m_count = count;
        std::rotate(begin() + index, begin() + oldCount, end());
        return begin() + index;
    }

    /// Does nothing to an empty array.
    void PopBack()
    {
        if (m_count > 0) {
            std::destroy_at(GetBlock() + --m_count);
        }
    }

    /// Keeps the order of the others. The element dies last, so its destructor may use the array.
    void RemoveAt(uint32_t index)
    {
        [[maybe_unused]] const T removed = std::move(*At(index));
        std::move(begin() + index + 1, end(), begin() + index);
        PopBack();
    }

    /// Puts the last element in its place.
    void RemoveAtUnordered(uint32_t index)
    {
        [[maybe_unused]] const T removed = std::move(*At(index));
        if (index + 1 < m_count) {
            *At(index) = std::move(Back());
        }
        PopBack();
    }

    /// Removes the first element that equals the value; false when there is none.
    template <class U>
    bool Remove(const U& value)
    {
        const int index = IndexOf(value);
        if (index != kNotFound) {
            RemoveAt(index);
        }
        return index != kNotFound;
    }

    /// Keeps the order of the others. Returns how many were removed.
    template <class Predicate>
    uint32_t RemoveIf(Predicate shouldRemove)
    {
        const auto removed =
            static_cast<uint32_t>(end() - std::remove_if(begin(), end(), shouldRemove));
        Truncate(m_count - removed);
        return removed;
    }

    /// Destroys the elements from `count` on, in order.
    void Truncate(uint32_t count)
    {
        if (count < m_count) {
            std::destroy(GetBlock() + count, GetBlock() + std::exchange(m_count, count));
        }
    }

    void Clear() { Truncate(0); }

private:
    T* GetBlock() const { return WordToAddress<T>(m_blockOrKind); }

    T* At(size_t index) const
    {
        assert(index < m_count);
        return GetBlock() + index;
    }

    uint32_t GetDoubledCapacity() const { return std::max(2 * m_capacity, 1u); }

    T* AllocBlock(uint32_t capacity) const
    {
        static_assert(alignof(T) <= 16, "more than the default allocator gives");
        return static_cast<T*>(AllocOrStop(GetDefaultAllocator(), capacity * sizeof(T), GetKind()));
    }

    void FreeBlock()
    {
        if (m_capacity > 0) {
            GetDefaultAllocator().Free(GetBlock());
        }
    }

    void MoveInto(T* block, uint32_t capacity)
    {
        std::uninitialized_move(begin(), end(), block);
        std::destroy(begin(), end());
        FreeBlock();
        m_blockOrKind = AddressToWord(block);
        m_capacity = capacity;
    }

    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_blockOrKind = 0;  ///< The kind of the first block while the capacity is 0.
};

static_assert(sizeof(Array<int>) == 12);

}  // namespace qelSys
