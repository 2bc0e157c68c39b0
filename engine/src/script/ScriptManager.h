#pragma once

#include "core/containers/Map.h"
#include "core/object/RefPtr.h"
#include "core/object/Singleton.h"
#include "script/SortedSymbolMap.h"

#include <memory>

namespace qelResource {
class ResourceLoader;
}

namespace qelScript {

class NativeTypeDescriptor;
class ScriptClass;
class ScriptObject;
class ScriptPackage;

/// The way to the compiled scripts: it owns their two loaders and the native types, and knows the
/// loaded packages. It needs the `StreamManager`. All names are lower-case keys. `Destroy` drops
/// the global reference: release the packages and collect the garbage first.
class ScriptManager final : public RefCounted,
                            public Singleton<ScriptManager, AllocKind::QelScript> {
public:
    /// It means nothing to the runtime.
    void SetFlag(int flag) { m_flag = flag; }
    int GetFlag() const { return m_flag; }

    /// Replaces any descriptor of the same package and class. Register before loading the class.
    void RegisterNativeType(RefPtr<NativeTypeDescriptor> descriptor);
    NativeTypeDescriptor* FindNativeType(const Symbol& packageName, const Symbol& className) const;
    /// In whatever package.
    NativeTypeDescriptor* FindValueType(const Symbol& className) const;
    /// For the classes that have neither a descriptor nor a base.
    NativeTypeDescriptor& GetDefaultObjectDescriptor() const;
    NativeTypeDescriptor& GetDefaultValueDescriptor() const;

    /// Null when it is not loaded; neither starts a load.
    ScriptPackage* FindPackage(const Symbol& name) const;
    RefPtr<ScriptPackage> GetPackage(const Symbol& name) const;

    ScriptClass* FindClass(const Symbol& className, const Symbol& packageName) const;
    /// An object that is not started yet. Null for a class that is missing, unlinked or a value.
    ScriptObject* CreateObject(const Symbol& className, const Symbol& packageName) const;

private:
    friend Singleton;
    friend class ScriptPackage;

    using DescriptorMap = SortedSymbolMap<RefPtr<NativeTypeDescriptor>>;

    ScriptManager();
    ~ScriptManager() override;

    void OnLastRelease() override;

    int m_flag = 1;
    std::unique_ptr<ResourceLoader> m_groupLoader;
    std::unique_ptr<ResourceLoader> m_packageLoader;
    SortedSymbolMap<Ptr32<ScriptPackage>> m_packages;
    Map<Symbol, DescriptorMap> m_nativeTypes;  ///< By package.
    DescriptorMap m_valueTypes;
    RefPtr<NativeTypeDescriptor> m_defaultObjectDescriptor;
    RefPtr<NativeTypeDescriptor> m_defaultValueDescriptor;
};

}  // namespace qelScript
