/*
 * Registers packages by name with the script manager and resolves class names through a package
 * and its imports. A package enters the manager's map in its constructor and takes itself out in
 * its destructor. A class map entry can be null, which marks a name as declared without a loaded
 * class, and lookups treat that as an answer.
 */
#include "script/ScriptPackage.h"

#include "script/ScriptClass.h"
#include "script/ScriptManager.h"

namespace qelScript {

RefPtr<ScriptPackage> ScriptPackage::Create(const Symbol& name)
{
    // The constructor overwrites the map entry of that name, so the check must come first.
    if (ScriptManager::Get().FindPackage(name)) {
        return nullptr;
    }
    return new (AllocKind::ScriptType) ScriptPackage(name);
}

ScriptPackage::ScriptPackage(const Symbol& name) : m_name(name)
{
    ScriptManager::Get().m_packages[name] = this;
}

ScriptPackage::~ScriptPackage()
{
    // The manager may be gone by now, or the name may belong to another package.
    if (ScriptManager::Exists() && ScriptManager::Get().FindPackage(m_name) == this) {
        ScriptManager::Get().m_packages.Erase(m_name);
    }
}

bool ScriptPackage::AddImport(ScriptPackage* package)
{
    // Null imports use up entries too: after eight calls of either kind, the ninth returns false.
    if (m_importCount == kMaxImports) {
        return false;
    }
    m_imports[m_importCount++] = package;
    return true;
}

void ScriptPackage::DeclareClasses(Array<ClassMap::Entry> classes)
{
    m_classes.Assign(std::move(classes));
}

void ScriptPackage::AddClass(ScriptClass& scriptClass)
{
    m_classes[scriptClass.GetName().key] = &scriptClass;
    scriptClass.SetPackage(this);
}

void ScriptPackage::RemoveClass(const ScriptClass& scriptClass)
{
    // Another group may have put a class of the same name in its place.
    Ptr32<ScriptClass>& entry = m_classes[scriptClass.GetName().key];
    if (entry == &scriptClass) {
        entry = nullptr;
    }
}

ScriptClass* ScriptPackage::FindClass(const Symbol& name) const
{
    // The array is both the queue and the record of packages already seen. If A imports B and C,
    // and B imports A and D, it grows to A, B, C, D.
    const ScriptPackage* queue[kMaxSearchedPackages] = {this};
    const ScriptPackage** end = queue + 1;
    for (const ScriptPackage** next = queue; next != end; ++next) {
        if (const Ptr32<ScriptClass>* entry = (*next)->m_classes.Find(name)) {
            return *entry;
        }
        for (const ScriptPackage* import : (*next)->m_imports) {
            // Skipping packages already queued ends the search even when imports form a cycle.
            // Once 16 are queued, further imports are ignored.
            if (import && end != std::end(queue) && std::find(queue, end, import) == end) {
                *end++ = import;
            }
        }
    }
    return nullptr;
}

}  // namespace qelScript
