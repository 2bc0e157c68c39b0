#pragma once

#include "effects/EffectType.h"
#include "effects/modules/EffectModule.h"
#include "game/Namespace.h"
#include "game/effects/ModuleAttributes.h"

#include <array>

namespace game {

/// The effect-level modules, in the registry's order: a module's value is its bit in the masks and
/// the id of the events it schedules.
enum class EffectModuleId : int32_t {
    PreSimTime,
    TriggerEvent,
    TriggerEvent2,
    StopAtTime,
    StopWhenEmpty,
    StopOnTrigger,
    LineEmitter,
    RectEmitter,
    BoxEmitter,
    CircleEmitter,
    SphereEmitter,
    EmitSchedule,
    EmitInterval,
    EmitStart,
    EmitTrigger,
    CommonGravity,
    CommonResistance,
    Attractor,
    Attractor2,
    BoundingVolume,
    ExternalLighting,
    ZCollide,
    AutoZFloor,
    ExternalModel,
    TrackCreature,
    AttractorTrackCreature,
    AutoSpace,
    ChunkTexture,
    BeamEmitter,
    BeamDraw,
};
inline constexpr int kEffectModuleCount = 30;

/// The particle-level modules, in the registry's order.
enum class ParticleModuleId : int32_t {
    Lifetime,
    CollideDeath,
    TrackEffect,
    Angle,
    InitVelocity,
    CommonGravity,
    Gravity,
    CommonResistance,
    Resistance,
    Jitter,
    CollideEnergy,
    Orbit,
    Attractor,
    AttractorCollide,
    LineDraw,
    ModelSpin,
    ModelScale,
    ModelColorChange,
    ModelTextureAnimation,
    ModelDraw,
    SpriteSpin,
    SpriteScale,
    SpriteColorChange2,
    SpriteColorChange,
    SpriteNormal,
    SpriteTrail,
    SpriteTextureAnimation,
    SpriteDraw,
    TimedSpawn,
    DeathSpawn,
    CollideSpawn,
    TriggerSpawn,
    TriggerDeath,
    ZCollide,
    TerrainZCollide,
    TerrainCollide,
    ExternalModel,
    BirthSound,
    DeathSound,
    CollideSound,
    AlterChunkTexture,
    ChunkModels,
    SpriteAngleFade,
    SpriteDistanceScale,
};
inline constexpr int kParticleModuleCount = 44;

/// What the framework asks of a module besides its settings.
struct ModuleTraits {
    static constexpr int8_t kNone = -1;

    const char* name;
    int32_t flags;  ///< `EffectModule::kAlwaysOn`, and bit 0, which only data reads.
    bool usesEvent;
    /// Indices in the same level, `kNone` where there are fewer.
    std::array<int8_t, 2> required = {kNone, kNone};
};

namespace traits {

constexpr int32_t kOn = EffectModule::kAlwaysOn | 1;
constexpr int8_t Index(EffectModuleId id)
{
    return static_cast<int8_t>(id);
}
constexpr int8_t Index(ParticleModuleId id)
{
    return static_cast<int8_t>(id);
}

}  // namespace traits

// clang-format off
inline constexpr std::array<ModuleTraits, kEffectModuleCount> kEffectModuleTraits = {{
    {"PreSimTime", traits::kOn, false},
    {"TriggerEvent", traits::kOn, false},
    {"TriggerEvent2", traits::kOn, false},
    {"StopAtTime", 0, true},
    {"StopWhenEmpty", 0, false},
    {"StopOnTrigger", 0, false, {traits::Index(EffectModuleId::TriggerEvent), ModuleTraits::kNone}},
    {"LineEmitter", 0, false},
    {"RectEmitter", 0, false},
    {"BoxEmitter", 0, false},
    {"CircleEmitter", 0, false},
    {"SphereEmitter", 0, false},
    {"EmitSchedule", 0, true},
    {"EmitInterval", 0, true},
    {"EmitStart", 0, false},
    {"EmitTrigger", 0, false},
    {"CommonGravity", 0, false},
    {"CommonResistance", 0, false},
    {"Attractor", 0, false},
    {"Attractor2", 0, false},
    {"BoundingVolume", EffectModule::kAlwaysOn, false},
    {"ExternalLighting", 0, false, {traits::Index(EffectModuleId::BoundingVolume), ModuleTraits::kNone}},
    {"ZCollide", 0, false},
    {"AutoZFloor", 0, false, {traits::Index(EffectModuleId::ZCollide), ModuleTraits::kNone}},
    {"ExternalModel", traits::kOn, false},
    {"TrackCreature", 0, false},
    {"AttractorTrackCreature", 0, false},
    {"AutoSpace", traits::kOn, false, {traits::Index(EffectModuleId::BoundingVolume), ModuleTraits::kNone}},
    {"ChunkTexture", 1, false},
    {"BeamEmitter", 0, true},
    {"BeamDraw", 0, true},
}};

namespace traits {
constexpr std::array<int8_t, 2> kNeedsModelDraw = {Index(ParticleModuleId::ModelDraw), ModuleTraits::kNone};
constexpr std::array<int8_t, 2> kNeedsSpriteDraw = {Index(ParticleModuleId::SpriteDraw), ModuleTraits::kNone};
}  // namespace traits

inline constexpr std::array<ModuleTraits, kParticleModuleCount> kParticleModuleTraits = {{
    {"Lifetime", 0, true},
    {"CollideDeath", 0, false},
    {"TrackEffect", 0, false},
    {"Angle", 0, false, {traits::Index(ParticleModuleId::InitVelocity), ModuleTraits::kNone}},
    {"InitVelocity", 0, false},
    {"CommonGravity", 0, false},
    {"Gravity", 0, false},
    {"CommonResistance", 0, false},
    {"Resistance", 0, false},
    {"Jitter", 0, false},
    {"CollideEnergy", 0, false},
    {"Orbit", 0, false},
    {"Attractor", 0, false},
    {"AttractorCollide", 0, false, {traits::Index(ParticleModuleId::Attractor), ModuleTraits::kNone}},
    {"LineDraw", 0, false},
    {"ModelSpin", 0, true, traits::kNeedsModelDraw},
    {"ModelScale", 0, true, traits::kNeedsModelDraw},
    {"ModelColorChange", 0, true, traits::kNeedsModelDraw},
    {"ModelTextureAnimation", 0, false, traits::kNeedsModelDraw},
    {"ModelDraw", 0, false},
    {"SpriteSpin", 0, true, traits::kNeedsSpriteDraw},
    {"SpriteScale", 0, true, traits::kNeedsSpriteDraw},
    {"SpriteColorChange2", 0, false, {traits::Index(ParticleModuleId::SpriteColorChange), ModuleTraits::kNone}},
    {"SpriteColorChange", 0, true, traits::kNeedsSpriteDraw},
    {"SpriteNormal", 0, false, traits::kNeedsSpriteDraw},
    {"SpriteTrail", 0, true, traits::kNeedsSpriteDraw},
    {"SpriteTextureAnimation", 0, true},
    {"SpriteDraw", 0, false},
    {"TimedSpawn", 0, true},
    {"DeathSpawn", 0, false},
    {"CollideSpawn", 0, false},
    {"TriggerSpawn", 0, false},
    {"TriggerDeath", 0, false},
    {"ZCollide", 0, false},
    {"TerrainZCollide", 0, false},
    {"TerrainCollide", 0, false},
    {"ExternalModel", 0, false},
    {"BirthSound", 0, false},
    {"DeathSound", 0, false},
    {"CollideSound", 0, false},
    {"AlterChunkTexture", 1, false},
    {"ChunkModels", 0, false, {traits::Index(ParticleModuleId::AlterChunkTexture), traits::Index(ParticleModuleId::ModelDraw)}},
    {"SpriteAngleFade", 0, false, traits::kNeedsSpriteDraw},
    {"SpriteDistanceScale", 0, false, traits::kNeedsSpriteDraw},
}};
// clang-format on

/// The traits of a module id of either level.
constexpr const ModuleTraits& GetModuleTraits(EffectModuleId id)
{
    return kEffectModuleTraits[static_cast<size_t>(id)];
}
constexpr const ModuleTraits& GetModuleTraits(ParticleModuleId id)
{
    return kParticleModuleTraits[static_cast<size_t>(id)];
}

/// The base of the game's modules: `kId`, an `EffectModuleId` or a `ParticleModuleId`, gives its
/// place, name, flags, event and requirements. `ParticleData` is what it keeps in each particle.
/// `Self` declares `static void Describe(auto& self, auto& bind)` when it has attributes: the one
/// list that export and import both walk (see `AttributeExporter`).
///
///     class StopAtTime final : public GameEffectModule<StopAtTime, EffectModuleId::StopAtTime> {
template <class Self, auto kId, class ParticleData = void>
class GameEffectModule : public BasicEffectModule<Self, ParticleData> {
public:
    static constexpr auto kModuleId = kId;
    static constexpr int kIndex = static_cast<int>(kId);

    static void Describe(auto&, auto&) {}

    void ExportAttributes(Array<EffectAttribute>& attributes) const override
    {
        AttributeExporter bind(attributes);
        Self::Describe(static_cast<const Self&>(*this), bind);
    }
    void ImportAttributes(const Array<EffectAttribute>& attributes) override
    {
        AttributeImporter bind(attributes);
        Self::Describe(static_cast<Self&>(*this), bind);
    }

    String GetName() const final { return GetModuleTraits(kId).name; }
    int32_t GetFlags() const final { return GetModuleTraits(kId).flags; }
    bool UsesEvent() const final { return GetModuleTraits(kId).usesEvent; }
    void GetRequiredModules(Array<int32_t>& indices) const final
    {
        for (const int8_t index : GetModuleTraits(kId).required) {
            if (index != ModuleTraits::kNone) {
                indices.PushBack(index);
            }
        }
    }
};

/// The effect level's or the particle level's half of a type, as the module's id says.
template <class Module>
const EffectType::Level& GetLevel(const EffectType& type)
{
    if constexpr (std::is_same_v<decltype(Module::kModuleId), const EffectModuleId>) {
        return type.GetEffectLevel();
    } else {
        return type.GetParticleLevel();
    }
}

/// The type's own copy of a module, enabled or not.
template <class Module>
const Module& GetModule(const EffectType& type)
{
    return GetLevel<Module>(type).modules.template Get<Module>(Module::kIndex);
}

template <class Module>
bool IsModuleEnabled(const EffectType& type)
{
    return GetLevel<Module>(type).IsEnabled(Module::kIndex);
}

/// The type's copy of the module, or null when it is disabled.
template <class Module>
const Module* FindEnabledModule(const EffectType& type)
{
    return IsModuleEnabled<Module>(type) ? &GetModule<Module>(type) : nullptr;
}

}  // namespace game
