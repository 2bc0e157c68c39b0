/*
 * Keeps the element type, the element size and the hold on the class behind the elements' layout
 * in step, by setting all three in one place, which the constructor uses too.
 */
#include "script/ScriptContainer.h"

#include "script/ScriptClass.h"

namespace qelScript {
namespace {

// Null means that no class has to be kept for the elements, as for kinds that are neither a struct
// nor a native value.
ScriptClass* FindLayoutOwner(const ScriptType& type)
{
    if (const ScriptStructDecl* decl = type.GetStruct()) {
        return decl->GetOwner();
    }
    return type.GetKind() == ScriptTypeKind::NativeValue ? type.GetClass() : nullptr;
}

}  // namespace

ScriptContainer::ScriptContainer(const ScriptType& elementType)
{
    EnableMarkReferences();
    EnableFinalize();
    SetElementType(elementType);
}

bool ScriptContainer::CanTakeElementsOf(const ScriptContainer& other) const
{
    return m_elementType.GetKind() == ScriptTypeKind::Void ||
           m_elementType.Equals(other.m_elementType);
}

void ScriptContainer::SetElementType(const ScriptType& elementType)
{
    m_elementType = elementType;
    m_elementSize = elementType.GetSize();
    m_layoutOwner = FindLayoutOwner(elementType.GetInnermostType());
}

}  // namespace qelScript
