/*
 * Checks where and when a model attachment appears by rendering the scene and sampling single
 * pixels. The fixture supplies one small box model; the tests wrap models in attachments, then
 * show, move, detach or release them. Attachments can hang from pivots and from one another, so
 * one lit pixel proves a whole chain of transforms.
 */
#include "scene/attachment/ModelAttachment.h"

#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"
#include "world/cells/Placement.h"

namespace qelScene {
namespace {

using namespace support;

class ModelAttachments : public testing::Test {
protected:
    /// Where a unit is a pixel.
    static constexpr Vec4 kInView{0, 0, -RenderFixture::kPixelDistance};

    static ModelWriter MakeCube(ModelType type = ModelType::Rigid)
    {
        return ModelWriter(type, ModelFlag::kUnlit).Add({Mesh::Box({-9, -9, -9}, {9, 9, 9})});
    }

    static RefPtr<ModelAttachment> Attach(Model& model)
    {
        return MakeRef<ModelAttachment>(AllocKind::Model, &model);
    }

    static bool IsDrawnAt(int x, int y)
    {
        // Pixel (256, 224) stands for x = y = 0 and rows count downwards, so (-30, 50) samples
        // column 226, row 174.
        return SceneFixture::Render().At(256 + x, 224 - y).red > 0;
    }

    // Members are destroyed in reverse order, so the leak check outlasts the scene and its models.
    LeakCheck leaks;
    SceneFixture scene;
    Model& cube = scene.AddModel("panel", {MakeCube()});
};

TEST_F(ModelAttachments, IsDrawnWhileShownWhereverItsAncestorsPutIt)
{
    MatrixPivot frame(kInView, {0, 0, kHalfPi});
    const RefPtr<ModelAttachment> hinge = Attach(cube);
    RefPtr<ModelAttachment> panel = Attach(cube);
    frame.AttachListener(*hinge);
    hinge->AttachListener(*panel);
    hinge->SetPosition({50, 0, 0});
    panel->SetPosition({0, 30, 0});
    // The quarter turn takes the hinge's (50, 0) to (0, 50) and the panel's (0, 30) to (-30, 0),
    // which add up to (-30, 50).
    EXPECT_FALSE(IsDrawnAt(-30, 50));

    panel->Show(true);
    EXPECT_TRUE(IsDrawnAt(-30, 50));
    EXPECT_FALSE(IsDrawnAt(0, 50)) << "the hinge is still hidden";
    frame.SetRotation({});
    EXPECT_TRUE(IsDrawnAt(50, 30));

    hinge->DetachListener(*panel);
    EXPECT_TRUE(Near(panel->GetDrawable().GetTransform()->GetTranslation(), {0, 30, 0}));
    panel->SetPosition(kInView);
    panel->Show(false);
    EXPECT_FALSE(IsDrawnAt(0, 0));

    panel->Show(true);
    panel = nullptr;
    EXPECT_FALSE(IsDrawnAt(0, 0));
}

TEST_F(ModelAttachments, KeepsOnlyARigidModel)
{
    const auto skinned = Attach(scene.AddModel("skinned", {MakeCube(ModelType::Skinned)}));
    skinned->Show(true);
    // The skinned model is refused, yet the attachment still counts as visible; only its drawable
    // stays out of the list.
    EXPECT_EQ(skinned->GetModel(), nullptr);
    EXPECT_TRUE(skinned->IsVisible());
    EXPECT_FALSE(skinned->GetDrawable().IsInList());
}

TEST_F(ModelAttachments, FollowsRenderDataThatComeAndGo)
{
    struct Placed final : Placement {
        Placed(Model& model) : Placement(MatrixTranslation(kInView), {}, 0, {&model}) {}
    };
    const auto listening = ModelAttachment::CreateForPlacedModel(Placed(cube));
    const auto other = Attach(cube);
    other->SetPosition(kInView + kAxisX * 50);
    listening->Show(true);
    other->Show(true);
    EXPECT_TRUE(IsDrawnAt(0, 0) && IsDrawnAt(50, 0));

    cube.ReleaseRenderData();
    EXPECT_FALSE(IsDrawnAt(0, 0) || IsDrawnAt(50, 0));

    ChunkWriter out;
    MakeCube().Write(out);
    MemoryInput input(out);
    CookedRenderData cooked;
    cooked.ReadSize(input);
    cooked.ReadBlock(input);
    cooked.ReadTextureNames(input, 1);
    // Neither attachment is touched again: new render data on the model must be enough to bring
    // both back.
    cube.SetRenderModel(cooked.Build());
    EXPECT_TRUE(IsDrawnAt(0, 0) && IsDrawnAt(50, 0));
}

}  // namespace
}  // namespace qelScene
