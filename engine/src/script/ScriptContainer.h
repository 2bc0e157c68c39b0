#pragma once

#include "core/object/GCObject.h"
#include "core/object/RefPtr.h"
#include "script/ScriptType.h"

namespace qelScript {

/// What the built-in array and map share: they are collected objects that know their element type.
class ScriptContainer : public GCObject {
public:
    const ScriptType& GetElementType() const { return m_elementType; }
    uint32_t GetElementSize() const { return m_elementSize; }

protected:
    explicit ScriptContainer(const ScriptType& elementType);

    /// Whether the other's elements may be assigned here: they are of this type, or this is void.
    bool CanTakeElementsOf(const ScriptContainer& other) const;
    /// Only while there are no elements.
    void SetElementType(const ScriptType& elementType);

private:
    ScriptType m_elementType;
    uint32_t m_elementSize = 0;
    /// Declares the struct or native value in the elements, which garbage may outlast otherwise.
    RefPtr<ScriptClass> m_layoutOwner;
};

}  // namespace qelScript
