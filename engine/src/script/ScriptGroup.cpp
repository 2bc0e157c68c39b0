/*
 * Builds a set of classes that share one lifetime and takes it down again in a fixed order. The
 * group's own list of classes is uncounted, so outside references alone decide when `Release` may
 * go ahead.
 */
#include "script/ScriptGroup.h"

#include "script/ScriptClass.h"
#include "script/ScriptExec.h"
#include "script/ScriptPackage.h"

namespace qelScript {

RefPtr<ScriptClass> ScriptGroup::Create(ScriptPackage& package, std::span<const Symbol> classNames)
{
    auto* group = new (AllocKind::ScriptType) ScriptGroup(package, classNames.size());
    std::ranges::transform(classNames, group->m_classes.begin(), [group](const Symbol& name) {
        return new (AllocKind::ScriptType) ScriptClass(SymbolPair(name), group);
    });
    return group->m_classes[0].Get();
}

ScriptGroup::ScriptGroup(ScriptPackage& package, uint32_t classCount)
    : m_package(&package), m_classes(classCount)
{
}

ScriptPackage& ScriptGroup::GetPackage() const
{
    return *m_package;
}

ScriptClass* ScriptGroup::FindClass(const Symbol& name) const
{
    const auto found = std::ranges::find(
        m_classes, name, [](const ScriptClass* own) -> auto& { return own->GetName().key; });
    return found != m_classes.end() ? *found : nullptr;
}

void ScriptGroup::SetReferencedClasses(CountedArray<RefPtr<ScriptClass>> classes)
{
    // A group that kept a class of its own would never go.
    for (RefPtr<ScriptClass>& referenced : classes) {
        // Cleared entries stay in the array as nulls.
        if (referenced && referenced->GetGroup() == this) {
            referenced.Reset();
        }
    }
    m_referencedClasses = std::move(classes);
}

void ScriptGroup::Release()
{
    const auto isReferenced = [](const ScriptClass* own) { return own->GetRefCount() > 0; };
    if (m_releasing || std::ranges::any_of(m_classes, isReferenced)) {
        return;
    }
    // Never reset, so a nested `Release` returns at once if the teardown below drops references to
    // these classes.
    m_releasing = true;

    // A thread's locals may be structs of any class here, so all threads go before any record.
    for (const ScriptClass* own : m_classes) {
        ScriptExec::EndThreadsIn(*own);
    }
    // Every class unlinks while the others still exist; deletion waits for the next loop.
    for (ScriptClass* own : m_classes) {
        own->Unlink();
    }
    for (ScriptClass* own : m_classes) {
        own->m_group = nullptr;
        if (own->GetPackage()) {
            own->GetPackage()->RemoveClass(*own);
        }
        delete own;
    }
    // The references to other groups' classes and then to the package are dropped here, after the
    // group's own classes are gone.
    delete this;
}

}  // namespace qelScript
