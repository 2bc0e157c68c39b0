/*
 * Stores script values in one block and runs construction, copying and destruction through the
 * element type. Anything that needs more room allocates first and touches the elements only once
 * that has succeeded, which is how a failure leaves them unchanged. Slots below the count hold
 * constructed values and those above it are raw memory, so the count moves together with each
 * construction.
 */
#include "script/ScriptArray.h"

#include <algorithm>

namespace qelScript {
namespace {

/// The capacity doubles up to here, and then grows by this much.
constexpr int kLinearGrowth = 128;

}  // namespace

ScriptArray::ScriptArray(const ScriptArray& other) : ScriptContainer(other.GetElementType())
{
    CopyFrom(other);
}

void ScriptArray::MarkReferences()
{
    if (GetElementType().HoldsReferences()) {
        for (int i = 0; i < m_count; ++i) {
            GetElementType().MarkValue(GetAt(i));
        }
    }
}

void ScriptArray::Assign(const ScriptArray& other)
{
    // Assigning an array to itself has to stop here, or clearing would destroy the source.
    if (this != &other && CanTakeElementsOf(other)) {
        ClearAll();
        // Has to follow the clearing, which destroys the old elements by their old type. It
        // matters for an array of void, which takes on the other's type.
        SetElementType(other.GetElementType());
        CopyFrom(other);
    }
}

void ScriptArray::CopyFrom(const ScriptArray& other)
{
    if (Reserve(other.m_count)) {
        // Expects an empty array that already has the element type, since the count doubles as the
        // loop index.
        for (; m_count < other.m_count; ++m_count) {
            GetElementType().CopyConstruct(GetAt(m_count), other.GetAt(m_count));
        }
    }
}

bool ScriptArray::Reserve(int capacity)
{
    if (capacity <= m_capacity) {
        return true;
    }
    std::byte* storage = AllocateStorage(capacity);
    if (storage) {
        MoveInto(storage, capacity);
    }
    return storage != nullptr;
}

void ScriptArray::Resize(int count)
{
    if (count < 0 || !MakeRoomFor(count)) {
        return;
    }
    // Only one of the two steps does any work: the first when shrinking, the second when growing.
    Truncate(count);
    for (; m_count < count; ++m_count) {
        GetElementType().Construct(GetAt(m_count));
    }
}

int ScriptArray::Push(const void* source)
{
    if (m_count < m_capacity) {
        GetElementType().CopyConstruct(GetAt(m_count), source);
        return ++m_count;
    }
    // Without memory the count comes back unchanged, which is how a caller can tell that nothing
    // was added.
    const int capacity = GetGrownCapacity();
    std::byte* storage = AllocateStorage(capacity);
    if (!storage) {
        return m_count;
    }
    // The source may lie in the old storage, so that goes last.
    GetElementType().CopyConstruct(storage + size_t{GetElementSize()} * m_count, source);
    MoveInto(storage, capacity);
    return ++m_count;
}

void ScriptArray::RemoveAt(int index)
{
    if (index < 0 || index >= m_count) {
        return;
    }
    // Moves each later element down by assignment: removing index 0 of a, b, c gives b, c, c, and
    // the spare last one is then destroyed.
    for (int i = index + 1; i < m_count; ++i) {
        GetElementType().AssignValue(GetAt(i - 1), GetAt(i));
    }
    PopBack();
}

void ScriptArray::PopBack()
{
    if (m_count > 0) {
        Truncate(m_count - 1);
    }
}

void ScriptArray::ClearAll()
{
    Truncate(0);
    GetDefaultAllocator().Free(std::exchange(m_data, nullptr));
    m_capacity = 0;
}

void ScriptArray::SetInitial(int index, ScriptWord initial)
{
    // Reserving for the element itself as well means that the `Resize` below cannot run out of
    // memory. Elements already at `index` or after it are dropped.
    if (MakeRoomFor(index + 1)) {
        Resize(index);
        GetElementType().ConstructFrom(GetAt(index), initial);
        ++m_count;
    }
}

int ScriptArray::GetGrownCapacity() const
{
    // From empty the capacities run 1, 2, 4 and so on to 128, then 256, 384, 512.
    return m_capacity + std::clamp(m_capacity, 1, kLinearGrowth);
}

bool ScriptArray::MakeRoomFor(int count)
{
    // Grows by at least the usual step: asking for 5 with a capacity of 4 gives 8.
    return count <= m_capacity || Reserve(std::max(count, GetGrownCapacity()));
}

std::byte* ScriptArray::AllocateStorage(int capacity) const
{
    const size_t size = size_t{GetElementSize()} * capacity;
    return static_cast<std::byte*>(GetDefaultAllocator().Alloc(size, AllocKind::ScriptInst));
}

void ScriptArray::MoveInto(std::byte* storage, int capacity)
{
    for (int i = 0; i < m_count; ++i) {
        GetElementType().CopyConstruct(storage + size_t{GetElementSize()} * i, GetAt(i));
        GetElementType().Destruct(GetAt(i));
    }
    GetDefaultAllocator().Free(std::exchange(m_data, storage));
    m_capacity = capacity;
}

void ScriptArray::Truncate(int count)
{
    // The count drops before the destructors run, so that code they reach does not find the dying
    // elements in the array.
    const int oldCount = std::exchange(m_count, std::min(count, m_count));
    if (GetElementType().NeedsDestruction()) {
        for (int i = count; i < oldCount; ++i) {
            GetElementType().Destruct(GetAt(i));
        }
    }
}

}  // namespace qelScript
