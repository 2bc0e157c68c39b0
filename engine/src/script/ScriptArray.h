#pragma once

#include "script/ScriptContainer.h"

namespace qelScript {

/// The scripts' dynamic array. Make one with `new (AllocKind::ScriptInst)`. When memory runs out it
/// stays as it was.
class ScriptArray final : public ScriptContainer {
public:
    explicit ScriptArray(const ScriptType& elementType) : ScriptContainer(elementType) {}
    ScriptArray(const ScriptArray& other);

    void MarkReferences() override;
    void Finalize() override { ClearAll(); }

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    /// The elements follow each other without gaps. Null while there is no storage.
    void* GetData() const { return m_data; }
    void* GetAt(int index) const { return m_data + size_t{GetElementSize()} * index; }
    /// The elements as what they are, such as `int32_t`, `Symbol` or `ScriptRef<ScriptObject>`.
    template <class T>
    std::span<T> GetElements() const
    {
        assert(sizeof(T) == GetElementSize());
        return {reinterpret_cast<T*>(m_data), size_t(m_count)};
    }

    /// Copies the other's elements, unless they are of another type. An array of void takes any.
    void Assign(const ScriptArray& other);
    bool Reserve(int capacity);
    /// New elements take their default. A negative count is ignored.
    void Resize(int count);
    /// Appends a copy of the value at `source`, which may be an element. Returns the new count.
    int Push(const void* source);
    /// Keeps the order of the others. An index outside the array is ignored.
    void RemoveAt(int index);
    void PopBack();
    /// Gives the storage back as well.
    void ClearAll();
    /// Appends an element at `index` from a compiled initial value, with defaults up to it.
    void SetInitial(int index, ScriptWord initial);

private:
    ~ScriptArray() override { ClearAll(); }

    void CopyFrom(const ScriptArray& other);
    int GetGrownCapacity() const;
    bool MakeRoomFor(int count);
    std::byte* AllocateStorage(int capacity) const;
    void MoveInto(std::byte* storage, int capacity);
    void Truncate(int count);

    int m_count = 0;
    int m_capacity = 0;
    std::byte* m_data = nullptr;
};

}  // namespace qelScript
