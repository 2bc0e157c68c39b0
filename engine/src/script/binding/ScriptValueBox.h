#pragma once

#include "core/object/GCObject.h"
#include "script/ScriptClass.h"

namespace qelScript {

/// One value of a script struct that native code holds, such as a script function's result. It
/// starts out with the struct's own initial values.
class ScriptValueBox final : public GCObject {
public:
    explicit ScriptValueBox(const ScriptStructDecl& decl);

    void MarkReferences() override;

    void* GetData() const { return m_data; }
    /// A view that is good for as long as the box lives.
    template <class Record>
    Record As() const
    {
        return Record::At(m_data);
    }

private:
    ~ScriptValueBox() override;

    RefPtr<ScriptClass> m_owner;  ///< Keeps the declaration loaded.
    const ScriptStructDecl& m_decl;
    void* m_data;
};

}  // namespace qelScript
