/*
 * Builds collision models from small shapes and checks what the build derives from them: edge
 * classes, default flags, chained parts, bounding spheres, vertex storage and the box tree over
 * the faces. Two tests go through the stored form instead, one reading a record from bytes and one
 * feeding damaged copies of a written model to the reader and then to a running simulation. The
 * last checks the pairing of boxes on its own. Where a test needs the collision system, the
 * fixture is declared before the bodies, so that it outlives them.
 */
#include "collision/ClosestPairSet.h"
#include "collision/CollisionQueries.h"
#include "tests/support/collision/StageBody.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/MemoryInput.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qelScene {
namespace {

using namespace support;
using Flag = CollisionFlag;

KeywordTable MakeKeywords(const std::vector<const char*>& keys)
{
    KeywordTable table;
    for (const char* key : keys) {
        table.SetFlag(Symbol(key), 1);
    }
    return table;
}

// An edge that two faces share counts once for each of them, so a pair of faces has six edges
// here, not five.
int CountEdges(const CollisionModel& model, uint16_t edgeClass)
{
    int count = 0;
    for (const CollisionFace& face : model.GetMesh().GetFaces()) {
        for (int edge = 0; edge < 3; ++edge) {
            count += face.GetEdgeClass(edge) == edgeClass;
        }
    }
    return count;
}

TEST(CollisionModel, ExposesOpenAndConvexEdgesOnly)
{
    // Two faces over a shared edge on the y axis; the second one's far corner sets the fold.
    const auto fold = [](float height, const CollisionModelContext& context = {}) {
        // In whole units the 0.3 and 9.6 become 0 and 10, so both faces have the edge from (0, 0,
        // 0) to (0, 10, 0) in spite of the gap. The last triangle's 0.2 becomes 0, which puts its
        // corners on one line and leaves it no area.
        return CollisionShape()
            .AddTriangle({-10, 0, 0}, {0, 0, 0}, {0, 10, 0})
            .AddTriangle({0.3f, 0, 0}, {10, 0, height}, {0, 9.6f, 0})
            .AddTriangle({0, 0, 0}, {5, 0, 0.2f}, {9, 0, 0})
            .Build(context);
    };
    EXPECT_EQ(fold(0)->GetMesh().GetFaces().size(), 2u) << "the sliver is dropped";
    EXPECT_EQ(CountEdges(*fold(0), CollisionFace::kExposed), 4);
    // A far corner at 5 makes a valley, whose shared edge stays hidden as on flat ground: 6 - 2 =
    // 4. At -5 it is a ridge, and the shared edge is exposed on both faces.
    EXPECT_EQ(CountEdges(*fold(5), CollisionFace::kExposed), 4);
    EXPECT_EQ(CountEdges(*fold(-5), CollisionFace::kExposed), 6);

    const KeywordTable pit = MakeKeywords({"FallToDeath"});
    // The keyword changes the class of the edges, not the choice of them: the same six are now
    // front-only.
    EXPECT_EQ(CountEdges(*fold(-5, {&pit}), CollisionFace::kFrontOnly), 6);
}

TEST(CollisionModel, TakesItsDefaultsFromItsKeywords)
{
    // One row for each combination, since keywords act on each other: GetHitGeom has a part in the
    // kinds 6 of one row, but beside NoCollisionModel the kinds stay 1 and the flags are 0. No two
    // rows expect the same flags, so the hexadecimal number in a failure tells which row it was.
    const struct {
        std::vector<const char*> keys;
        uint32_t flags, mask, kinds;
    } cases[] = {
        {{}, 0x14802c, 0x20, 1},
        {{"NoDraw", "TransparentToLineOfSight"}, 0x100034, 0x20, 1},
        {{"Water", "NoCameraCollide", "TransparentToLight"}, 0x8048, 0, 1},
        {{"ShadowcastOnly", "NoDraw"}, 0x40004, 0, 1},
        {{"Tar", "PlanningBarrier"}, 0x14920c, 0, 1},
        {{"EnemyBarrier", "NoDraw"}, 0x80000, 0x80000, 1},
        {{"NoCollide", "SignalObject", "GetHitGeom", "AttackGeom"}, 0x548000, 0, 6},
        {{"NoCollisionModel", "NoDraw", "GetHitGeom"}, 0, 0, 1},
    };
    for (const auto& [keys, flags, mask, kinds] : cases) {
        const KeywordTable table = MakeKeywords(keys);
        const auto model = CollisionShape().AddFloor({0, 0, 0}, {9, 9, 0}).Build({&table});
        EXPECT_EQ(std::tuple(model->GetDefaultFlags(), model->GetDefaultMask(), model->GetKinds()),
                  std::tuple(flags, mask, kinds))
            << std::hex << flags;
    }
}

TEST(CollisionModel, ChainsPartsAndBoundsManySpheres)
{
    std::vector<CollisionPrimitive> primitives = {
        CollisionSphere{{0, 0, 0}, 1, GeometryKind::kGetHit, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        primitives.push_back(CollisionSphere{{100.0f * i, 50.0f * (i % 2), 0}, 10, 1, 0x102 + i});
    }
    // After the binding come the first primitive and the number of them. The middle part has none
    // and gets no model, so the chain has two links: the lone sphere, then the four.
    const CollisionPartDescription parts[] = {{{3, 1}, 0, 1}, {{4, 1}, 1, 0}, {{5, 1}, 1, 4}};
    const auto model = CollisionModel::Build({}, primitives, parts);

    const CollisionModel& second = *model->GetNext();
    EXPECT_EQ(second.GetNext(), nullptr);
    EXPECT_EQ(&model->GetPrimaryPart(), &second);
    // The search starts at the head but goes on along the chain, and 3 finds the sphere numbered
    // 0x103.
    EXPECT_EQ(model->FindSphere(3).sphere, &second.GetSpheres()[1]);
    EXPECT_EQ(model->FindSphere(9).sphere, nullptr);
    EXPECT_FALSE(model->GetBoundingSphere());

    // The centres span (0, 0) to (300, 50), so the tightest sphere sits at (150, 25) and must
    // reach about 152.1 to the outermost centres, plus their radius of 10. The bound may be up to
    // 3 looser than that, but never smaller, or queries would miss the outer spheres.
    const float reach = std::hypot(150.0f, 25.0f) + 10;
    EXPECT_GE(second.GetBoundingSphere()->radius, reach);
    EXPECT_LT(second.GetBoundingSphere()->radius, reach + 3);
}

TEST(CollisionModel, IsSolidBeyondTheQuantisedRange)
{
    const auto floorTo = [](float x) {
        return CollisionShape().AddFloor({x - 100, 0, 0}, {x, 100, 0});
    };
    // To the nearest whole number 32767.4 is 32767, the largest signed 16-bit value, while 32767.6
    // is 32768 and no longer fits. Such a mesh keeps its vertices unquantised and must still stop
    // the ray below.
    EXPECT_TRUE(floorTo(32767.4f).Build()->GetMesh().GetVertices().IsQuantised());
    EXPECT_FALSE(floorTo(32767.6f).Build()->GetMesh().GetVertices().IsQuantised());

    const CollisionFixture collision;
    const StageBody far(floorTo(50000), CollideableMode::Static);
    Vec4 end = {49950, 50, -5, 1};
    EXPECT_TRUE(CollisionRayCast({49950, 50, 5, 1}, end, nullptr, nullptr, Flag::kSolid,
                                 ProbeMode::kSolid));
}

TEST(CollisionMesh, FindsTheFacesOfTheWholeUnitBoxesThatMeetTheQuery)
{
    // Grown by 0.01 and rounded outwards, the roots' boxes run from -21 to -9 and from -1 to 11 in
    // x and y, and from -1 to 1 in z.
    const auto below = CollisionShape().AddTriangle({-20, -20, 0}, {-10, -20, 0}, {-10, -10, 0});
    const auto above = CollisionShape().AddTriangle({0, 0, 0}, {10, 0, 0}, {10, 10, 0});
    // The boxes decide, not the faces: -9.5 to -9.2 meets a box although the face ends at -10. The
    // query itself isn't rounded, or -21.001 would become -21 and meet. The rows with 40000 go
    // past the 16-bit range, where a number that wrapped round would land on the wrong side.
    const struct {
        const CollisionShape& shape;
        float low, high;
        bool meets;
    } cases[] = {
        {below, -30, -21, true},        {below, -30, -21.001f, false},
        {below, -9, 0, true},           {below, -8.999f, 0, false},
        {below, -9.5f, -9.2f, true},    {below, -21.5f, -21.2f, false},
        {above, 11, 20, true},          {above, 11.5f, 20, false},
        {above, 10.5f, 10.7f, true},    {above, -5, -1.5f, false},
        {above, -40000, -30000, false}, {above, 20000, 40000, false},
        {above, -40000, 40000, true},
    };
    for (const auto& [shape, low, high, meets] : cases) {
        const auto model = shape.Build();
        // Taking y from a corner of the face keeps the query inside the box in y and z, so that x
        // alone settles the result.
        const float y = model->GetMesh().GetTriangle(model->GetMesh().GetFaces()[0]).corners[1].y;
        const Box3 query = {{low, y, 0, 1}, {high, y, 0, 1}};
        EXPECT_EQ(model->GetMesh().AnyFaceNear(query, [](const CollisionFace&) { return true; }),
                  meets)
            << low << " to " << high;
    }

    // At the end of the 16-bit range a side is open.
    const auto far = CollisionShape().AddFloor({32700, 0, 0}, {32767, 10, 0}).Build();
    const Box3 beyond = {{50000, 5, 0, 1}, {60000, 5, 0, 1}};
    // Grown and rounded outwards, the box would have to end at 32768, which 16 bits can't hold. A
    // query far away then gets faces it doesn't need, which costs time but misses nothing.
    EXPECT_TRUE(far->GetMesh().AnyFaceNear(beyond, [](const CollisionFace&) { return true; }));
}

TEST(CollisionMesh, VisitsTheLeavesInTheOrderOfTheirFaces)
{
    // Leaves lay out their faces first subtree first, so a walk in tree order meets them in turn.
    CollisionShape shape;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            shape.AddFloor({i * 10.0f, j * 10.0f, 0}, {i * 10.0f + 10, j * 10.0f + 10, 0});
        }
    }
    const auto model = shape.Build();
    const CollisionMesh& mesh = model->GetMesh();
    // With more than three nodes there is a split below the root, without which the order of
    // subtrees would hardly be tested.
    ASSERT_GT(mesh.GetNodes().size(), 3u);

    const auto walk = [&mesh](const Box3& query, size_t stopAfter) {
        std::vector<size_t> visited;
        mesh.AnyFaceNear(query, [&](const CollisionFace& face) {
            visited.push_back(&face - mesh.GetFaces().data());
            // Returning true ends the walk. The list is never empty here, so a `stopAfter` of 0
            // lets the walk run to its end.
            return visited.size() == stopAfter;
        });
        return visited;
    };
    const Box3 everything = {{-5, -5, -1, 1}, {65, 65, 1, 1}};
    std::vector<size_t> inOrder(mesh.GetFaces().size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(walk(everything, 0), inOrder);
    // Exactly five visits show that a stop ends the whole walk, not just the leaf it happens in.
    EXPECT_EQ(walk(everything, 5), std::vector<size_t>(inOrder.begin(), inOrder.begin() + 5));

    // A corner of the floor reaches one branch only, but every face of its leaves.
    const std::vector<size_t> corner = walk({{1, 1, 0, 1}, {2, 2, 0, 1}}, 0);
    ASSERT_FALSE(corner.empty());
    EXPECT_LT(corner.size(), inOrder.size() / 2);
    EXPECT_TRUE(std::ranges::is_sorted(corner));
}

TEST(CollisionModel, ReadsACookedPart)
{
    MemoryInput input(Bytes{
        1,    0,    0,    0,                                       // parts
        1,    0,    0,    0,    1,    0,    0,  0, 18,   0, 0, 0,  // quantised vertices
        0,    0,    0,    0,    0,    0,    9,  0, 0,    0, 0, 0,
        0,    0,    9,    0,                        //
        0xfe, 0xff, 0,    0,                        //
        1,    0,    0,    0,    8,    0,    0,  0,  // one face
        0,    0,    0x01, 0x24, 1,    0,    2,  0,  // surface 1, classes 1 2 0
        0,    0,    0,    0,    0,    0,    0,  0, 0,    0, 0, 0,
        0,    0,    0,    0,                                       // no bounding sphere
        0,    0,    0,    0,    0,    0,    0,  0, 0,    0, 0, 0,  //
        0,    0,    0,    0,    1,    0,    0,  0,                 // no spheres, one node
        0,    0,    0,    0,    0xfe, 0xff, 10, 0, 10,   0, 1, 0,  // its box
        0,    0,    0,    0,    0,    0,    0,  0, 1,    0, 1, 0,
        0,    0,    0,    0,                                       // a leaf with that face
        0,    0,    7,    0,    0xff, 0xff, 0,  0, 1,    0, 0, 0,  // root, bone, animated, primary
        1,    0,    0,    0,    1,    0,    0,  0, 0x28, 0, 0, 0,
        0x20, 0,    0,    0,  // kinds, flags, mask
    });
    const KeywordTable surfaces[] = {{}, MakeKeywords({"Ice"})};
    const auto model = ReadCollisionModels(input, {nullptr, surfaces});
    ASSERT_TRUE(model);
    // The reader must take the record to its last byte, as whatever follows in a stream would
    // otherwise be read from the wrong place.
    EXPECT_EQ(input.GetRemaining(), 0u);

    const CollisionFace& face = model->GetMesh().GetFaces()[0];
    EXPECT_EQ(model->GetMesh().GetTriangle(face).corners[2], (Vec4{0, 9, -2, 1}));
    EXPECT_EQ(std::tuple(face.GetEdgeClass(0), face.GetEdgeClass(1), face.GetEdgeClass(2)),
              std::tuple(1, 2, 0));
    EXPECT_TRUE(model->GetSurfaceProperties(face.surface)->Has("Ice"_sym));
    EXPECT_EQ(model->GetBinding().bone, 7);
    EXPECT_EQ(model->GetBinding().animated, -1);
    EXPECT_EQ(model->GetDefaultFlags(), 0x28u);
}

TEST(CollisionModel, SurvivesDamage)
{
    CollisionShape shape;
    for (float x = 0; x < 60; x += 10) {
        // Floors and spheres together put both a mesh and a list of spheres into the record, so
        // damage can strike either.
        shape.AddFloor({x, 0, 0}, {x + 10, 10, 0}).AddSphere({{x, 0, 20}, 3});
    }
    ChunkWriter out;
    WriteCollisionModels(out, *shape.Build());

    const CollisionFixture collision;
    StageBody ball({5, 5, 10}, 2);
    ball.motion.velocity = {30, 0, -20};
    ExpectSurvivesDamage(out, [&](ResourceInput& input) {
        const auto model = ReadCollisionModels(input, {});
        StageBody owner({}, 1);
        // The body comes with collideables of its own, which make way for those of the model just
        // read. The model is declared before the owner and so outlives it.
        DestroyCollideables(&owner);
        CreateCollideables(&owner, model.get(), CollideableMode::Static, kEmptySymbol);
        SuspendCollision(&ball);
        ResumeCollision(&ball);
        collision.Step();
        DestroyCollideables(&owner);
        // Tells whether the reader accepted the input. The steps above run either way, so they
        // must cope with a null model as well as with one read from damaged data.
        return model != nullptr;
    });
}

TEST(ClosestPairSet, JoinsTheNearestBoxesFirst)
{
    const auto boxAt = [](float x) { return BoxTree(new BoxTreeNode{{{x, 0, 0}, {x + 1, 1, 1}}}); };
    ClosestPairSet set(4);
    for (const float x : {0.0f, 100.0f, 10.0f, 103.0f}) {
        set.Insert(boxAt(x));
    }
    // The pair is given by order of insertion: 100 came second and 103 fourth, and they are nearer
    // to each other than 0 and 10.
    EXPECT_EQ(set.FindClosestPair(), std::pair(1u, 3u));

    const BoxTree root = set.MergeAll();
    EXPECT_EQ(set.Count(), 0u);
    // The boxes at 100 and 103 join first, then those at 0 and 10, and the root holds both pairs.
    // The first pair therefore ends at 10 + 1 = 11 and the second begins at 100.
    EXPECT_EQ(root->first->box.max.x, 11);
    EXPECT_EQ(root->second->box.min.x, 100);
}

}  // namespace
}  // namespace qelScene
