/*
 * Keeps one struct value in its own allocation and handles it through the struct's declaration.
 */
#include "script/binding/ScriptValueBox.h"

namespace qelScript {

ScriptValueBox::ScriptValueBox(const ScriptStructDecl& decl)
    : m_owner(decl.GetOwner()),
      m_decl(decl),
      m_data(AllocOrStop(GetDefaultAllocator(), std::max(decl.GetSize(), 1u), AllocKind::Misc))
{
    EnableMarkReferences();
    decl.ConstructDefault(m_data);
}

ScriptValueBox::~ScriptValueBox()
{
    // An unlinked class's declaration is not used on the value, but the memory is still freed.
    if (m_owner->IsLinked()) {
        m_decl.Destruct(m_data);
    }
    GetDefaultAllocator().Free(m_data);
}

void ScriptValueBox::MarkReferences()
{
    if (m_owner->IsLinked()) {
        m_decl.MarkValue(m_data);
    }
}

}  // namespace qelScript
