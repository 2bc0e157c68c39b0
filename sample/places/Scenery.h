#pragma once

#include "sample/art/Shapes.h"
#include "sample/art/Textures.h"
#include "sample/places/Plan.h"
#include "tests/support/world/CellGroupWriter.h"

namespace sample {

/// Furnishes a room. It gathers meshes, which lie in the world, into one model with a part for each
/// texture and finish, and bakes the light of the group into them.
class Scenery {
public:
    enum class Finish {
        Lit,
        /// Lit, seen from both sides, and left out where the texture is transparent.
        CutOut,
        /// As bright as it is painted.
        Luminous,
        /// The same, and beyond the reach of fog.
        Sky,
        /// Added to what lies behind it.
        Haze,
        /// Blended over what lies behind it.
        Veil,
    };

    Scenery(CellGroupWriter& group, const Room& room, const RoomStyle& style);

    CellSpec& GetCell() const { return m_cell; }

    /// An empty texture is plain white.
    void Add(const std::string& texture, const Mesh& mesh, Finish finish = Finish::Lit);
    /// Solid to the world, as `shape` says; `attributes` are its collision model's keywords, such
    /// as the surface that the heroes feel.
    void AddSolid(const std::string& texture, const Mesh& mesh, const CollisionShape& shape,
                  const Keywords& attributes = {});
    /// Its texture runs along v, by `speed` repeats a second.
    void AddFlowing(const std::string& texture, const Mesh& mesh, Finish finish, float speed);
    /// It fades all the way out to `range`.
    void AddLight(const Vec4& position, const Colour& colour, float range);
    /// A soft glow that always faces the camera.
    void AddHalo(const Vec4& position, const Colour& colour, float radius);
    /// Darkens the ground around the foot of something.
    void AddShade(const Vec4& position, float radius);

    /// Hands it all to the group. Lights that come later do not reach it.
    CellSpec& Build();

private:
    ModelPart MakePart(const std::string& texture, const Mesh& mesh, Finish finish) const;
    int32_t AddInstance(const std::vector<ModelPart>& parts, uint32_t flags = 0,
                        const Vec4& position = {});

    CellGroupWriter& m_group;
    CellSpec& m_cell;
    std::map<std::pair<Finish, std::string>, Mesh> m_meshes;
};

}  // namespace sample
