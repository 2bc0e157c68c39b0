/*
 * Carries out the operations on untyped script values by switching on the kind; arrays, structs
 * and native values pass the work on to the element type, declaration or descriptor. A type gets
 * its kind first, then an element type or a name, whose target may come later through `Resolve`.
 * Construction starts a value in raw bytes, while `AssignValue`, `MarkValue` and `Destruct` expect
 * one that is already there. One pointer field holds either an owned element type or a borrowed
 * target, and the kind alone tells which, so the two must change together.
 */
#include "script/ScriptType.h"

#include "script/NativeTypeDescriptor.h"
#include "script/ScriptArray.h"
#include "script/ScriptMap.h"
#include "script/ScriptNames.h"
#include "script/ScriptObject.h"

namespace qelScript {
namespace {

using Kind = ScriptTypeKind;

template <class T>
T& As(void* value)
{
    return *static_cast<T*>(value);
}

template <class T>
const T& As(const void* value)
{
    return *static_cast<const T*>(value);
}

// Starts a value's life in raw bytes. Nothing that lay there is destroyed first, so a place that
// already holds a symbol or native value must go through `AssignValue` or `Destruct` instead.
template <class T, class Value>
void Emplace(void* place, Value&& value)
{
    new (place) T(std::forward<Value>(value));
}

/// Calls `visit` with the offset of each element of a fixed array.
void ForEachOffset(const ScriptType& array, auto visit)
{
    const uint32_t stride = array.GetElementType().GetSize();
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
        visit(i * stride);
    }
}

void* Advance(void* address, uint32_t offset)
{
    return static_cast<std::byte*>(address) + offset;
}

const void* Advance(const void* address, uint32_t offset)
{
    return static_cast<const std::byte*>(address) + offset;
}

ScriptArray* NewArray(const ScriptType& elementType, ScriptWord initial)
{
    auto* array = new (AllocKind::ScriptInst) ScriptArray(elementType);
    const auto entries = ScriptInitialEntry::GetAll(initial);
    // If the allocation gives null or the room cannot be reserved, the entries are skipped, and
    // the caller stores a null reference or an empty array.
    if (array && array->Reserve(static_cast<int>(entries.size()))) {
        for (const auto& [key, value] : entries) {
            array->SetInitial(key.AsInt(), value);
        }
    }
    return array;
}

ScriptMap* NewMap(const ScriptType& valueType, ScriptWord initial)
{
    auto* map = new (AllocKind::ScriptInst) ScriptMap(valueType);
    if (map) {
        for (const auto& [key, value] : ScriptInitialEntry::GetAll(initial)) {
            map->InsertInitial(key.AsSymbol(), value);
        }
    }
    return map;
}

void ConstructObject(void* place, ScriptClass* scriptClass)
{
    // The reference is constructed empty, then filled, and only then is the object started, so
    // that code run by `StartObject` already finds the object in its place. A null class leaves a
    // null reference.
    auto& reference = *new (place) ScriptRef<ScriptObject>;
    if (scriptClass) {
        reference = scriptClass->CreateObject();
    }
    if (reference) {
        reference->StartObject();
    }
}

template <class Container>
void CopyContainer(void* place, const void* source, const ScriptType& elementType)
{
    // Where the source holds a null reference, the copy still gets a new, empty container, which
    // is why the element type is passed along.
    const Container* original = As<ScriptRef<Container>>(source);
    Emplace<ScriptRef<Container>>(place, original ? new (AllocKind::ScriptInst) Container(*original)
                                                  : new (AllocKind::ScriptInst)
                                                        Container(elementType));
}

template <class Container>
void AssignContainer(void* destination, const void* source)
{
    Container* to = As<ScriptRef<Container>>(destination);
    const Container* from = As<ScriptRef<Container>>(source);
    // Other references to the destination's container see the new elements. A null reference on
    // either side changes nothing, so a null source does not empty the destination.
    if (to && from) {
        to->Assign(*from);
    }
}

}  // namespace

// `constinit` has these ready before any dynamic initialization, so static objects in other
// sources can use them. `GetElementType` also returns a reference to `kVoidType` when there is no
// element type.
constinit const ScriptType kVoidType(Kind::Void);
constinit const ScriptType kBoolType(Kind::Bool);
constinit const ScriptType kIntType(Kind::Int);
constinit const ScriptType kFloatType(Kind::Float);
constinit const ScriptType kCharType(Kind::Char);
constinit const ScriptType kSymbolType(Kind::Symbol);

std::span<const ScriptInitialEntry> ScriptInitialEntry::GetAll(ScriptWord initial)
{
    const auto* block = initial.AsAddress<const ScriptWord>();
    if (!block) {
        return {};
    }
    // The pairs follow the count directly: with 2 entries the block is 1 + 2 * 2 = 5 words, or 20
    // bytes. The span points into the block and is valid only as long as that is.
    return {reinterpret_cast<const ScriptInitialEntry*>(block + 1), block->GetBits()};
}

ScriptType::ScriptType(const ScriptType& other)
    : m_kind(other.m_kind), m_countOrResolved(other.m_countOrResolved), m_name(other.m_name)
{
    // An owned element type must be cloned, as both destructors would otherwise delete the same
    // one.
    if (const ScriptType* element = other.GetOwnedElementType()) {
        SetElementType(*element);
    } else {
        m_elementOrTarget = other.m_elementOrTarget;
    }
}

ScriptType::~ScriptType()
{
    // This is null for kinds without elements, so the class, struct or enum that a name stands for
    // is not deleted.
    delete GetOwnedElementType();
}

ScriptType& ScriptType::operator=(ScriptType other) noexcept
{
    // The parameter is already a separate copy, so a type can even be assigned its own element
    // type. The old element type dies with `other`.
    Swap(other);
    return *this;
}

void ScriptType::Swap(ScriptType& other) noexcept
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_countOrResolved, other.m_countOrResolved);
    std::swap(m_elementOrTarget, other.m_elementOrTarget);
    std::swap(m_name, other.m_name);
}

void ScriptType::Clear()
{
    *this = ScriptType();
}

void ScriptType::SetElementType(ScriptType element)
{
    if (HasElements()) {
        // `element` came by value, so it survives even when it was copied from the type deleted
        // here.
        delete GetOwnedElementType();
        m_elementOrTarget = new (AllocKind::ScriptType) ScriptType(std::move(element));
    }
}

void ScriptType::SetCount(uint32_t count)
{
    if (m_kind == Kind::FixedArray) {
        m_countOrResolved = count;
    }
}

void ScriptType::SetNamedType(const SymbolPair& name, const void* target)
{
    assert(IsNamed());
    m_name = name;
    m_elementOrTarget = target;
    // The field that counts a fixed array's elements is a flag for named kinds. The type of `null`
    // has no class and yet is resolved; other names without a target wait for `Resolve`.
    m_countOrResolved = target || (m_kind == Kind::Object && name.key == keywords::kNull);
}

void ScriptType::Resolve(const void* target)
{
    assert(IsNamed());
    m_elementOrTarget = target;
    m_countOrResolved = true;
}

bool ScriptType::IsResolved() const
{
    // The outer field may be a count, so the innermost type is asked: a fixed array of 5 objects
    // would otherwise look resolved before its class was known.
    return GetInnermostType().m_countOrResolved != 0;
}

ScriptType* ScriptType::GetOwnedElementType() const
{
    return HasElements() ? WordToAddress<ScriptType>(m_elementOrTarget.GetWord()) : nullptr;
}

const ScriptType& ScriptType::GetElementType() const
{
    const ScriptType* element = GetOwnedElementType();
    return element ? *element : kVoidType;
}

const ScriptType& ScriptType::GetInnermostType() const
{
    return HasElements() ? GetElementType().GetInnermostType() : *this;
}

ScriptType& ScriptType::GetInnermostType()
{
    ScriptType* element = GetOwnedElementType();
    // Without an element type this gives the container itself, unlike the const overload, because
    // the shared `kVoidType` must not be handed out for changing.
    return element ? element->GetInnermostType() : *this;
}

ScriptClass* ScriptType::GetClass() const
{
    const bool namesClass = m_kind == Kind::Object || m_kind == Kind::NativeValue;
    return namesClass ? WordToAddress<ScriptClass>(m_elementOrTarget.GetWord()) : nullptr;
}

NativeTypeDescriptor* ScriptType::GetDescriptor() const
{
    return m_kind == Kind::NativeValue && GetClass() ? GetClass()->GetDescriptor() : nullptr;
}

const ScriptStructDecl* ScriptType::GetStruct() const
{
    return m_kind == Kind::Struct ? static_cast<const ScriptStructDecl*>(m_elementOrTarget.Get())
                                  : nullptr;
}

const ScriptEnumDecl* ScriptType::GetEnum() const
{
    return m_kind == Kind::Enum ? static_cast<const ScriptEnumDecl*>(m_elementOrTarget.Get())
                                : nullptr;
}

bool ScriptType::Equals(const ScriptType& other) const
{
    if (m_kind != other.m_kind) {
        return false;
    }
    if (HasElements()) {
        return GetCount() == other.GetCount() && GetElementType().Equals(other.GetElementType());
    }
    return m_name == other.m_name;
}

uint32_t ScriptType::GetSize() const
{
    switch (m_kind) {
    case Kind::Void:
        return 0;
    case Kind::Bool:
    case Kind::Char:
    case Kind::Element:
        return 1;
    case Kind::Symbol:
        return sizeof(Symbol);
    case Kind::Int:
    case Kind::Float:
    case Kind::Enum:
    case Kind::DynamicArray:
    case Kind::Map:
    case Kind::Object:
        return sizeof(ScriptWord);
    // The product is taken in 64 bits: 65536 elements of 65536 bytes give 4294967296, which is cut
    // to 4294967295 instead of wrapping to 0.
    case Kind::FixedArray:
        // It saturates, so that the loader sees that an absurd array fits nowhere.
        return std::min<uint64_t>(uint64_t{GetCount()} * GetElementType().GetSize(), UINT32_MAX);
    case Kind::NativeValue:
        // An unresolved native value or struct measures 0, so a layout worked out before its
        // target is set would not hold afterwards.
        return GetDescriptor() ? GetDescriptor()->GetSize() : 0;
    case Kind::Struct:
        return GetStruct() ? GetStruct()->GetSize() : 0;
    }
    return 0;
}

uint32_t ScriptType::GetAlignment() const
{
    switch (m_kind) {
    case Kind::FixedArray:
        return GetElementType().GetAlignment();
    case Kind::NativeValue:
        return GetDescriptor() ? std::max(GetDescriptor()->GetAlignment(), 1u) : 1;
    case Kind::Struct:
        return GetStruct() ? GetStruct()->GetAlignment() : 1;
    default:
        return std::max(GetSize(), 1u);
    }
}

bool ScriptType::NeedsDestruction() const
{
    switch (m_kind) {
    case Kind::Symbol:
    case Kind::NativeValue:
        return true;
    case Kind::FixedArray:
        return GetElementType().NeedsDestruction();
    case Kind::Struct:
        return GetStruct() && GetStruct()->NeedsDestruction();
    default:
        return false;
    }
}

bool ScriptType::HoldsReferences() const
{
    switch (m_kind) {
    case Kind::DynamicArray:
    case Kind::Map:
    case Kind::Object:
        return true;
    case Kind::FixedArray:
        return GetElementType().HoldsReferences();
    case Kind::Struct:
        return GetStruct() && GetStruct()->HoldsReferences();
    default:
        return false;
    }
}

void ScriptType::Construct(void* place) const
{
    // A zero word reads as false, 0, 0.0, an empty entry list or no class, depending on the kind,
    // so the null initial value gives the default.
    ConstructFrom(place, {});
}

void ScriptType::ConstructFrom(void* place, ScriptWord initial) const
{
    switch (m_kind) {
    case Kind::Void:
    case Kind::Element:
        return;
    case Kind::Bool:
    case Kind::Char:
        // Just one byte is written, since a whole word would spill into the three bytes behind it,
        // which may belong to the next member or element.
        return Emplace<uint8_t>(place, initial.AsByte());
    case Kind::Int:
    case Kind::Float:
    case Kind::Enum:
        return Emplace<ScriptWord>(place, initial);
    case Kind::Symbol:
        return Emplace<Symbol>(place, initial.AsSymbol());
    case Kind::FixedArray:
        return ConstructElementsFrom(place, initial);
    case Kind::DynamicArray:
        return Emplace<ScriptRef<ScriptArray>>(place, NewArray(GetElementType(), initial));
    case Kind::Map:
        return Emplace<ScriptRef<ScriptMap>>(place, NewMap(GetElementType(), initial));
    case Kind::Object:
        return ConstructObject(place, initial.AsAddress<ScriptClass>());
    case Kind::NativeValue:
        if (NativeTypeDescriptor* descriptor = GetDescriptor()) {
            descriptor->Construct(place, initial.AsAddress());
        }
        return;
    case Kind::Struct:
        if (const ScriptStructDecl* decl = GetStruct()) {
            decl->ConstructFrom(place, initial);
        }
        return;
    }
}

void ScriptType::ConstructElementsFrom(void* place, ScriptWord initial) const
{
    const ScriptType& element = GetElementType();
    const uint32_t stride = element.GetSize();
    const auto entries = ScriptInitialEntry::GetAll(initial);
    auto entry = entries.begin();
    for (uint32_t i = 0; i < GetCount(); ++i) {
        // One cursor walks the entries alongside the elements. With keys 1 and 3 and a count of 4,
        // elements 1 and 3 take the listed values, and 0 and 2 get a null word, hence their
        // defaults. This needs keys that rise without duplicates: after keys 1, 1 the cursor would
        // stay on the second 1 and ignore the rest.
        const bool listed = entry != entries.end() && entry->key.GetBits() == i;
        element.ConstructFrom(Advance(place, i * stride), listed ? entry++->value : ScriptWord());
    }
}

void ScriptType::CopyConstruct(void* place, const void* source) const
{
    if (!source) {
        return Construct(place);
    }
    switch (m_kind) {
    case Kind::Void:
    case Kind::Element:
        return;
    case Kind::Bool:
    case Kind::Char:
        return Emplace<uint8_t>(place, As<uint8_t>(source));
    case Kind::Int:
    case Kind::Float:
    case Kind::Enum:
        return Emplace<ScriptWord>(place, As<ScriptWord>(source));
    case Kind::Symbol:
        return Emplace<Symbol>(place, As<Symbol>(source));
    case Kind::FixedArray:
        return ForEachOffset(*this, [&](uint32_t offset) {
            GetElementType().CopyConstruct(Advance(place, offset), Advance(source, offset));
        });
    case Kind::DynamicArray:
        return CopyContainer<ScriptArray>(place, source, GetElementType());
    case Kind::Map:
        return CopyContainer<ScriptMap>(place, source, GetElementType());
    case Kind::Object:
        return Emplace<ScriptRef<GCObject>>(place, As<ScriptRef<GCObject>>(source));
    case Kind::NativeValue:
        // The descriptor's `Assign` works on a destination that already holds a value, so a
        // default one is made first.
        Construct(place);
        return AssignValue(place, source);
    case Kind::Struct:
        if (const ScriptStructDecl* decl = GetStruct()) {
            decl->CopyConstruct(place, source);
        }
        return;
    }
}

void ScriptType::AssignValue(void* destination, const void* source) const
{
    if (!source) {
        return;
    }
    switch (m_kind) {
    case Kind::Symbol:
        // A symbol needs destruction, so it is assigned over; constructing a new one in its place
        // would skip the old one's destructor.
        As<Symbol>(destination) = As<Symbol>(source);
        return;
    case Kind::FixedArray:
        return ForEachOffset(*this, [&](uint32_t offset) {
            GetElementType().AssignValue(Advance(destination, offset), Advance(source, offset));
        });
    case Kind::DynamicArray:
        return AssignContainer<ScriptArray>(destination, source);
    case Kind::Map:
        return AssignContainer<ScriptMap>(destination, source);
    case Kind::NativeValue:
        if (NativeTypeDescriptor* descriptor = GetDescriptor()) {
            descriptor->Assign(destination, source);
        }
        return;
    case Kind::Struct:
        if (const ScriptStructDecl* decl = GetStruct()) {
            decl->AssignValue(destination, source);
        }
        return;
    // Object references land here too and are simply replaced. The source is not null at this
    // point, so `CopyConstruct` copies and does not fall back to the default value.
    default:
        // The old value of the other kinds needs no farewell.
        return CopyConstruct(destination, source);
    }
}

void ScriptType::Destruct(void* value) const
{
    if (!NeedsDestruction()) {
        return;
    }
    if (m_kind == Kind::Symbol) {
        std::destroy_at(&As<Symbol>(value));
    } else if (m_kind == Kind::FixedArray) {
        ForEachOffset(*this,
                      [&](uint32_t offset) { GetElementType().Destruct(Advance(value, offset)); });
    } else if (const ScriptStructDecl* decl = GetStruct()) {
        decl->Destruct(value);
    } else if (NativeTypeDescriptor* descriptor = GetDescriptor()) {
        // Native values get this far because `GetStruct` is null for them. Without a descriptor
        // nothing is destroyed, just as `ConstructFrom` constructed nothing.
        descriptor->Destruct(value);
    }
}

void ScriptType::MarkValue(const void* value) const
{
    if (!HoldsReferences()) {
        return;
    }
    if (m_kind == Kind::FixedArray) {
        ForEachOffset(*this,
                      [&](uint32_t offset) { GetElementType().MarkValue(Advance(value, offset)); });
    } else if (const ScriptStructDecl* decl = GetStruct()) {
        decl->MarkValue(value);
    } else {
        // Only arrays, maps and objects arrive here, whose value is a single reference. A struct
        // without a declaration cannot, because `HoldsReferences` is already false for it.
        Grey(As<ScriptRef<GCObject>>(value));
    }
}

}  // namespace qelScript
