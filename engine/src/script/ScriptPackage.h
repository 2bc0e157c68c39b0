#pragma once

#include "core/object/RefPtr.h"
#include "script/SortedSymbolMap.h"

namespace qelScript {

class ScriptClass;

/// A namespace of script classes, known to the `ScriptManager` for as long as it lives. Its groups
/// and the packages that import it keep it alive; it does not keep its classes.
class ScriptPackage final : public RefCounted {
public:
    static constexpr uint32_t kMaxImports = 8;
    /// A search looks into no more packages than this.
    static constexpr uint32_t kMaxSearchedPackages = 16;

    /// The value is null for a class that is declared but not loaded.
    using ClassMap = SortedSymbolMap<Ptr32<ScriptClass>>;

    /// Null when there is a package of that name already.
    static RefPtr<ScriptPackage> Create(const Symbol& name);
    ~ScriptPackage() override;

    const Symbol& GetName() const { return m_name; }
    /// Saved `PersistentData` must carry the same id.
    uint32_t GetPersistentId() const { return m_persistentId; }
    void SetPersistentId(uint32_t id) { m_persistentId = id; }

    /// Null leaves an empty entry. False when all entries are taken.
    bool AddImport(ScriptPackage* package);

    const ClassMap& GetClasses() const { return m_classes; }
    /// Replaces the whole map.
    void DeclareClasses(Array<ClassMap::Entry> classes);
    void AddClass(ScriptClass& scriptClass);
    /// The name stays declared.
    void RemoveClass(const ScriptClass& scriptClass);
    /// Searches the package, then its imports breadth first. The first that declares the name
    /// answers, with null if the class is not loaded.
    ScriptClass* FindClass(const Symbol& name) const;

private:
    explicit ScriptPackage(const Symbol& name);

    Symbol m_name;
    ClassMap m_classes{AllocKind::ScriptType};
    RefPtr<ScriptPackage> m_imports[kMaxImports];
    uint32_t m_importCount = 0;
    uint32_t m_persistentId = 0;
};

}  // namespace qelScript
