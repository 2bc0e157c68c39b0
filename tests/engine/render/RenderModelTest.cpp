/*
 * Builds model blocks in memory, loads them through the device and checks what they draw, what
 * they report and which of them are refused. WriteHeader and WriteTriangle spell out a small block
 * by hand, Load copies it to render memory and makes the model, and RenderModelAtCentre draws it.
 * The damage tests change bytes at fixed offsets of that block, so its layout and those offsets
 * have to change together.
 */
#include "platform/kernel/Console.h"
#include "render/RenderMemory.h"
#include "tests/engine/render/RenderTest.h"
#include "tests/support/files/Damage.h"

namespace qelRender {
namespace {

using support::Bytes;
using support::ChunkWriter;

class RenderModelTest : public RenderTest {
protected:
    // A refused block gives a null pointer. A model loaded with a shared one may draw packets out
    // of that model's block, so the tests keep the owner alive for as long as the sharer.
    static std::unique_ptr<RenderModel> Load(const Bytes& bytes,
                                             const RenderModel* shared = nullptr)
    {
        return std::unique_ptr<RenderModel>(
            Device().CreateRenderModel(CopyToRenderMemory(bytes), {}, shared));
    }

    static Image RenderModelAtCentre(const RenderModel& model)
    {
        const RenderObjectPtr object(Device().CreateRenderObject(&model));
        // The object lives until Render has returned, so its data is there while the frame is
        // drawn.
        return Render([&] { object->Draw(Place()); });
    }

    /// The header of an unlit rigid model of one part and one texture, in units of a half.
    static ChunkWriter WriteHeader()
    {
        ChunkWriter out;
        out.U8(1).U8(0).U8(1).U8(0).U16(0).U16(1).U32(0x100).Float(7).Floats({1, 2, 3, 90});
        out.Floats({-50, -50, 0, 1, 50, 50, 0, 1}).Floats({0.5f, 0.5f, 0.5f, 0});
        return out;
    }

    /// A green triangle. Its packet starts at offset 112, and refers to a batch at 144.
    static Bytes WriteTriangle()
    {
        ChunkWriter out = WriteHeader();
        out.U16(0).U16(0).Float(0).U32(0);               // The part.
        out.U32(0x8000'8000).U16(0).U8(1).U8(0).U32(0);  // Its material, and the texture slot.
        out.Align(16);
        // The ref tag counts 6 quadwords, the 24 words from the batch at 144 to the end. A cycle
        // of 3 and 1 makes the vertex UNPACKs write one quadword in three, so positions from 1,
        // texture coordinates from 2 and colours from 3 interleave into vertices. Positions are
        // integers in halves: 100 means 50, for a base and a height of 100 pixels.
        const uint32_t words[] = {
            0x3000'0006, 144,         0x0100'0103, 0x6c01'8000,  // ref; STCYCL 3, 1; UNPACK V4-32
            0x6000'0000, 0,           0,           0,            // ret
            0x8003,      0x303e'4000, 0x412,       1,            // Three vertices, one-sided.
            0x6803'8001, -100u,       -100u,       0,           100,
            -100u,       0,           0,           100,         0,  // Positions.
            0x6503'8002, 0,           0,           0,               // Texture coordinates.
            0x6e03'c003, 0x7f7f'7e7e, 0x7f7f'7e7e, 0x7f7e'7e7e,     // Colours.
            0x1400'0000, 0,                                         // MSCAL 0
        };
        return out.Raw(words, sizeof words).GetBytes();
    }
};

TEST_F(RenderModelTest, DrawsABlockSpelledOutInWords)
{
    const auto model = Load(WriteTriangle());
    ASSERT_TRUE(model);
    EXPECT_NEAR(RenderModelAtCentre(*model).Count(kGreen, 8), 100 * 100 / 2, 100);

    Vec4 centre;
    float radius = 0;
    EXPECT_TRUE(model->GetBounds(centre, radius));
    EXPECT_EQ(WithW(centre, radius), (Vec4{1, 2, 3, 90}));
    EXPECT_EQ(model->GetModelValue(), 7);
    EXPECT_EQ(model->GetRenderFlags(), 0u);
    EXPECT_EQ(model->GetBoneCount(), 0);
    // Load hands over no textures, so the slot falls back to the default one.
    EXPECT_EQ(model->GetTexture(0), Device().GetDefaultTexture());
}

TEST_F(RenderModelTest, CountTheirBlocksAndFixedSizesAsTheirMemory)
{
    // Copied here rather than through Load, because the test needs the block itself to ask for its
    // size.
    const std::span<std::byte> block = CopyToRenderMemory(WriteTriangle());
    const uint32_t blockSize = RenderBlockSize(block.data());
    const std::unique_ptr<RenderModel> model(Device().CreateRenderModel(block, {}, nullptr));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetMemoryUsage(), blockSize + 16);
}

TEST_F(RenderModelTest, SharesAnotherModelsPacket)
{
    const auto owner = Load(WriteTriangle());
    const auto share = [&](uint32_t offset) {
        // The part's offset counts from the start of the owner's block. At 112 it finds the
        // triangle's packet; at 144 it would land in the middle of the batch data, which must be
        // refused.
        return Load(WriteHeader().U16(0x400).U16(0).Float(0).U32(offset).GetBytes(), owner.get());
    };
    const auto model = share(112);
    ASSERT_TRUE(model);
    EXPECT_THAT(At(RenderModelAtCentre(*model), 0, 0), IsColour(kGreen));

    const host::ConsoleCapture console;
    EXPECT_FALSE(share(144));
}

TEST_F(RenderModelTest, AnUnknownTypeDrawsNothing)
{
    Bytes bytes = WriteTriangle();
    // The first byte is the model's type. The block still loads, but its object leaves the picture
    // black.
    bytes[0] = 0;
    const auto model = Load(bytes);
    ASSERT_TRUE(model);
    EXPECT_EQ(RenderModelAtCentre(*model).Count(kBlack), kScreenWidth * kScreenHeight);
}

TEST_F(RenderModelTest, RefusesWhatCouldLeadTheHardwareAstray)
{
    // Offsets count from the start of the block, where the part and material end at 104 and the
    // words start at 112. Thus 115 is the top byte of the ref tag, 117 turns its address of 144
    // into 400, 123 is the top byte of the STCYCL and 131 that of the ret tag. 162 is the count in
    // the positions' UNPACK, raised from 3 to 9.
    const struct {
        const char* damage;
        size_t offset;
        uint8_t value;
    } cases[] = {{"a next tag", 115, 0x20},
                 {"a reference beyond the block", 117, 1},
                 {"no ret", 131, 0x10},
                 {"an interrupt", 123, 0x81},
                 {"a DIRECT", 123, 0x50},
                 {"data beyond its transfer", 162, 9},
                 {"a texture beyond the slots", 96, 1},
                 {"frames beyond the slots", 98, 2}};
    for (const auto& [damage, offset, value] : cases) {
        Bytes bytes = WriteTriangle();
        bytes[offset] = value;
        const host::ConsoleCapture console;
        EXPECT_FALSE(Load(bytes)) << damage;
        EXPECT_TRUE(
            console.Contains("RenderModel::RenderModel() : Error while remapping pointers"));
    }
}

TEST_F(RenderModelTest, SurvivesDamagedBlocks)
{
    SceneParams params = WorldScene();
    params.mode = SceneMode::Keep;
    // A view of a twentieth of the screen each way keeps the many frames of this test cheap.
    params.w = params.h = 0.05f;
    const auto loadAndDraw = [&](const Bytes& bytes) {
        const auto model = Load(bytes);
        // A refused block passes null here and skips the drawing. Otherwise the frame is finished
        // before the object and then the model are destroyed, in reverse order of declaration.
        if (const RenderObjectPtr object{Device().CreateRenderObject(model.get())}) {
            Device().BeginFrame();
            Device().DrawScene(params);
            object->Draw(Place());
            ShowAndForgetFrame();
        }
        return model != nullptr;
    };
    for (const ModelType type : {ModelType::Rigid, ModelType::Skinned}) {
        support::ExpectSurvivesDamage(ModelWriter(type).Add({.mesh = MakeSheet(50)}).Write(),
                                      loadAndDraw);
    }

    // Calls into nowhere were counted, but the device goes on.
    host::ResetGraphicsPath();
    EXPECT_THAT(At(RenderModelAtCentre(*Load(WriteTriangle())), 0, 0), IsColour(kGreen));
}

}  // namespace
}  // namespace qelRender
