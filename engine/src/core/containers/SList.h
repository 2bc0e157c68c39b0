#pragma once

#include "core/memory/Memory.h"
#include "core/memory/Ptr32.h"

#include <iterator>
#include <utility>

namespace qelSys {

template <class T>
class WeakPtr;

/// A singly linked list in one word, with nodes from the size-class pools. An iterator stays valid
/// until its own node is removed.
template <class T, AllocKind kKind = AllocKind::Misc>
class SList {
    struct Node {
        Ptr32<Node> next;
        T value;
    };

    template <class Value>
    class BasicIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        BasicIterator() = default;

        Value& operator*() const { return m_node->value; }
        Value* operator->() const { return &m_node->value; }
        BasicIterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        BasicIterator operator++(int) { return std::exchange(*this, BasicIterator(m_node->next)); }
        bool operator==(const BasicIterator&) const = default;

    private:
        friend SList;
        explicit BasicIterator(Node* node) : m_node(node) {}

        Node* m_node = nullptr;
    };

public:
    using Iterator = BasicIterator<T>;
    using ConstIterator = BasicIterator<const T>;

    constexpr SList() = default;
    /// Keeps the order.
    SList(const SList& other)
    {
        Ptr32<Node>* link = &m_head;
        for (const T& value : other) {
            link = &InsertAt(*link, value)->next;
        }
    }
    SList(SList&& other) noexcept { Swap(other); }
    ~SList() { Clear(); }

    SList& operator=(SList other) noexcept
    {
        Swap(other);
        return *this;
    }

    void Swap(SList& other) noexcept { std::swap(m_head, other.m_head); }

    bool IsEmpty() const { return !m_head; }
    /// Walks the list.
    uint32_t GetCount() const { return static_cast<uint32_t>(std::distance(begin(), end())); }

    T& Front() { return m_head->value; }
    const T& Front() const { return m_head->value; }

    Iterator begin() { return Iterator(m_head); }
    Iterator end() { return {}; }
    ConstIterator begin() const { return ConstIterator(m_head); }
    ConstIterator end() const { return {}; }

    template <class U>
    bool Contains(const U& value) const
    {
        for (const T& element : *this) {
            if (element == value) {
                return true;
            }
        }
        return false;
    }

    /// Returns the position of what was the first value.
    Iterator PushFront(T value) { return Iterator(InsertAt(m_head, std::move(value))->next); }

    /// Walks the list.
    void PushBack(T value)
    {
        Ptr32<Node>* link = &m_head;
        while (*link) {
            link = &(*link)->next;
        }
        InsertAt(*link, std::move(value));
    }

    /// Returns the position of the new value.
    Iterator InsertAfter(Iterator position, T value)
    {
        return Iterator(InsertAt(position.m_node->next, std::move(value)));
    }

    /// The list must not be empty.
    T PopFront()
    {
        T value = std::move(Front());
        RemoveAt(m_head);
        return value;
    }

    /// Removes the value that follows `position`, and returns `position`.
    Iterator RemoveAfter(Iterator position)
    {
        RemoveAt(position.m_node->next);
        return position;
    }

    /// Removes the first element that equals the value; false when there is none.
    template <class U>
    bool Remove(const U& value)
    {
        for (Ptr32<Node>* link = &m_head; *link; link = &(*link)->next) {
            if ((*link)->value == value) {
                RemoveAt(*link);
                return true;
            }
        }
        return false;
    }

    /// Asks about each value once, from the front. The predicate may push values on the front,
    /// which are not visited, but must not remove any.
    template <class Predicate>
    void RemoveIf(Predicate shouldRemove)
    {
        Ptr32<Node>* link = &m_head;
        while (Node* node = *link) {
            if (!shouldRemove(node->value)) {
                link = &node->next;
                continue;
            }
            while (link->Get() != node) {
                link = &(*link)->next;
            }
            RemoveAt(*link);
        }
    }

    void Clear()
    {
        while (m_head) {
            RemoveAt(m_head);
        }
    }

private:
    static Node* InsertAt(Ptr32<Node>& link, T value)
    {
        void* memory = AllocOrStop(AllocatorForSize(sizeof(Node)), sizeof(Node), kKind);
        link = new (memory) Node{link, std::move(value)};
        return link;
    }

    /// The node is out of the list before its value dies.
    static void RemoveAt(Ptr32<Node>& link)
    {
        Node* node = std::exchange(link, link->next);
        node->~Node();
        AllocatorForSize(sizeof(Node)).Free(node);
    }

    Ptr32<Node> m_head;
};

/// A list of objects that unlink themselves: `for (Door* door : doors)`.
template <class T, AllocKind kKind = AllocKind::Misc>
using PointerList = SList<Ptr32<T>, kKind>;

/// A list of objects that it does not keep alive. The dead read as null until they are removed.
template <class T, AllocKind kKind = AllocKind::Misc>
using WeakList = SList<WeakPtr<T>, kKind>;

static_assert(sizeof(PointerList<int>) == 4);

}  // namespace qelSys
