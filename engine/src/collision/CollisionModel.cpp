/*
 * Makes collision models, each a chain of parts that own their successor, and answers questions
 * about them. A part comes either from a stream or from primitives, and both ways end in
 * FinishPart, which needs the mesh, the spheres and the mesh's kinds to be set. Lookups such as
 * FindSphere start at the part they are called on and follow the chain forwards, so they should be
 * called on the first part to cover the whole model.
 */
#include "collision/CollisionModel.h"

#include "anim/AnimationInst.h"
#include "files/resource/ResourceInput.h"

namespace qelScene {
namespace {

// A centre of three floats, then radius, kinds and id: 12 + 4 + 4 + 4 = 24.
constexpr uint32_t kStoredSphereSize = 24;
constexpr uint32_t kSmallestStoredPart = 72;
constexpr uint32_t kSpheresWorthBounding = 4;

CollisionSphere ReadSphere(ResourceInput& input)
{
    CollisionSphere sphere;
    input.ReadVector3(sphere.centre);
    sphere.radius = input.ReadFloat();
    sphere.kinds = input.ReadU32();
    sphere.id = input.ReadU32();
    return sphere;
}

}  // namespace

/// Part by part, as a long chain would overflow the stack.
CollisionModel::~CollisionModel()
{
    while (m_next) {
        // The successor's own link is taken out before the successor is deleted, so each part dies
        // with an empty chain and no destructor calls recurse.
        m_next = std::move(m_next->m_next);
    }
}

std::unique_ptr<CollisionModel> CollisionModel::CreatePart(const CollisionModelContext& context)
{
    std::unique_ptr<CollisionModel> part(new (AllocKind::CModelMain) CollisionModel);
    const CollisionPropertiesFactory& factory = CollisionPropertiesFactory::Get();
    // Without attributes the part keeps its initial properties.
    if (context.attributes) {
        part->m_properties = factory.MakeModelProperties(*context.attributes);
    }
    // Surfaces keep the order of the context, as faces refer to them by index.
    for (const KeywordTable& surface : context.surfaces) {
        part->m_surfaces.PushBack(factory.MakeSurfaceProperties(surface));
    }
    return part;
}

std::unique_ptr<CollisionModel> ReadCollisionModels(ResourceInput& input,
                                                    const CollisionModelContext& context)
{
    std::unique_ptr<CollisionModel> first;
    // Points at the empty slot for the next part, first `first` and then the last part's m_next,
    // so parts keep the stream's order without a search for the end.
    std::unique_ptr<CollisionModel>* link = &first;
    for (uint32_t left = input.ReadCount(kSmallestStoredPart); left > 0 && !input.HasFailed();
         --left) {
        *link = CollisionModel::CreatePart(context);
        (*link)->ReadPart(input);
        link = &(*link)->m_next;
    }
    // A failure part-way drops the parts already read. A count of zero gives null too.
    return input.HasFailed() ? nullptr : std::move(first);
}

void CollisionModel::ReadPart(ResourceInput& input)
{
    m_mesh.ReadFaces(input);

    const bool hasBoundingSphere = input.ReadU8() != 0;
    // The sphere's bytes are in the stream even when the flag is off, so they are read either way
    // and then dropped.
    if (const CollisionSphere sphere = ReadSphere(input); hasBoundingSphere) {
        m_boundingSphere = sphere;
    }
    m_spheres.Resize(input.ReadCount(kStoredSphereSize));
    std::ranges::generate(m_spheres, [&input] { return ReadSphere(input); });

    m_mesh.ReadTree(input);
    m_binding.bone = input.ReadU16();
    // Takes four bytes but keeps the low 16 bits: 0x00010002 becomes 2.
    m_binding.animated = static_cast<int16_t>(input.ReadU32());
    m_primary = input.ReadU8() != 0;
    m_meshKinds = input.ReadU32();
    m_kinds = input.ReadU32();
    m_defaultFlags = input.ReadU32();
    m_defaultMask = input.ReadU32();
    FinishPart();
}

std::unique_ptr<CollisionModel> CollisionModel::Build(
    std::span<const Vec4> vertices, std::span<const CollisionPrimitive> primitives,
    std::span<const CollisionPartDescription> parts, const CollisionModelContext& context)
{
    std::unique_ptr<CollisionModel> first;
    std::unique_ptr<CollisionModel>* link = &first;
    bool hasPrimary = false;
    const auto addPart = [&](PartBinding binding,
                             std::span<const CollisionPrimitive> partPrimitives) {
        CollisionModel& part = *(*link = CreatePart(context));
        link = &part.m_next;
        part.m_binding = binding;
        part.BuildPart(vertices, partPrimitives);
        // BuildPart has to run first, as it fills in m_kinds. The first solid part wins: of an
        // attack part and two solid ones, the second part is primary.
        part.m_primary = !hasPrimary && (part.m_kinds & GeometryKind::kSolid);
        hasPrimary |= part.m_primary;
    };

    // Without descriptions all primitives go into one part, even when there are none; BuildEmpty
    // relies on that to get a model and not null.
    if (parts.empty()) {
        addPart({}, primitives);
    }
    for (const CollisionPartDescription& part : parts) {
        if (part.primitiveCount > 0) {
            // Each part is given the whole vertex list, because its faces index into that list.
            addPart(part.binding, primitives.subspan(part.firstPrimitive, part.primitiveCount));
        }
    }
    return first;
}

std::unique_ptr<CollisionModel>
CollisionModel::BuildFromSpheres(std::span<const CollisionSphere> spheres)
{
    Array<CollisionPrimitive> primitives(AllocKind::CollTemp);
    for (const CollisionSphere& sphere : spheres) {
        primitives.PushBack(sphere);
    }
    return Build({}, primitives);
}

std::unique_ptr<CollisionModel> CollisionModel::BuildEmpty(uint32_t kinds)
{
    std::unique_ptr<CollisionModel> model = Build({}, {});
    // Replaces the kinds after the build, which finds no geometry to take them from.
    model->m_kinds = kinds;
    return model;
}

void CollisionModel::BuildPart(std::span<const Vec4> vertices,
                               std::span<const CollisionPrimitive> primitives)
{
    Array<CollisionFace> faces(AllocKind::CollTemp);
    for (const CollisionPrimitive& primitive : primitives) {
        if (const auto* sphere = std::get_if<CollisionSphere>(&primitive)) {
            // Kinds and id keep their low 8 bits here, so id 0x105 is stored as 5, whereas
            // ReadSphere keeps all 32.
            m_spheres.PushBack({AsPoint(sphere->centre), sphere->radius, uint8_t(sphere->kinds),
                                uint8_t(sphere->id)});
            m_kinds |= m_spheres.Back().kinds;
        } else {
            faces.PushBack(*std::get_if<CollisionFace>(&primitive));
        }
    }
    // The spheres have to be in place by now: their bounds go into the root's box, from which
    // FinishPart takes the part's bounds.
    m_mesh.Build(vertices, faces, GetSphereBounds());
    if (m_spheres.GetCount() >= kSpheresWorthBounding) {
        FitBoundingSphere();
    }

    const CollisionDefaults defaults = CollisionDefaults::From(GetProperties());
    m_meshKinds = defaults.meshKinds;
    // Asks the mesh and not the list given to it, as the mesh may have dropped every face for lack
    // of area.
    m_kinds |= m_mesh.GetFaces().empty() ? 0 : m_meshKinds;
    m_defaultFlags = defaults.flags;
    m_defaultMask = defaults.mask;
    FinishPart();
}

void CollisionModel::FinishPart()
{
    // Runs after m_meshKinds is known; folding a solid mesh would turn its exposed edges into
    // front-only ones.
    if (!(m_meshKinds & GeometryKind::kSolid)) {
        m_mesh.FoldEdgeClasses();
    }
    if (const CollisionTreeNode* root = m_mesh.GetRoot()) {
        m_bounds = root->GetBox();
    } else if (!m_spheres.IsEmpty()) {
        // Reached by parts read without a tree, as a built mesh has a root even when empty.
        m_bounds = GetSphereBounds();
    }
    // The tree's boxes stop at the end of the 16-bit range, but float vertices do not.
    const CollisionVertexStore& vertices = m_mesh.GetVertices();
    for (uint32_t i = 0; !vertices.IsQuantised() && i < vertices.GetCount(); ++i) {
        m_bounds.AddPoint(vertices[i]);
    }
}

Box3 CollisionModel::GetSphereBounds() const
{
    // Stays the empty box when there are no spheres.
    Box3 bounds = Box3::Empty();
    for (const CollisionSphere& sphere : m_spheres) {
        bounds.AddPoint(sphere.centre - g_vecOne * sphere.radius);
        bounds.AddPoint(sphere.centre + g_vecOne * sphere.radius);
    }
    return bounds;
}

/// Shrinks the sphere around the spheres' box by bisection, to within a unit or two.
void CollisionModel::FitBoundingSphere()
{
    const Box3 box = GetSphereBounds();
    CollisionSphere bound = {box.GetCentre(), Saturate(Distance(box.min, box.max)) / 2,
                             /*kinds=*/0};
    float reach = 0.0f;
    for (const CollisionSphere& sphere : m_spheres) {
        // The bound carries each kind found among its spheres. It covers the spheres only, not the
        // mesh.
        bound.kinds |= sphere.kinds;
        // The smallest radius that holds all spheres from this centre.
        reach = std::max(reach, Distance(bound.centre, sphere.centre) + sphere.radius);
    }
    for (float step = bound.radius / 2; step > 1.0f; step /= 2) {
        // A step is taken only if the rest still covers the reach. With radius 16 and reach 9,
        // step 8 is refused, 4 gives 12, 2 gives 10, and the loop ends there.
        if (bound.radius - step >= reach) {
            bound.radius -= step;
        }
    }
    m_boundingSphere = bound;
}

const CollisionModel& CollisionModel::GetPrimaryPart() const
{
    // Falls back to the part it is called on when none is marked. The loop does not stop at a
    // match, so the last marked part counts if a stream marks several.
    const CollisionModel* primary = this;
    for (const CollisionModel* part = this; part; part = part->GetNext()) {
        primary = part->m_primary ? part : primary;
    }
    return *primary;
}

Box3 CollisionModel::GetWorldBounds(const Mat44& matrix) const
{
    Box3 bounds = {matrix.GetTranslation(), matrix.GetTranslation()};
    for (int axis = 0; axis < 3; ++axis) {
        // Each local axis adds its extent on its own, which gives the same box as transforming
        // eight corners. If local x maps to world y and runs from -1 to 3, the box gains -1 and 3
        // in y. Taking the smaller and larger of both products keeps mirrored axes right.
        const Vec4 low = matrix[axis] * m_bounds.min[axis];
        const Vec4 high = matrix[axis] * m_bounds.max[axis];
        bounds.min += Min(low, high);
        bounds.max += Max(low, high);
    }
    return bounds;
}

const CollisionProperties* CollisionModel::GetSurfaceProperties(uint32_t surface) const
{
    // A face without a surface has kNoSurface, 1023, and gets null as long as there are no more
    // than 1023 surfaces.
    return surface < m_surfaces.GetCount() ? m_surfaces[surface].get() : nullptr;
}

CollisionModel::FoundSphere CollisionModel::FindSphere(uint32_t id) const
{
    for (const CollisionModel* part = this; part; part = part->GetNext()) {
        // If an id occurs twice, the earlier part wins, and within a part the earlier sphere. The
        // result points into the part and lives no longer than it.
        const auto found = std::ranges::find(part->m_spheres, id, &CollisionSphere::id);
        if (found != part->m_spheres.end()) {
            return {part, found};
        }
    }
    return {};
}

const CollisionSphere* CollisionModel::FindPart(uint32_t id, AnimationInst* animation,
                                                const Mat44& world, Vec4& centre) const
{
    const auto [part, sphere] = FindSphere(id);
    if (!sphere) {
        // `centre` is left untouched.
        return nullptr;
    }
    const PartBinding binding = part->GetBinding();
    const bool posed = animation && binding.animated;
    // A posed part takes its place from the bone's matrix alone and `world` is ignored; without an
    // animation, or with a binding that is not animated, `world` is used.
    centre = MatrixTransformPoint(
        posed ? animation->GetBoneMatrix(animation->FindBone(binding.bone)) : world,
        sphere->centre);
    return sphere;
}

CFace CollisionModel::GetWorldTriangle(const CollisionFace& face, const Mat44& matrix,
                                       CollisionOwner* owner) const
{
    Triangle triangle = m_mesh.GetTriangle(face);
    // Has to come before the corners are transformed in place: taken afterwards, the normal would
    // be turned by the matrix twice.
    const Vec4 normal = MatrixTransformDirection(matrix, triangle.ComputeNormal());
    MatrixTransformPoints(matrix, triangle.corners, triangle.corners.data());
    // The result keeps the face's address, so the face has to outlive it, and it has to be from
    // this part, whose vertices its corners index.
    return {triangle, normal, &face, owner};
}

}  // namespace qelScene
