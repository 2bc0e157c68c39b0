#pragma once

#include "tests/support/files/BundleWriter.h"
#include "tests/support/script/AsmClass.h"

namespace support {

/// Writes compiled scripts: packages, and groups of classes. It works out offsets, slots, state
/// tables, stack depths, fixups and imports, and ends the program over a mistake.
///
///     ScriptAssembler scripts;
///     AsmClass& door = scripts.Package("vault").Class("door");
///     door.Member("knocks", kInt);
///     door.Event("onknock").Increment("knocks").GoTo("open");
///     door.State("open").Body().Sleep(2.0).Set("knocks", 0);
///     scripts.AddTo(bundle);
///
/// Names are the lower-case keys. Within a group, classes may refer to each other freely, but a
/// base or a value class comes before its users; beyond it they refer only to earlier groups.
class ScriptAssembler {
public:
    using Name = const std::string&;

    /// Takes the classes for which no package was named.
    static constexpr const char* kDefaultPackage = "test";

    ScriptAssembler() = default;
    ScriptAssembler(const ScriptAssembler&) = delete;
    ScriptAssembler& operator=(const ScriptAssembler&) = delete;

    /// The classes that follow form a new group of this package.
    ScriptAssembler& Package(Name name);
    /// The classes that follow form a new group of the same package.
    ScriptAssembler& Group();
    ScriptAssembler& PersistentId(uint32_t id);
    /// The package imports those whose classes it uses in any case.
    ScriptAssembler& Import(Name package);

    AsmClass& Class(Name name, Name base = {});
    /// The size and alignment are those of its descriptor.
    AsmClass& ValueClass(Name name, uint32_t size, uint32_t alignment);

    struct Resource {
        ChunkTag tag;
        std::string name;  ///< Of the package, or of the group's first class.
        std::string package;
        ChunkWriter payload;
    };

    /// In an order in which they load: the packages, then the groups.
    std::vector<Resource> Assemble() const;
    /// Adds them all, or only those of one package.
    void AddTo(BundleWriter& bundle, Name package = {}) const;
    /// A block for `PersistentData` with the initial values of the package's persistent members.
    Bytes WritePersistentData(Name package = kDefaultPackage) const;

    /// One of this package if there is one, else one of any package, else null.
    const AsmClass* FindClass(Name name, Name package = {}) const;
    const AsmClass& GetClass(Name name, Name package = {}) const;
    const std::deque<AsmClass>& GetClasses() const { return m_classes; }
    std::vector<const AsmClass*> GetClassesOf(Name package) const;

private:
    struct PackageInfo {
        std::string name;
        uint32_t persistentId = 0;
        std::vector<std::string> imports;
    };

    PackageInfo& GetCurrentPackage();
    /// Adds the package's record behind those of its imports, unless it is there.
    void AddPackageRecord(Name name, const std::vector<PackageInfo>& packages,
                          std::vector<Resource>& records) const;

    std::deque<AsmClass> m_classes;
    std::vector<PackageInfo> m_packages;
    std::string m_package = kDefaultPackage;
    int m_group = 0;
};

}  // namespace support
