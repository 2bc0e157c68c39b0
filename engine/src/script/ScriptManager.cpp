/*
 * Sets up the script runtime's shared parts and answers lookups by name. The constructor makes the
 * loaders, the default descriptors and the container natives. Lookups build on each other:
 * CreateObject asks FindClass, which asks FindPackage, and a null from any step is passed on to
 * the caller.
 */
#include "script/ScriptManager.h"

#include "core/log/Log.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptCallStack.h"
#include "script/ScriptClass.h"
#include "script/ScriptLoaderNatives.h"
#include "script/ScriptPackage.h"
#include "script/loading/ScriptGroupLoader.h"
#include "script/loading/ScriptPackageLoader.h"

namespace qelScript {
namespace {

// A map lookup yields the address of a slot, so a missing slot and a slot that holds null both
// come out as null.
template <class T>
auto* GetOrNull(const T* pointer)
{
    return pointer ? pointer->Get() : nullptr;
}

}  // namespace

ScriptManager::ScriptManager()
    : m_groupLoader(new (AllocKind::QelSys) ScriptGroupLoader),
      m_packageLoader(new (AllocKind::QelSys) ScriptPackageLoader),
      m_defaultObjectDescriptor(new (AllocKind::QelScript) NativeTypeDescriptor({}, {})),
      m_defaultValueDescriptor(new (AllocKind::QelScript) NativeTypeDescriptor({}, {}, 1, 1, 0))
{
    CreateScriptLoaderNatives();
}

void ScriptManager::OnLastRelease()
{
    // Deferred releases run while the manager and its natives still exist; after the delete no
    // member may be touched.
    FreeDeferredReleases();
    delete this;
}

ScriptManager::~ScriptManager()
{
    // Members are destroyed after this body, so the natives go before the loaders and descriptors.
    // The loop below only reports the remaining packages.
    DestroyScriptLoaderNatives();
    for (const auto& [name, package] : m_packages) {
        LogPrintf("Warning: Script package '%s' not destroyed at exit!\n", name.GetText());
    }
}

void ScriptManager::RegisterNativeType(RefPtr<NativeTypeDescriptor> descriptor)
{
    const Symbol& className = descriptor->GetClassName().key;
    m_nativeTypes[descriptor->GetPackageName().key][className] = descriptor;
    // A nonzero size marks a value type. This second index ignores the package, so of two value
    // types with the same class name, the one registered last is found.
    if (descriptor->GetSize() != 0) {
        m_valueTypes[className] = descriptor;
    }
}

NativeTypeDescriptor* ScriptManager::FindNativeType(const Symbol& packageName,
                                                    const Symbol& className) const
{
    const DescriptorMap* types = Find(m_nativeTypes, packageName);
    return types ? GetOrNull(types->Find(className)) : nullptr;
}

NativeTypeDescriptor* ScriptManager::FindValueType(const Symbol& className) const
{
    return GetOrNull(m_valueTypes.Find(className));
}

NativeTypeDescriptor& ScriptManager::GetDefaultObjectDescriptor() const
{
    return *m_defaultObjectDescriptor;
}

NativeTypeDescriptor& ScriptManager::GetDefaultValueDescriptor() const
{
    return *m_defaultValueDescriptor;
}

ScriptPackage* ScriptManager::FindPackage(const Symbol& name) const
{
    return GetOrNull(m_packages.Find(name));
}

RefPtr<ScriptPackage> ScriptManager::GetPackage(const Symbol& name) const
{
    return FindPackage(name);
}

ScriptClass* ScriptManager::FindClass(const Symbol& className, const Symbol& packageName) const
{
    const ScriptPackage* package = FindPackage(packageName);
    return package ? package->FindClass(className) : nullptr;
}

ScriptObject* ScriptManager::CreateObject(const Symbol& className, const Symbol& packageName) const
{
    ScriptClass* scriptClass = FindClass(className, packageName);
    return scriptClass ? scriptClass->CreateObject() : nullptr;
}

}  // namespace qelScript
