#pragma once

#include "core/memory/Memory.h"
#include "core/memory/Ptr32.h"

namespace qelSys {

/// A bump allocator over blocks of the default allocator. `Free` does nothing: memory comes back
/// all at once, through `Release`, and no destructor runs.
class Stack final : public Allocator {
public:
    /// A growth size of 0 makes a stack that never grows. Alignment 0 is the default allocator's.
    Stack(uint32_t firstBlockSize, uint32_t growthSize, uint32_t alignment = 0);
    ~Stack() override;

    /// Marks nest. False when there is no room for the mark itself.
    bool Mark();
    /// Gives back all that was allocated since the last mark; without a mark, everything.
    void Release();

    void* Alloc(size_t size, AllocKind kind) override;
    void Free(void*) override {}

    AllocatorType GetType() const override { return AllocatorType::Stack; }
    uint32_t GetAlignment() const override { return m_alignment; }
    uint32_t GetLargestAlloc() const override;
    uint32_t GetTotalSize() const override;
    OverheadRecord GetOverhead() const override;
    bool IsEmpty() const override;
    bool Contains(const void* address) const override;
    bool IsAllocated(const void*) const override { return false; }
    uint32_t GetBlockSize(const void*) const override { return 0; }
    void* NextBlock(const void*) const override { return nullptr; }
    void* BlockUserPtr(void* block) const override { return block; }

private:
    struct Block;
    struct MarkRecord;

    bool AddBlock(size_t dataSize);
    void FreeBlocksAbove(const Block* keep);

    uint32_t m_alignment;
    uint32_t m_growthSize;
    uint32_t m_headerSize;
    Block* m_firstBlock = nullptr;  ///< The constructor's, which outlives every release.
    Block* m_current = nullptr;
    MarkRecord* m_lastMark = nullptr;
};

/// Marks a stack, and releases it at the end of the scope.
class StackScope {
public:
    explicit StackScope(Stack& stack = GetScratchStack()) : m_stack(stack), m_marked(stack.Mark())
    {
    }
    ~StackScope()
    {
        if (m_marked) {
            m_stack.Release();
        }
    }
    StackScope(const StackScope&) = delete;
    StackScope& operator=(const StackScope&) = delete;

    /// Uninitialised room for `count` values; null on failure.
    template <class T>
    T* Alloc(size_t count, AllocKind kind = AllocKind::Misc)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T*>(m_stack.Alloc(count * sizeof(T), kind));
    }

private:
    Stack& m_stack;
    bool m_marked;
};

}  // namespace qelSys
