#pragma once

#include "game/Namespace.h"
#include "script/ScriptObject.h"
#include "script/ScriptType.h"

namespace game {

/// The offset of the object's member of that name and kind, or -1: for members that scripts
/// declare and native code reads by name, whatever the object's class.
int32_t FindMemberOffsetByName(const ScriptObject& object, const Symbol& name, ScriptTypeKind kind);

/// Reads the member at an offset found by name; `fallback` for -1 or an object without its data.
template <class T>
T ReadMemberAt(const ScriptObject& object, int32_t offset, T fallback = T{})
{
    return offset >= 0 && object.GetData() ? object.GetMember<T>(static_cast<uint32_t>(offset))
                                           : fallback;
}

/// A member read by name, with its offset kept for the last class it was looked up in.
template <class T>
class NamedMember {
public:
    NamedMember(const char* name, ScriptTypeKind kind) : m_name(name, false), m_kind(kind) {}

    /// `fallback` when there is no object or its class has no such member.
    T Get(const ScriptObject* object, T fallback) const
    {
        return object ? ReadMemberAt<T>(*object, Find(*object), fallback) : fallback;
    }
    /// False when there is nothing to write to.
    bool Set(const ScriptObject* object, const T& value) const
    {
        const int32_t offset = object ? Find(*object) : -1;
        if (offset < 0 || !object->GetData()) {
            return false;
        }
        object->GetMember<T>(static_cast<uint32_t>(offset)) = value;
        return true;
    }

private:
    int32_t Find(const ScriptObject& object) const
    {
        if (object.GetClass() != m_class) {
            m_class = object.GetClass();
            m_offset = FindMemberOffsetByName(object, m_name, m_kind);
        }
        return m_offset;
    }

    Symbol m_name;
    ScriptTypeKind m_kind;
    mutable const ScriptClass* m_class = nullptr;
    mutable int32_t m_offset = -1;
};

}  // namespace game
