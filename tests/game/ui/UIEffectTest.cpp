#include "effects/ParticleEmitter.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/effects/GameEffectInst.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "game/ui/widgets/UIEffectScript.h"
#include "tests/support/effects/EffectFixture.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using support::RenderFixture;

/// Effect parts over the game's effect modules, with a green beam 120 units long, 20 wide.
class UIEffectTest : public testing::Test {
protected:
    UIEffectTest()
    {
        ParticleManager::Get().SetModuleRegistry(
            OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));
        const support::Rgba white{255, 255, 255, 255};
        scene.Load("texture", "ray",
                   support::WritePixmap(support::TextureWriter(support::Image(8, 8, white))));
        m_beam =
            effects.AddEffect("beam", support::Keywords()
                                          .Int("effect.MaxParticles", 1000)
                                          .Bool("effect.BeamEmitter", true)
                                          .Floats("effect.BeamEmitter.TBeamEndPoint", {120, 0, 0})
                                          .Floats("effect.BeamEmitter.TBeamEmitDist", {30, 30})
                                          .Bool("effect.BeamEmitter.TBeamRel", true)
                                          .Bool("effect.BeamDraw", true)
                                          .Name("effect.BeamDraw.TBeamSprite", "ray")
                                          .Floats("effect.BeamDraw.TBeamWidth", {10, 10})
                                          .Floats("effect.BeamDraw.TBeamColor", {0, 1, 0, 1})
                                          .Int("effect.BeamDraw.TBeamBlend", 0));
        scene.scripts.Class("sparkle", "uieffectscript");
        scene.scripts.Load();
    }
    ~UIEffectTest() override
    {
        // The scripts' effects must go before the effect system.
        scene.scripts.Unload();
        EffectManager::Get().Update(0);
    }

    /// At (x, y) and depth zsort, with the beam's effect.
    UIEffectScript& NewPart(float x, float y, int zsort, float scale)
    {
        auto& part = static_cast<UIEffectScript&>(scene.scripts.Start("sparkle"));
        UIPartScript::s_x(part) = x;
        UIPartScript::s_y(part) = y;
        UIPartScript::s_zsort(part) = zsort;
        UIEffectScript::s_scale(part) = scale;
        UIEffectScript::s_effect(part) =
            EffectRef(RefPtr(new (AllocKind::EffectInst) EffectHandle(m_beam)));
        return part;
    }

    static EffectHandle& HandleOf(UIEffectScript& part)
    {
        return *UIEffectScript::s_effect(part).GetHandle();
    }

    support::SceneFixture scene{{GetGameNativeTypes()}};
    support::EffectFixture effects;
    EffectType* m_beam = nullptr;
};

TEST_F(UIEffectTest, APartPlacesItsEffectAtItsPlaceDividedByItsScaleAndTurnsIt)
{
    ASSERT_NE(m_beam, nullptr);
    UIEffectScript& part = NewPart(1, 0, 4, 2);
    UIEffectScript::s_xRot(part) = 90;
    part.BuildPrim();
    HandleOf(part).Start(0);
    const Mat44& place = HandleOf(part).GetInstance()->GetTransform();
    EXPECT_FLOAT_EQ(place.GetTranslation().x, 0.25f);
    EXPECT_FLOAT_EQ(place.GetTranslation().y, 0.25f);
    EXPECT_FLOAT_EQ(place.GetTranslation().z, -2);
    // A quarter turn about x takes the y axis to z.
    EXPECT_NEAR(place[1].z, 1, 1e-6f);

    // A running instance follows the part's next build at once.
    UIPartScript::s_x(part) = 0.5f;
    part.BuildPrim();
    EXPECT_FLOAT_EQ(HandleOf(part).GetInstance()->GetTransform().GetTranslation().x, 0);
}

TEST_F(UIEffectTest, ItDrawsItsRunningEffectWhileItIsVisible)
{
    ASSERT_NE(m_beam, nullptr);
    // A beam faces the main view's camera: here it stands where the interface is seen from.
    support::SceneFixture::PlaceCamera(kOrigin);
    // The centre of the screen, one pixel to a unit: the beam runs from the centre to the right.
    UIEffectScript& part = NewPart(0.5f, 0.5f, 1, 1 / RenderFixture::kPixelDistance);
    const auto isLit = [&](const support::Image& picture) {
        return picture.At(256 + 60, 224).green > 100;
    };
    EXPECT_FALSE(isLit(RenderFixture::Render([&] { part.DrawPrim(); }))) << "not started";

    part.BuildPrim();
    HandleOf(part).Start(0);
    HandleOf(part).GetInstance()->GetEmitter().Simulate(0.1f);
    EXPECT_TRUE(isLit(RenderFixture::Render([&] { part.DrawPrim(); })));
    part.SetFlag(UIPartScript::kVisible, false);
    EXPECT_FALSE(isLit(RenderFixture::Render([&] { part.DrawPrim(); })));
}

}  // namespace
}  // namespace game
