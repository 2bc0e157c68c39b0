#include "natives/creature/BoneNatives.h"

#include "natives/creature/CreatureScriptNatives.h"
#include "natives/render/TextureNatives.h"
#include "natives/values/VectorValues.h"
#include "scene/components/BoneRibbon.h"
#include "scene/components/BoneTracker.h"
#include "scene/pivot/CreatureBonePivot.h"

namespace qelNatives {
namespace {

// Bones

RefPtr<Pivot> Native_createbonepivot(Creature& creature, int bone)
{
    return MakeRef<CreatureBonePivot>(AllocKind::RefCountObj, creature, bone);
}

Vec4 Native_getboneposition(const Creature* creature, int bone)
{
    return creature ? creature->GetBonePosition(bone) : g_vecZero;
}

NTRotation Native_getbonerotation(const Creature* creature, int bone)
{
    return creature ? MatrixToEuler(creature->GetBoneMatrix(bone)) : g_vecZero;
}

// Modifiers and trackers

template <class Component>
constexpr std::span<const ComponentKind> kKindsOf = kBoneModifierKinds;
template <>
constexpr std::span<const ComponentKind> kKindsOf<BoneTracker> = kBoneTrackerKinds;

/// Makes a component under the first free kind, and returns its id.
template <class Component, class... Arguments>
int Install(Creature& creature, const Arguments&... arguments)
{
    if (!creature.GetAnimInst()) {
        return 0;
    }
    for (const ComponentKind kind : kKindsOf<Component>) {
        if (!creature.GetComponent(kind)) {
            std::unique_ptr<Component> component = MakeComponent<Component>();
            component->Create(&creature, arguments...);
            creature.SetComponent(kind, std::move(component));
            return static_cast<int>(kind);
        }
    }
    return 0;
}

template <class Component>
Component* FindById(const Creature& creature, int id)
{
    const auto kind = static_cast<ComponentKind>(id);
    const bool fits = std::ranges::count(kKindsOf<Component>, kind) != 0;
    return fits ? creature.GetComponent<Component>(kind) : nullptr;
}

template <class Component>
void KillById(Creature& creature, int id)
{
    if (FindById<Component>(creature, id)) {
        creature.SetComponent(static_cast<ComponentKind>(id), nullptr);
    }
}

/// The native that calls a component's method: it takes the id, and then the method's arguments.
template <auto Method>
struct ById;

template <class Component, class... Parameters, void (Component::*Method)(Parameters...)>
struct ById<Method> {
    static void Call(Creature& creature, int id, Parameters... arguments)
    {
        if (Component* component = FindById<Component>(creature, id)) {
            (component->*Method)(arguments...);
        }
    }
};

int Native_createbonemodifier(Creature& creature, int layer, ScriptArrayOf<int> bones,
                              int maskValue, int maskDefault)
{
    return CreateBoneModifier(creature, layer, GetElements(bones), maskValue, maskDefault);
}

void Native_setbonemodifierrotation(Creature& creature, int id, int bone, const NTRotation& angles)
{
    ById<&BoneModifier::SetRotation>::Call(creature, id, bone, angles);
}

void Native_setbonemodifiertransform(Creature& creature, int id, int bone, const Vec4& offset,
                                     const NTRotation& angles, const Vec4& scale)
{
    ById<&BoneModifier::SetTransform>::Call(creature, id, bone, offset, angles, scale);
}

int Native_createbonetracker(Creature& creature, int layer, ScriptArrayOf<int> bones,
                             ScriptArrayOf<float> weights, int maskValue, int maskDefault)
{
    return Install<BoneTracker>(creature, layer, GetElements(bones), GetElements(weights),
                                maskValue, maskDefault);
}

// Ribbons

int Native_addboneribbon(Creature& creature, int boneA, const NTColor& colourA, int boneB,
                         const NTColor& colourB, float alphaFade, bool additive)
{
    return BoneRibbon::Append(
        creature, MakeComponent<BoneRibbon>(boneA, colourA, boneB, colourB, additive, alphaFade));
}

void Native_setboneribbontexture(Creature& creature, int id, const NTTexture& texture, float u,
                                 float v)
{
    if (BoneRibbon* ribbon = BoneRibbon::Find(creature, id)) {
        ribbon->SetTexture(texture.GetPixmap(), u, v);
    }
}

void Native_setboneribbonalphafade(Creature& creature, int id, float fade)
{
    if (BoneRibbon* ribbon = BoneRibbon::Find(creature, id)) {
        ribbon->SetAlphaFade(fade);
    }
}

void Native_setallboneribbonalphafade(Creature& creature, float fade)
{
    for (auto* ribbon = creature.GetComponent<BoneRibbon>(); ribbon; ribbon = ribbon->GetNext()) {
        ribbon->SetAlphaFade(fade);
    }
}

void Native_killallboneribbons(Creature& creature)
{
    creature.SetComponent(BoneRibbon::kKind, nullptr);
}

}  // namespace

int CreateBoneModifier(Creature& creature, int layer, std::span<const int32_t> bones, int maskValue,
                       int maskDefault)
{
    return Install<BoneModifier>(creature, layer, bones, maskValue, maskDefault);
}

BoneModifier* FindBoneModifier(const Creature& creature, int id)
{
    return FindById<BoneModifier>(creature, id);
}

void KillBoneModifier(Creature& creature, int id)
{
    KillById<BoneModifier>(creature, id);
}

void BindBoneNatives(CreatureScriptBinder& bind)
{
    bind.Native<&Native_createbonepivot>("createbonepivot");
    bind.Native<&Native_getboneposition>("getboneposition");
    bind.Native<&Native_getbonerotation>("getbonerotation");

    bind.Native<&Native_createbonemodifier>("createbonemodifier");
    bind.Native<&ById<&BoneModifier::SetTranslation>::Call>("setbonemodifiertranslation");
    bind.Native<&Native_setbonemodifierrotation>("setbonemodifierrotation");
    bind.Native<&ById<&BoneModifier::SetScale>::Call>("setbonemodifierscale");
    bind.Native<&Native_setbonemodifiertransform>("setbonemodifiertransform");

    bind.Native<&Native_createbonetracker>("createbonetracker");
    bind.Native<&ById<&BoneTracker::LimitRotation>::Call>("limitbonetrackrotation");
    bind.Native<&ById<&BoneTracker::SetMaxSpeed>::Call>("setmaxbonetrackrotationspeed");
    bind.Native<&ById<&BoneTracker::TrackCreature>::Call>("bonetrackcreature");
    bind.Native<&ById<&BoneTracker::TrackPosition>::Call>("bonetrackposition");
    bind.Native<&ById<&BoneTracker::Stop>::Call>("stopbonetracking");
    bind.Native<&KillById<BoneTracker>>("killbonetracker");

    bind.Native<&Native_addboneribbon>("addboneribbon");
    bind.Native<&Native_setboneribbontexture>("setboneribbontexture");
    bind.Native<&Native_setboneribbonalphafade>("setboneribbonalphafade");
    bind.Native<&Native_setallboneribbonalphafade>("setallboneribbonalphafade");
    bind.Native<&BoneRibbon::Remove>("killboneribbon");
    bind.Native<&Native_killallboneribbons>("killallboneribbons");
}

}  // namespace qelNatives
