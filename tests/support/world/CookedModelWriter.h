#pragma once

#include "tests/support/anim/SkeletonWriter.h"
#include "tests/support/collision/CollisionWriter.h"
#include "tests/support/files/KeywordWriter.h"
#include "tests/support/render/ModelWriter.h"

namespace support {

/// A cooked model, of which every part may be left out.
///
///     bundle.Add("model", "crate", ModelSpec{.render = looks, .collision = shape}.Payload());
struct ModelSpec {
    void Write(ChunkWriter& out) const;
    /// A "model" resource.
    ChunkWriter Payload() const;

    std::optional<ModelWriter> render;
    std::vector<JointSpec> joints;
    std::optional<CollisionShape> collision;
    /// Of the collision model as a whole, and of its surfaces by their index.
    Keywords attributes;
    std::vector<Keywords> surfaces;
};

/// A "terrmodl" resource: the render data of the model at that index of a cell group.
ChunkWriter WriteTerrainModel(const std::string& group, uint16_t index, const ModelWriter& render);

}  // namespace support
