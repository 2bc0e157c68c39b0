/*
 * Carries out the work on struct values and member defaults that needs the members' types. A
 * struct operation walks the members and hands each one's address to its type, so nested structs
 * recurse through their types. A member's aggregate default points into a block that the member
 * owns, which is why copying a member has to rebase those pointers.
 */
#include "script/ScriptDecl.h"

namespace qelScript {
namespace {

/// Makes an initial value, and those nested in it, point into a copy of their block that lies
/// `distance` bytes from the original.
void Relocate(const ScriptType& type, ScriptWord& initial, uint32_t distance)
{
    if (!type.IsAggregate() || initial.IsNull()) {
        return;
    }
    // Moved before its entries are read, so that the loop writes to the copy's entries and leaves
    // the original's alone. A copy at a lower address works by wrapping: from 0x2000 to 0x1000 the
    // distance is 0xFFFFF000, and 0x2010 becomes 0x1010.
    initial = ScriptWord::FromBits(initial.GetBits() + distance);
    const ScriptStructDecl* decl = type.GetStruct();
    for (const auto& [key, value] : ScriptInitialEntry::GetAll(initial)) {
        Relocate(decl ? decl->GetMember(key.GetBits()).GetType() : type.GetElementType(),
                 const_cast<ScriptWord&>(value), distance);
    }
}

}  // namespace

ScriptMemberDecl::ScriptMemberDecl(SymbolPair name, ScriptType type)
    : m_name(std::move(name)), m_type(std::move(type))
{
}

ScriptMemberDecl::ScriptMemberDecl(const ScriptMemberDecl& other)
    : m_flags(other.m_flags),
      m_name(other.m_name),
      m_type(other.m_type),
      m_offset(other.m_offset),
      m_initialValue(other.m_initialValue),
      m_initialBlock(other.m_initialBlock)
{
    Relocate(m_type, m_initialValue,
             AddressToWord(m_initialBlock.begin()) - AddressToWord(other.m_initialBlock.begin()));
}

ScriptMemberDecl& ScriptMemberDecl::operator=(const ScriptMemberDecl& other)
{
    // The copy is complete before anything here is replaced, so assigning a member to itself
    // works. The move rebases nothing and relies on the block keeping its address as it changes
    // hands.
    return *this = ScriptMemberDecl(other);
}

void ScriptStructDecl::ConstructFrom(void* place, ScriptWord initial) const
{
    const auto entries = ScriptInitialEntry::GetAll(initial);
    auto entry = entries.begin();
    for (uint32_t i = 0; i < m_members.GetCount(); ++i) {
        const ScriptMemberDecl& member = m_members[i];
        // Entries must be in ascending member order, since the walk never goes back. With entries
        // for members 0 and 2 of three, member 1 gets its own default and member 2 the second
        // entry.
        const bool listed = entry != entries.end() && entry->key.GetBits() == i;
        member.GetType().ConstructFrom(member.GetAddress(place),
                                       listed ? entry++->value : member.GetInitialValue());
    }
}

void ScriptStructDecl::CopyConstruct(void* place, const void* source) const
{
    for (const ScriptMemberDecl& member : m_members) {
        member.GetType().CopyConstruct(member.GetAddress(place), member.GetAddress(source));
    }
}

void ScriptStructDecl::AssignValue(void* destination, const void* source) const
{
    for (const ScriptMemberDecl& member : m_members) {
        member.GetType().AssignValue(member.GetAddress(destination), member.GetAddress(source));
    }
}

void ScriptStructDecl::Destruct(void* value) const
{
    for (const ScriptMemberDecl& member : m_members) {
        member.GetType().Destruct(member.GetAddress(value));
    }
}

void ScriptStructDecl::MarkValue(const void* value) const
{
    for (const ScriptMemberDecl& member : m_members) {
        member.GetType().MarkValue(member.GetAddress(value));
    }
}

}  // namespace qelScript
