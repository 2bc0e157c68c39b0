/*
 * Collects packages and classes in the order they are declared and turns them into resources on
 * request. Package and Group move a cursor that gives each new class its package and group number.
 * Assemble writes the groups first, since only their class tables show which packages are really
 * used, and then the package records with the completed imports, although the records come first
 * in the result. Assembling leaves the declarations unchanged, so it can be repeated.
 */
#include "tests/support/script/ScriptAssembler.h"

#include "script/PersistentData.h"
#include "script/loading/ScriptPackageLoader.h"
#include "tests/support/script/GroupWriter.h"

#include <map>

namespace support {

ScriptAssembler& ScriptAssembler::Package(Name name)
{
    m_package = name;
    // Registers the package even if no class or import follows, so that it still gets a record.
    GetCurrentPackage();
    // A new package always starts a new group, so the classes of one group share a package.
    // Assemble relies on this when it takes the package from the first class.
    return Group();
}

ScriptAssembler& ScriptAssembler::Group()
{
    ++m_group;
    return *this;
}

ScriptAssembler& ScriptAssembler::PersistentId(uint32_t id)
{
    GetCurrentPackage().persistentId = id;
    return *this;
}

ScriptAssembler& ScriptAssembler::Import(Name package)
{
    AddOnce(GetCurrentPackage().imports, package);
    return *this;
}

ScriptAssembler::PackageInfo& ScriptAssembler::GetCurrentPackage()
{
    const auto found = std::ranges::find(m_packages, m_package, &PackageInfo::name);
    // The entry is created on first use, which is why the default package exists only once
    // something is put in it.
    return found != m_packages.end() ? *found : m_packages.emplace_back(PackageInfo{m_package});
}

AsmClass& ScriptAssembler::Class(Name name, Name base)
{
    // Callers keep the returned reference while they declare more classes, which a deque allows
    // when it grows at the end. The class also holds `this`, so the assembler must stay where it
    // is.
    return m_classes.emplace_back(AsmClass{this, name, base, GetCurrentPackage().name, m_group});
}

AsmClass& ScriptAssembler::ValueClass(Name name, uint32_t size, uint32_t alignment)
{
    AsmClass& valueClass = Class(name);
    valueClass.valueSize = size;
    valueClass.valueAlignment = alignment;
    return valueClass;
}

const AsmClass* ScriptAssembler::FindClass(Name name, Name package) const
{
    const auto own = std::ranges::find_if(m_classes, [&](const AsmClass& candidate) {
        return candidate.name == name && candidate.package == package;
    });
    // The second search ignores the package and takes a class by name alone.
    return own != m_classes.end() ? &*own : FindNamed(m_classes, name);
}

const AsmClass& ScriptAssembler::GetClass(Name name, Name package) const
{
    const AsmClass* found = FindClass(name, package);
    if (!found) {
        FailAssembly("there is no class " + name);
    }
    return *found;
}

std::vector<const AsmClass*> ScriptAssembler::GetClassesOf(Name package) const
{
    std::vector<const AsmClass*> classes;
    for (const AsmClass& scriptClass : m_classes) {
        if (scriptClass.package == package) {
            classes.push_back(&scriptClass);
        }
    }
    return classes;
}

std::vector<ScriptAssembler::Resource> ScriptAssembler::Assemble() const
{
    // The map sorts by group number, which is declaration order, so a group follows the earlier
    // ones it may refer to. A group without classes does not appear.
    std::map<int, std::vector<const AsmClass*>> groups;
    for (const AsmClass& scriptClass : m_classes) {
        groups[scriptClass.group].push_back(&scriptClass);
    }

    // A copy, because the imports found below belong to this run only.
    std::vector<PackageInfo> packages = m_packages;
    std::vector<Resource> groupResources;
    for (const auto& [number, classes] : groups) {
        const GroupWriter writer(classes);
        const AsmClass& first = *classes.front();
        groupResources.push_back({"bscripts", first.name, first.package, writer.GetPayload()});
        // The search cannot fail: Class registers the package before it creates a class in it.
        auto& imports = std::ranges::find(packages, first.package, &PackageInfo::name)->imports;
        for (const AsmClass* used : writer.GetClassTable()) {
            if (used && used->package != first.package) {
                AddOnce(imports, used->package);
            }
        }
    }

    std::vector<Resource> resources;
    for (const PackageInfo& package : packages) {
        AddPackageRecord(package.name, packages, resources);
    }
    resources.insert(resources.end(), groupResources.begin(), groupResources.end());
    return resources;
}

void ScriptAssembler::AddPackageRecord(Name name, const std::vector<PackageInfo>& packages,
                                       std::vector<Resource>& records) const
{
    const PackageInfo* package = FindNamed(packages, name);
    // A record that is already present may be finished or still waiting for its imports; returning
    // in both cases is what stops a cycle. A name that was never declared gets no record.
    if (!package || FindNamed(records, name)) {
        return;
    }
    // It waits at the end of the list, so that packages which import each other end the descent.
    const size_t position = records.size();
    records.push_back({"bpackage", name, name});
    for (const std::string& import : package->imports) {
        AddPackageRecord(import, packages, records);
    }
    // Moves the waiting record behind the imports added since: A, B, C with A at `position`
    // becomes B, C, A. That makes it the last one, which the next line depends on.
    std::rotate(records.begin() + position, records.begin() + position + 1, records.end());

    ChunkWriter& out = records.back().payload;
    out.U16(ScriptPackageLoader::kVersion).U32(package->persistentId).U16(package->imports.size());
    for (const std::string& import : package->imports) {
        out.Name(import);
    }
    const auto classes = GetClassesOf(name);
    out.U16(classes.size());
    for (const AsmClass* scriptClass : classes) {
        out.Name(scriptClass->name);
    }
}

void ScriptAssembler::AddTo(BundleWriter& bundle, Name package) const
{
    // The resources are a temporary of this loop, so their payloads can be moved out.
    for (Resource& resource : Assemble()) {
        if (package.empty() || resource.package == package) {
            bundle.Add(resource.tag, resource.name, std::move(resource.payload));
        }
    }
}

Bytes ScriptAssembler::WritePersistentData(Name package) const
{
    const auto classes = GetClassesOf(package);
    std::map<ScriptTypeKind, std::vector<PersistentData::Entry>> entries;
    for (uint32_t classIndex = 0; classIndex < classes.size(); ++classIndex) {
        // The lineage takes in inherited members, so a persistent member of a base gets an entry
        // for each class of the package that derives from it.
        const auto lineage = GetLineage(*classes[classIndex]);
        for (uint32_t depth = 0; depth < lineage.size(); ++depth) {
            const auto members = LayOutMembers(*lineage[depth]).variables;
            for (uint32_t index = 0; index < members.size(); ++index) {
                if (const AsmVariable& member = members[index]; member.persistent) {
                    // Enumerations are stored among the ints, as the block has no separate section
                    // for them.
                    const bool isEnum = member.type.kind == ScriptTypeKind::Enum;
                    entries[isEnum ? kInt : member.type.kind].push_back(
                        {{classIndex, false, depth, index}, GetBits(member.initial, member.type)});
                }
            }
        }
    }

    const PackageInfo* info = FindNamed(m_packages, package);
    ChunkWriter out;
    out.U32(info ? info->persistentId : 0).U32(classes.size());
    // The counts come in the order in which the sections follow: bool, int, float. Indexing the
    // map creates an empty list for a kind without entries, which writes 0.
    out.U32(entries[kBool].size()).U32(entries[kInt].size()).U32(entries[kFloat].size());
    // A bool travels inside its key, so only the key is written, while an int or float entry is
    // written whole with its value. The loop works on copies, as it changes the key.
    for (auto [key, value] : entries[kBool]) {
        key.boolValue = value != 0;
        out.Raw(&key, sizeof(key));
    }
    for (const ScriptTypeKind kind : {kInt, kFloat}) {
        for (const PersistentData::Entry& entry : entries[kind]) {
            out.Raw(&entry, sizeof(entry));
        }
    }
    return out.GetBytes();
}

}  // namespace support
