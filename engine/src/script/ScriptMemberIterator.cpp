/*
 * Walks class members at three levels: the whole base chain, a class's list of unique members, and
 * an object's members filtered by kind. The filtered walk runs on the unique one, and its
 * constructor and Next both stop on a match or the end.
 */
#include "script/ScriptMemberIterator.h"

#include "script/ScriptObject.h"

namespace qelScript {

ScriptMemberIterator::ScriptMemberIterator(const ScriptClass& scriptClass) : m_class(&scriptClass)
{
    SkipExhaustedClasses();
}

const ScriptMemberDecl& ScriptMemberIterator::GetMember() const
{
    return m_class->GetMember(m_index);
}

void ScriptMemberIterator::Next()
{
    ++m_index;
    SkipExhaustedClasses();
}

void ScriptMemberIterator::SkipExhaustedClasses()
{
    // A loop, because several classes in a row may have no members; a null base ends the walk.
    while (m_class && m_index == m_class->GetMembers().size()) {
        m_class = m_class->GetBase();
        m_index = 0;
    }
}

UniqueMemberIterator::UniqueMemberIterator(const ScriptClass& scriptClass)
    : m_rest(scriptClass.GetUniqueMembers())
{
}

TypedMemberIterator::TypedMemberIterator(ScriptObject& object, ScriptTypeKind kind)
    : m_object(object), m_kind(kind), m_members(*object.GetClass())
{
    SkipOtherKinds();
}

bool TypedMemberIterator::IsDone() const
{
    return !m_object.GetData() || m_members.IsDone();
}

void* TypedMemberIterator::GetAddress() const
{
    return GetMember().GetAddress(m_object.GetData());
}

void TypedMemberIterator::Next()
{
    m_members.Next();
    SkipOtherKinds();
}

void TypedMemberIterator::SkipOtherKinds()
{
    // IsDone must be tested before GetType, which needs a current member.
    while (m_kind != ScriptTypeKind::Void && !IsDone() && GetType().GetKind() != m_kind) {
        m_members.Next();
    }
}

}  // namespace qelScript
