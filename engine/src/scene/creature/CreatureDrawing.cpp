/*
 * Lights and draws a creature, and keeps its render objects out of shadows and material animation
 * once they are no longer its own. Drawing goes from the behavior to the script to the creature
 * itself, and the first to return true ends it. The creature's own draw sets the lighting, draws
 * the model, and then adds the texture blend, ribbons and shadow. A listener on the model
 * withdraws the render objects when the model changes or is released.
 */
#include "anim/AnimationInst.h"
#include "core/time/FrameNumber.h"
#include "render/RenderDevice.h"
#include "scene/Creature.h"
#include "scene/components/BoneRibbon.h"
#include "scene/components/FadeComponent.h"
#include "scene/components/LightingComponent.h"
#include "scene/components/ShadowComponents.h"
#include "scene/components/TextureBlendComponent.h"
#include "scene/script/BaseCreatureScript.h"
#include "world/models/Shadow.h"
#include "world/models/VMOManager.h"

// How a creature is lit and drawn.

namespace qelScene {
namespace {

// The model holds this listener by reference count, so it can outlive the creature. The weak
// pointer then turns null, both callbacks do nothing, and IsNeeded returns false.
class CreatureModelLink final : public ModelListener {
public:
    explicit CreatureModelLink(Creature& creature) : m_creature(&creature) {}

    void OnRenderModelChanged(Model&) override
    {
        if (m_creature) {
            m_creature->WithdrawRenderObjects();
            m_creature->GetModelInst().ResetLod();
            m_creature->StorePreviousPosition();
        }
    }

    void OnModelReleased(Model&) override
    {
        if (m_creature) {
            // Has to come before ReleaseParts, because it finds the render objects by walking the
            // model's parts.
            m_creature->WithdrawRenderObjects();
            m_creature->GetModelInst().ReleaseParts();
        }
    }

    bool IsNeeded() const override { return m_creature != nullptr; }

private:
    WeakPtr<Creature> m_creature;
};

void RemoveFromShadows(const RenderObject& object)
{
    for (Shadow* shadow : GetShadowList()) {
        // The list may hold null entries, which the loop condition passes over. The search goes on
        // after a match, since one object may stand in several shadows or parts.
        for (int part = 0; shadow && part < shadow->GetPartCount(); ++part) {
            if (shadow->GetPart(part) == &object) {
                shadow->SetPart(part, nullptr);
            }
        }
    }
}

/// Draws the model once more, sorted to the far side of the full-screen effect.
// Render objects keep no texture-animation clock to restart: the targeted full-screen effects
// need this late copy of their target, drawn after the picture's alpha has been cleared.
void DrawAsEffectTarget(ModelInst& model)
{
    constexpr float kSortOffset = -1.01e7f;
    if (RenderObject* object = model.GetRenderObject(0)) {
        object->SetSortOffset(RenderObject::kAllTracks, 0, kSortOffset);
        model.UpdateHierarchy();
        // Puts the offset back to 0, so that the next ordinary draw sorts as usual.
        object->SetSortOffset(RenderObject::kAllTracks, 0, 0);
    }
}

RenderedShadowTexture* FindRenderedShadow(const Creature& creature)
{
    auto* shadow = creature.GetComponent<ShadowComponent>();
    return shadow ? shadow->AsRendered() : nullptr;
}

}  // namespace

bool Creature::Draw(int32_t frame)
{
    return (m_behavior && m_behavior->Draw(frame)) || (m_script && m_script->QueryHook()) ||
           DrawSelf();
}

bool Creature::DrawSelf()
{
    if (!IsShown()) {
        // Hidden counts as dealt with, but m_lastDrawnFrame is left alone, so IsFarAndUndrawn
        // still sees the creature as undrawn.
        return true;
    }
    // The coefficients go to the render device, not to the model, so they must be set before
    // anything is drawn.
    ApplyLighting();
    const bool drawn = DrawModel();
    if (const auto* blend = GetComponent<TextureBlendComponent>(); blend && drawn) {
        blend->Draw(*this);
    }
    if (const auto* ribbons = GetComponent<BoneRibbon>()) {
        ribbons->DrawAll();
    }
    if (drawn) {
        if (auto* shadow = GetComponent<ShadowComponent>()) {
            shadow->Draw(*this);
        }
        // IsFarAndUndrawn reads this to decide whether a distant creature may skip its updates.
        m_lastDrawnFrame = g_frameNumber;
    }
    return drawn;
}

bool Creature::DrawModel()
{
    ModelInst& model = GetModelInst();
    model.SetMatrix(GetWorldMatrix());
    const bool drawn = model.UpdateHierarchy();

    if (AnimationInst* animation = GetAnimInst()) {
        // Root motion here is a bone link: no other pose moves the root away from where the
        // creature has put it, so nothing else may move the creature at its draw.
        if (animation->IsLinked()) {
            SetTransformMatrix(Mat44(animation->GetBoneMatrix(kRootBone)));
        }
        if (HasFlag(CreatureFlag::kFSFXTarget)) {
            DrawAsEffectTarget(model);
        }
    }
    return drawn;
}

bool Creature::IsShown() const
{
    return !HasFlag(CreatureFlag::kNeverDrawn | CreatureFlag::kHidden);
}

void Creature::SetHidden(bool hidden)
{
    SetFlag(CreatureFlag::kHidden, hidden);
    // DrawSelf goes by the creature's flag; the drawable keeps one of its own, and the two must
    // change together.
    GetDrawable().SetFlag(Drawable::kHidden, hidden);
}

void Creature::ForceLod(int level)
{
    GetModelInst().ForcePart(level);
}

void Creature::SetHighlight(const Vec4& colour, float value)
{
    if (value <= 0) {
        SetComponent<HighlightComponent>(nullptr);
        return;
    }
    // A highlight that is already there is kept and just gets a new output.
    if (!GetComponent<HighlightComponent>()) {
        SetComponent(MakeComponent<HighlightComponent>());
    }
    GetComponent<HighlightComponent>()->SetOutput({colour, value});
}

void Creature::SetLighting(bool on)
{
    // Asking for the present state again must not replace the component, which would throw away
    // the coefficients it has worked out.
    if (on == HasFlag(CreatureFlag::kLit)) {
        return;
    }
    SetFlag(CreatureFlag::kLit, on);
    SetComponent(on ? MakeComponent<LightingComponent>() : nullptr);
    if (on) {
        GetModelInst().SetPartOption(true);
    }
}

void Creature::ApplyLighting()
{
    auto* lighting = GetComponent<LightingComponent>();
    // Without a lighting component nothing is sent to the device, so a highlight has no effect
    // here either.
    if (!lighting) {
        return;
    }
    if (lighting->NeedsRefresh(*this)) {
        lighting->Refresh(*this);
    }
    // A copy, so that the highlight is not added to the stored coefficients again at each draw. A
    // value of 0.25 adds a quarter of the colour, and a value of 3 adds it once in full.
    LightCoefficients coefficients = lighting->GetCoefficients();
    // A highlight is a glow from all sides, which reaches its full colour at a value of 1.
    if (const auto* highlight = GetComponent<HighlightComponent>()) {
        const auto& [colour, value] = highlight->GetOutput();
        AddAmbientToCoefficients(coefficients, colour * std::min(value, 1.0f));
    }
    RenderDevice::Get().SetSHLighting(coefficients);
}

void Creature::WithdrawRenderObjects()
{
    const ModelInst& model = GetModelInst();
    for (int part = 0; part < model.GetPartCount(); ++part) {
        const RenderObject* object = model.GetRenderObject(part);
        if (!object) {
            continue;
        }
        RemoveFromShadows(*object);
        if (HasFlag(CreatureFlag::kAnimatedMaterial)) {
            VMOManager::Instance().Remove(object, VMOManager::kAllChannels);
        }
    }
    // Cleared after the loop, because each part tests the flag to learn whether the manager has to
    // let go of its object.
    SetFlag(CreatureFlag::kAnimatedMaterial, false);
}

void Creature::CreateRenderedShadow(float distance)
{
    // The component must be in place first, since AddShadowCaster looks it up and does nothing
    // without one. The creature is its own first caster.
    SetComponent<ShadowComponent>(MakeComponent<RenderedShadowTexture>());
    AddShadowCaster(*this, distance);
}

void Creature::AddShadowCaster(Creature& caster, float distance)
{
    if (RenderedShadowTexture* shadow = FindRenderedShadow(*this)) {
        shadow->AddCaster(caster, distance);
    }
}

void Creature::BuildShadowTexture()
{
    if (RenderedShadowTexture* shadow = FindRenderedShadow(*this)) {
        shadow->Build();
    }
}

void CreateCreatureModelLink(Creature& creature, Model& model)
{
    model.AddListener(MakeRef<CreatureModelLink>(AllocKind::RefCountObj, creature));
}

}  // namespace qelScene
