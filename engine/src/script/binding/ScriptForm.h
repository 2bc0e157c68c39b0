#pragma once

#include "core/object/WeakPtr.h"
#include "script/ScriptObject.h"
#include "script/binding/ScriptRecord.h"

#include <array>

// What each C++ type is to a script. docs/natives.md has the table.

namespace qelScript {

class ScriptArray;
class ScriptMap;

/// Variables that hold a script's containers.
template <class Element>
struct ScriptArrayOf : ScriptRef<ScriptArray> {
    using ScriptRef::ScriptRef;
};
template <class Element>
struct ScriptMapOf : ScriptRef<ScriptMap> {
    using ScriptRef::ScriptRef;
};

/// Tells C++ types apart, complete or not.
using NativeTypeId = const void*;

template <class T>
inline constexpr char kNativeTypeTag = 0;
template <class T>
inline constexpr NativeTypeId kNativeTypeId = &kNativeTypeTag<T>;

/// The script type that a C++ type stands for. Named types go by the C++ type that their
/// descriptor, or their row in a table, was given.
struct BoundType {
    ScriptTypeKind kind = ScriptTypeKind::Void;
    NativeTypeId id = nullptr;
    const BoundType* element = nullptr;
    uint32_t count = 0;

    constexpr bool IsPassedByAddress() const
    {
        using enum ScriptTypeKind;
        return kind == NativeValue || kind == Struct || kind == FixedArray;
    }
};

template <class T>
concept ScriptObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<ScriptObject, std::remove_pointer_t<T>>;

/// Scripts hold such an engine object in a value that is a `WeakPtr`.
template <class T>
concept WatchedPointer =
    std::is_pointer_v<T> && std::is_base_of_v<RefCounted, std::remove_pointer_t<T>>;

template <class T>
concept ScriptRecordView = std::is_base_of_v<ScriptRecordBase, T>;

template <class T>
using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;

template <class T>
consteval BoundType GetBoundType()
{
    using Kind = ScriptTypeKind;
    if constexpr (std::is_void_v<T>) {
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        return {Kind::Bool};
    } else if constexpr (std::is_same_v<T, char>) {
        return {Kind::Char};
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return {Kind::Int};
    } else if constexpr (std::is_same_v<T, float>) {
        return {Kind::Float};
    } else if constexpr (std::is_same_v<T, Symbol>) {
        return {Kind::Symbol};
    } else if constexpr (ScriptObjectPointer<T>) {
        return {Kind::Object, kNativeTypeId<Pointee<T>>};
    } else if constexpr (WatchedPointer<T>) {
        return {Kind::NativeValue, kNativeTypeId<WeakPtr<Pointee<T>>>};
    } else if constexpr (ScriptRecordView<T>) {
        return {Kind::Struct, kNativeTypeId<T>};
    } else {
        static_assert(std::is_class_v<Pointee<T>> && !std::is_same_v<Pointee<T>, String> &&
                          !std::is_base_of_v<GCObject, Pointee<T>>,
                      "scripts have no such type");
        return {Kind::NativeValue, kNativeTypeId<Pointee<T>>};
    }
}

/// `T` is neither const nor a reference.
template <class T>
inline constexpr BoundType kBoundType = GetBoundType<T>();
template <class T>
inline constexpr BoundType kBoundType<ScriptRef<T>> = kBoundType<T*>;
template <class T>
inline constexpr BoundType kBoundType<ScriptArrayOf<T>>{ScriptTypeKind::DynamicArray, nullptr,
                                                        &kBoundType<T>};
template <class T>
inline constexpr BoundType kBoundType<ScriptMapOf<T>>{ScriptTypeKind::Map, nullptr, &kBoundType<T>};
template <class T, size_t Count>
inline constexpr BoundType kBoundType<std::array<T, Count>>{ScriptTypeKind::FixedArray, nullptr,
                                                            &kBoundType<T>, Count};

/// One argument of a call into a script, with whatever its word points at. It lasts until the end
/// of the expression that makes the call.
template <class T>
class OutgoingArgument {
public:
    explicit OutgoingArgument(const T& value) : m_value(value) {}

    ScriptWord GetWord() const
    {
        constexpr ScriptTypeKind kKind = kBoundType<T>.kind;
        if constexpr (kKind == ScriptTypeKind::Float) {
            return ScriptWord::FromFloat(m_value);
        } else if constexpr (kKind == ScriptTypeKind::Symbol) {
            return ScriptWord::FromSymbol(m_value);
        } else if constexpr (kKind == ScriptTypeKind::Object) {
            return ScriptWord::FromAddress(static_cast<const ScriptObject*>(m_value));
        } else if constexpr (kKind == ScriptTypeKind::Struct) {
            return ScriptWord::FromAddress(m_value.GetAddress());
        } else if constexpr (std::is_pointer_v<T>) {
            return ScriptWord::FromAddress(m_value);
        } else if constexpr (kBoundType<T>.IsPassedByAddress()) {
            return ScriptWord::FromAddress(&m_value);
        } else {
            return ScriptWord::FromInt(static_cast<int32_t>(m_value));
        }
    }

private:
    const T& m_value;
};

template <WatchedPointer T>
class OutgoingArgument<T> {
public:
    explicit OutgoingArgument(T object) : m_value(object) {}

    ScriptWord GetWord() const { return ScriptWord::FromAddress(&m_value); }

private:
    WeakPtr<std::remove_pointer_t<T>> m_value;
};

}  // namespace qelScript
