/*
 * Gathers packages, cell groups, navigation sets and actors in call order, and turns them into
 * nested chunks only when the payload is asked for. GetPayload leaves the writer unchanged, so it
 * can be called again after more has been added. AddTo puts that payload into a bundle under the
 * region's name.
 */
#include "tests/support/regions/RegionWriter.h"

#include "regions/RegionLoader.h"

namespace support {

RegionWriter& RegionWriter::Package(Name name, std::vector<std::string> classes)
{
    m_packages.push_back({name, std::move(classes)});
    return *this;
}

RegionWriter& RegionWriter::CellGroup(Name name)
{
    m_cellGroups.push_back(name);
    return *this;
}

RegionWriter& RegionWriter::NavSet(NavSetWriter set)
{
    m_navSets.push_back(std::move(set));
    return *this;
}

ActorRecordWriter& RegionWriter::Actor(Name className, Name name, const Vec4& position)
{
    // The caller goes on filling in the record through this reference. A deque keeps it valid when
    // more actors are added, where a vector could move its elements.
    return m_actors.emplace_back(
        ActorRecordWriter{.name = name, .className = className, .position = position});
}

std::string RegionWriter::GetBundlePath() const
{
    return "levels/" + m_name + "/" + m_name + ".bg2";
}

ChunkWriter RegionWriter::GetPayload() const
{
    // The file has a symbol table of its own, for the region's name and those of the groups.
    ChunkWriter ownSymbols;
    // The names of the region and its groups must all be in this table before it is written below.
    // The later AddSymbol calls for the groups count on getting the same numbers again.
    const uint16_t name = ownSymbols.AddSymbol(m_name);
    for (Name group : m_cellGroups) {
        ownSymbols.AddSymbol(group);
    }

    ChunkWriter out;
    out.BeginChunk("qelfile").SymbolTableChunk(ownSymbols.GetSymbols());
    out.BeginChunk("region").U16(name).U16(0);
    WritePackages(out);
    out.BeginChunk("cellgrup").U16(m_cellGroups.size());
    for (Name group : m_cellGroups) {
        out.U16(ownSymbols.AddSymbol(group));
    }
    out.EndChunk();
    WriteActors(out);
    WriteNavSets(out.BeginChunk("navpnts"), m_navSets).EndChunk();
    return out.EndChunk().EndChunk();
}

void RegionWriter::AddTo(BundleWriter& bundle) const
{
    bundle.Add(RegionLoader::kTag, m_name, GetPayload());
}

void RegionWriter::WritePackages(ChunkWriter& out) const
{
    for (const auto& [name, classes] : m_packages) {
        out.BeginChunk("packages").Name(name).U16(classes.size());
        for (Name className : classes) {
            out.Name(className);
        }
        out.EndChunk();
    }
}

void RegionWriter::WriteActors(ChunkWriter& out) const
{
    out.BeginChunk("entities").U16(0).U16(m_actors.size());
    for (const ActorRecordWriter& actor : m_actors) {
        actor.Write(out);
    }
    out.EndChunk();
}

}  // namespace support
