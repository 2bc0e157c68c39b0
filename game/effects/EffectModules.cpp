#include "game/effects/EffectModules.h"

#include "game/effects/GameEffectModuleRegistry.h"

namespace game::effectlevel {
namespace {

Float3 ToFloat3(const Vec4& v)
{
    return {v.x, v.y, v.z};
}

Vec4 ToVector(const Float3& v)
{
    return {v[0], v[1], v[2], 0};
}

void Export(Array<EffectAttribute>& attributes, const char* const keys[4],
            const AttractorSettings& settings)
{
    attributes = {
        {keys[0], "Effect position relative", false, settings.relative},
        {keys[1], "Effect rotation relative", true, settings.rotationRelative},
        {keys[2], "Attractor position", Float3{}, ToFloat3(settings.position)},
        {keys[3], "Attractor radius", 0.0f, settings.radius},
    };
}

void Import(const Array<EffectAttribute>& attributes, AttractorSettings& settings)
{
    settings.relative = attributes[0].Get<bool>();
    settings.rotationRelative = attributes[1].Get<bool>();
    settings.position = ToVector(attributes[2].Get<Float3>());
    settings.radius = attributes[3].Get<float>();
}

constexpr const char* kAttractorKeys[4] = {"TAttractorRel", "TAttractorRelRot", "TAttractor",
                                           "TAttractorRadius"};
constexpr const char* kAttractor2Keys[4] = {"TAttractor2Rel", "TAttractor2RelRot", "TAttractor2",
                                            "TAttractor2Radius"};

}  // namespace

void StopAtTime::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TStopTime", "Maximum simulation time in seconds", 1.0f, stopTime},
        {"TTimeStopEmit", "Stop emitting only?", true, stopEmitOnly},
    };
}

void StopAtTime::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    stopTime = attributes[0].Get<float>();
    stopEmitOnly = attributes[1].Get<bool>();
}

void StopOnTrigger::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TTriggerStopEmit", "Stop emitting only?", true, stopEmitOnly}};
}

void StopOnTrigger::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    stopEmitOnly = attributes[0].Get<bool>();
}

void LineEmitter::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TLineLength", "Line length", 0.0f, halfLength * 2},
        {"TLineSpread", "Spread angle", 0.0f, spread * kRadiansToDegrees},
    };
}

void LineEmitter::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    halfLength = attributes[0].Get<float>() * 0.5f;
    spread = attributes[1].Get<float>() * kDegreesToRadians;
}

void RectEmitter::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TRectXSize", "Rectangle x-axis size", 0.0f, halfX * 2},
        {"TRectYSize", "Rectangle y-axis size", 0.0f, halfY * 2},
    };
}

void RectEmitter::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    halfX = attributes[0].Get<float>() * 0.5f;
    halfY = attributes[1].Get<float>() * 0.5f;
}

void BoxEmitter::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TBoxXSize", "Box x-axis size", 0.0f, halfX * 2},
        {"TBoxYSize", "Box y-axis size", 0.0f, halfY * 2},
        {"TBoxZSize", "Box z-axis size", 0.0f, halfZ * 2},
    };
}

void BoxEmitter::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    halfX = attributes[0].Get<float>() * 0.5f;
    halfY = attributes[1].Get<float>() * 0.5f;
    halfZ = attributes[2].Get<float>() * 0.5f;
}

void CircleEmitter::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TCircleRadius", "Circle radius", 0.0f, radius}};
}

void CircleEmitter::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    radius = attributes[0].Get<float>();
}

void SphereEmitter::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TSphereRadius", "Sphere radius", 0.0f, radius}};
}

void SphereEmitter::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    radius = attributes[0].Get<float>();
}

void EmitSchedule::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TEmitSchedOn", "Time in seconds emitter is on", Range{1, 1}, onTime},
        {"TEmitSchedOff", "Time in seconds emitter is off", Range{1, 1}, offTime},
    };
}

void EmitSchedule::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    onTime = attributes[0].Get<Range>();
    offTime = attributes[1].Get<Range>();
}

void EmitInterval::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TEmitInterval", "Interval between emissions", Range{0.1f, 1.0f}, interval},
        {"TEmitIntervalCount", "Number to emit each interval", 1, count},
    };
}

void EmitInterval::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    interval = attributes[0].Get<Range>();
    count = attributes[1].Get<int32_t>();
}

void EmitStart::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TInitEmissions", "Number of emissions at effect start", 1, count}};
}

void EmitStart::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    count = attributes[0].Get<int32_t>();
}

void EmitTrigger::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TTriggerEmissions", "Number of emissions when triggeed", 1, count}};
}

void EmitTrigger::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    count = attributes[0].Get<int32_t>();
}

void CommonGravity::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TGravity", "Common gravity acceleration", Float3{}, ToFloat3(gravity)}};
}

void CommonGravity::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    gravity = ToVector(attributes[0].Get<Float3>());
}

void CommonResistance::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TResistance", "Common air resistance", 0.0f, resistance}};
}

void CommonResistance::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    resistance = attributes[0].Get<float>();
}

void Attractor::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    Export(attributes, kAttractorKeys, settings);
}

void Attractor::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    Import(attributes, settings);
}

void Attractor2::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    Export(attributes, kAttractor2Keys, settings);
}

void Attractor2::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    Import(attributes, settings);
}

void AttractorTrackCreature::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TAttractorTrackBone", "Bone index", 0, bone}};
}

void AttractorTrackCreature::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    bone = attributes[0].Get<int32_t>();
}

void BoundingVolume::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TBoundAuto", "Auto update bounding volume?", false, automatic},
        {"TBoundRadius", "Initial bounding radius", 300.0f, radius},
        {"TBoundOffset", "Sphere offset from effect origin", Float3{}, ToFloat3(offset)},
    };
}

void BoundingVolume::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    automatic = attributes[0].Get<bool>();
    radius = attributes[1].Get<float>();
    offset = AsPoint(ToVector(attributes[2].Get<Float3>()));
}

void ExternalLighting::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TSelfLighting", "Self lighting factor (0 to 1)", Float4{1, 1, 1, 1}, selfLighting},
        {"TSceneLighting", "Scene lighting?", true, sceneLighting},
    };
}

void ExternalLighting::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    selfLighting = attributes[0].Get<Float4>();
    sceneLighting = attributes[1].Get<bool>();
}

void ZCollide::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TZFloor", "Z-floor", 0.0f, floor},
        {"TZFloorRel", "Effect relative", false, relative},
    };
}

void ZCollide::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    floor = attributes[0].Get<float>();
    relative = attributes[1].Get<bool>();
}

void AutoZFloor::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TZFloorMax", "Z-floor probe length", 1000.0f, probeLength},
        {"TZFloorType", "Terrain=1, Barrier=2, Both=3", 3, probeType},
    };
}

void AutoZFloor::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    probeLength = attributes[0].Get<float>();
    probeType = attributes[1].Get<int32_t>();
}

void TrackCreature::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TTrackBone", "Bone index", 0, bone},
        {"TTrackRotationRelative", "Is effect rotation relative to tracked bone", true,
         rotationRelative},
    };
}

void TrackCreature::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    bone = attributes[0].Get<int32_t>();
    rotationRelative = attributes[1].Get<bool>();
}

void BeamEmitter::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TBeamRel", "Effect relative?", false, relative},
        {"TBeamEmitDist", "Segment length", Range{50, 50}, segmentLength},
        {"TBeamEmitOffset", "Offset amount", 0.0f, offset},
        {"TBeamEndPoint", "End point", Float3{}, ToFloat3(endPoint)},
        {"TBeamEmitInterval", "Emission interval (0 = emit at start)", Range{0, 0}, interval},
        {"TBeamEmitReset", "Reset particles before each emission?", true, resetEachEmission},
        {"TBeamCollision", "Enable collison?", false, collides},
    };
}

void BeamEmitter::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    relative = attributes[0].Get<bool>();
    segmentLength = attributes[1].Get<Range>();
    offset = attributes[2].Get<float>();
    endPoint = AsPoint(ToVector(attributes[3].Get<Float3>()));
    interval = attributes[4].Get<Range>();
    resetEachEmission = attributes[5].Get<bool>();
    collides = attributes[6].Get<bool>();
}

void BeamDraw::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {
        {"TBeamSprite", "Texture", String(), sprite},
        {"TBeamWidth", "Width", Range{1, 1}, width},
        {"TBeamColor", "Color", Float4{1, 1, 1, 1}, colour},
        {"TBeamBlend", "Blend mode (0 = Interp, 1 = Add)", 1, blend},
        {"TBeamDrawMode", "Texture mode: 0=tile, 1=stretch", 1, static_cast<int32_t>(textureMode)},
        {"TBeamAnim", "Animation: 0=none, 1=random, 2=loop, 3=ping pong", 0,
         static_cast<int32_t>(animation)},
        {"TBeamAnimRate", "Frames per second", Range{10, 10}, frameRate},
    };
}

void BeamDraw::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    sprite = attributes[0].Get<String>();
    width = attributes[1].Get<Range>();
    colour = attributes[2].Get<Float4>();
    blend = attributes[3].Get<int32_t>();
    textureMode = static_cast<TextureMode>(attributes[4].Get<int32_t>());
    animation = static_cast<Animation>(attributes[5].Get<int32_t>());
    frameRate = attributes[6].Get<Range>();
}

void BeamDraw::ResolveResources()
{
    ParsePixmapList(frames, sprite);
}

}  // namespace game::effectlevel

namespace game {
namespace {

template <class... Modules>
void CreateAll(std::span<EffectModule*, kEffectModuleCount> prototypes)
{
    static_assert(sizeof...(Modules) == kEffectModuleCount);
    ((prototypes[Modules::kIndex] = new (AllocKind::EffectType) Modules), ...);
}

}  // namespace

void CreateEffectPrototypes(std::span<EffectModule*, kEffectModuleCount> prototypes)
{
    using namespace effectlevel;
    CreateAll<PreSimTime, TriggerEvent, TriggerEvent2, StopAtTime, StopWhenEmpty, StopOnTrigger,
              LineEmitter, RectEmitter, BoxEmitter, CircleEmitter, SphereEmitter, EmitSchedule,
              EmitInterval, EmitStart, EmitTrigger, CommonGravity, CommonResistance, Attractor,
              Attractor2, BoundingVolume, ExternalLighting, ZCollide, AutoZFloor, ExternalModel,
              TrackCreature, AttractorTrackCreature, AutoSpace, ChunkTexture, BeamEmitter,
              BeamDraw>(prototypes);
}

}  // namespace game
