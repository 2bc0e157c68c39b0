#pragma once

#include "tests/support/files/BundleWriter.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/scene/NavSetWriter.h"

#include <deque>

namespace support {

/// Writes a region's database (".rdb"). It goes into the region's bundle behind the scripts, and
/// the bundle also carries the cell groups and the creature classes that it names.
///
///     RegionWriter vault("vault");
///     vault.Package("vault").CellGroup("vault");
///     vault.Actor("guard", "gatekeeper", {100, 0, 0}).rotation.z = kPi;
///     vault.AddTo(bundle);
///     files.AddDiscFile(vault.GetBundlePath(), bundle.GetBytes());
class RegionWriter {
public:
    using Name = const std::string&;

    /// The name is in lower case.
    explicit RegionWriter(std::string name) : m_name(std::move(name)) {}

    /// The region's script is the class "regionscript" of the last package. Persistent data are
    /// written into the first.
    RegionWriter& Package(Name name, std::vector<std::string> classes = {});
    RegionWriter& CellGroup(Name name);
    RegionWriter& NavSet(NavSetWriter set);
    /// The reader makes up a name for an actor without one.
    ActorRecordWriter& Actor(Name className, Name name = {}, const Vec4& position = {});

    const std::string& GetName() const { return m_name; }
    /// Where the game looks for the bundle when it is not in the archive.
    std::string GetBundlePath() const;
    ChunkWriter GetPayload() const;
    void AddTo(BundleWriter& bundle) const;

private:
    struct PackageEntry {
        std::string name;
        std::vector<std::string> classes;
    };

    void WritePackages(ChunkWriter& out) const;
    void WriteActors(ChunkWriter& out) const;

    std::string m_name;
    std::vector<PackageEntry> m_packages;
    std::vector<std::string> m_cellGroups;
    std::vector<NavSetWriter> m_navSets;
    std::deque<ActorRecordWriter> m_actors;
};

}  // namespace support
