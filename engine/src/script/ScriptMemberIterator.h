#pragma once

#include "script/ScriptDecl.h"

// Walks over members: `for (TypedMemberIterator it(object, kind); !it.IsDone(); it.Next())`.

namespace qelScript {

class ScriptObject;

/// A class's own members in order, then those of its base, and so on.
class ScriptMemberIterator {
public:
    explicit ScriptMemberIterator(const ScriptClass& scriptClass);

    bool IsDone() const { return !m_class; }
    const ScriptMemberDecl& GetMember() const;
    void Next();

private:
    void SkipExhaustedClasses();

    const ScriptClass* m_class;
    uint32_t m_index = 0;
};

/// The same walk, without the members that a derived class declares again at the same offset.
class UniqueMemberIterator {
public:
    explicit UniqueMemberIterator(const ScriptClass& scriptClass);

    bool IsDone() const { return m_rest.empty(); }
    const ScriptMemberDecl& GetMember() const { return *m_rest.front(); }
    void Next() { m_rest = m_rest.subspan(1); }

private:
    std::span<const Ptr32<const ScriptMemberDecl>> m_rest;
};

/// An object's members of one kind, whatever their type's name; all of them for `Void`. An object
/// without data has none.
class TypedMemberIterator {
public:
    explicit TypedMemberIterator(ScriptObject& object, ScriptTypeKind kind = ScriptTypeKind::Void);

    bool IsDone() const;
    const ScriptMemberDecl& GetMember() const { return m_members.GetMember(); }
    const ScriptType& GetType() const { return GetMember().GetType(); }
    void* GetAddress() const;
    void Next();

private:
    void SkipOtherKinds();

    ScriptObject& m_object;
    ScriptTypeKind m_kind;
    UniqueMemberIterator m_members;
};

}  // namespace qelScript
