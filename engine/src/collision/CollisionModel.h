#pragma once

#include "collision/CollisionFlags.h"
#include "collision/CollisionMesh.h"
#include "collision/CollisionProperties.h"
#include "core/math/Mat44.h"

#include <optional>
#include <variant>

namespace qelAnim {
class AnimationInst;
}

namespace qelScene {

class CollisionModel;
class CollisionOwner;

struct CollisionSphere {
    Vec4 centre = kOrigin;
    float radius = 0.0f;
    uint32_t kinds = GeometryKind::kSolid;
    uint32_t id = 0;
};

/// A face in world space.
struct CFace : Triangle {
    bool IsSameFace(const CFace& other) const { return face == other.face && owner == other.owner; }

    Vec4 normal;
    const CollisionFace* face = nullptr;
    CollisionOwner* owner = nullptr;
};

/// Which bone a part of a model belongs to.
struct PartBinding {
    uint16_t bone = 0;
    /// Not 0 when the part follows the bone's animation.
    int16_t animated = 0;
};

/// The keywords that go with a model.
struct CollisionModelContext {
    const KeywordTable* attributes = nullptr;
    /// By surface index.
    std::span<const KeywordTable> surfaces;
};

/// A triangle of the given vertices, or a sphere, of whose kinds and id only a byte each is kept.
using CollisionPrimitive = std::variant<CollisionFace, CollisionSphere>;

struct CollisionPartDescription {
    PartBinding binding;
    uint32_t firstPrimitive = 0;
    uint32_t primitiveCount = 0;
};

/// One part of a collision shape, with a mesh, spheres or both. The first part owns the rest of the
/// chain, and a model must outlive the bodies made from it.
class CollisionModel {
public:
    struct FoundSphere {
        const CollisionModel* part = nullptr;
        const CollisionSphere* sphere = nullptr;
    };

    /// Without a part table everything is one part. Null when no part of the table has a primitive.
    static std::unique_ptr<CollisionModel>
    Build(std::span<const Vec4> vertices, std::span<const CollisionPrimitive> primitives,
          std::span<const CollisionPartDescription> parts = {},
          const CollisionModelContext& context = {});
    static std::unique_ptr<CollisionModel>
    BuildFromSpheres(std::span<const CollisionSphere> spheres);
    /// No geometry, but counted as these kinds.
    static std::unique_ptr<CollisionModel> BuildEmpty(uint32_t kinds);

    ~CollisionModel();

    const CollisionModel* GetNext() const { return m_next.get(); }
    /// The last part that is marked primary, else this one.
    const CollisionModel& GetPrimaryPart() const;
    bool IsPrimary() const { return m_primary; }
    PartBinding GetBinding() const { return m_binding; }

    const CollisionMesh& GetMesh() const { return m_mesh; }
    std::span<const CollisionSphere> GetSpheres() const { return m_spheres; }
    /// Around all the spheres, if there are enough to make it worth while.
    const std::optional<CollisionSphere>& GetBoundingSphere() const { return m_boundingSphere; }
    /// The box around the part, once it is placed by the matrix.
    Box3 GetWorldBounds(const Mat44& matrix) const;

    uint32_t GetMeshKinds() const { return m_meshKinds; }
    /// Of the spheres and the mesh together.
    uint32_t GetKinds() const { return m_kinds; }
    uint32_t GetDefaultFlags() const { return m_defaultFlags; }
    uint32_t GetDefaultMask() const { return m_defaultMask; }

    /// Null when there are none.
    const CollisionModelProperties* GetProperties() const { return m_properties.get(); }
    const CollisionProperties* GetSurfaceProperties(uint32_t surface) const;

    /// The first sphere with the id, in this part or a later one.
    FoundSphere FindSphere(uint32_t id) const;
    /// That sphere, or null, and its centre in the world: by its bone if the part is animated and
    /// there is an animation, else by `world`.
    const CollisionSphere* FindPart(uint32_t id, AnimationInst* animation, const Mat44& world,
                                    Vec4& centre) const;

    CFace GetWorldTriangle(const CollisionFace& face, const Mat44& matrix,
                           CollisionOwner* owner) const;

private:
    friend std::unique_ptr<CollisionModel> ReadCollisionModels(ResourceInput&,
                                                               const CollisionModelContext&);

    CollisionModel() = default;

    static std::unique_ptr<CollisionModel> CreatePart(const CollisionModelContext& context);
    void BuildPart(std::span<const Vec4> vertices, std::span<const CollisionPrimitive> primitives);
    void ReadPart(ResourceInput& input);
    void FinishPart();
    Box3 GetSphereBounds() const;
    void FitBoundingSphere();

    CollisionMesh m_mesh;
    Array<CollisionSphere> m_spheres{AllocKind::CModelMisc};
    std::optional<CollisionSphere> m_boundingSphere;
    Box3 m_bounds;
    std::unique_ptr<CollisionModel> m_next;
    PartBinding m_binding;
    bool m_primary = false;
    uint32_t m_meshKinds = 0;
    uint32_t m_kinds = 0;
    uint32_t m_defaultFlags = 0;
    uint32_t m_defaultMask = 0;
    Array<std::unique_ptr<CollisionProperties>> m_surfaces{AllocKind::CModelAttr};
    std::unique_ptr<CollisionModelProperties> m_properties;
};

/// Null for a chain without parts, and, with the input failed, for damaged data.
std::unique_ptr<CollisionModel> ReadCollisionModels(ResourceInput& input,
                                                    const CollisionModelContext& context);

}  // namespace qelScene
