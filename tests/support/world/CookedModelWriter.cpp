/*
 * Turns a ModelSpec into a chunked byte stream, and render data alone into a terrain model.
 * ModelSpec::Write nests each part that is present inside one outer chunk and passes collision on
 * to WriteCollision. Payload does the same into a writer of its own.
 */
#include "tests/support/world/CookedModelWriter.h"

#include "tests/support/files/MemoryInput.h"
#include "world/models/CookedModel.h"

namespace support {
namespace {

KeywordTable ToTable(const Keywords& keywords)
{
    // The table is loaded from the very bytes that the keywords write.
    ChunkWriter out;
    keywords.Write(out);
    MemoryInput input(out);
    KeywordTable table;
    table.LoadBinary(input);
    return table;
}

// Needs the shape to be set. Keywords go out as bytes and also to Build as tables, in one order,
// so a surface index means the same in both.
void WriteCollision(ChunkWriter& out, const ModelSpec& model)
{
    const KeywordTable attributes = ToTable(model.attributes);
    std::vector<KeywordTable> surfaces;
    model.attributes.Write(out);
    out.U32(model.surfaces.size());
    for (const Keywords& surface : model.surfaces) {
        surface.Write(out);
        surfaces.push_back(ToTable(surface));
    }
    WriteCollisionModels(out, *model.collision->Build({&attributes, surfaces}));
}

}  // namespace

void ModelSpec::Write(ChunkWriter& out) const
{
    out.U32(CookedModel::kMagic).BeginChunk("model");
    if (!joints.empty()) {
        WriteJoints(out.BeginChunk("modlskel"), joints);
        out.EndChunk();
    }
    if (collision) {
        WriteCollision(out.BeginChunk("collmodc"), *this);
        out.EndChunk();
    }
    if (render) {
        render->Write(out.BeginChunk("rendmesh"));
        out.EndChunk();
    }
    out.EndChunk();
}

ChunkWriter ModelSpec::Payload() const
{
    ChunkWriter out;
    Write(out);
    return out;
}

ChunkWriter WriteTerrainModel(const std::string& group, uint16_t index, const ModelWriter& render)
{
    ChunkWriter out;
    render.Write(out.Name(group).U16(index));
    return out;
}

}  // namespace support
