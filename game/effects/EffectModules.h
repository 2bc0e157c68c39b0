#pragma once

#include "game/effects/GameEffectModule.h"
#include "game/effects/ResourceLists.h"

// The effect-level modules: settings that the `GameEffectEmitter` acts on. Lengths and angles are
// kept as the emitter uses them; the attributes convert them.

namespace game::effectlevel {

using Range = Float2;

/// Attribute-facing angles.
inline constexpr float kDegreesToRadians = 0.017453294f;
inline constexpr float kRadiansToDegrees = 57.295776f;

// Time, trigger and stop.

class PreSimTime final : public GameEffectModule<PreSimTime, EffectModuleId::PreSimTime> {};
class TriggerEvent final : public GameEffectModule<TriggerEvent, EffectModuleId::TriggerEvent> {};
class TriggerEvent2 final : public GameEffectModule<TriggerEvent2, EffectModuleId::TriggerEvent2> {
};

class StopAtTime final : public GameEffectModule<StopAtTime, EffectModuleId::StopAtTime> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float stopTime = 1.0f;  ///< An age, not a time since the start.
    bool stopEmitOnly = true;
};

class StopWhenEmpty final : public GameEffectModule<StopWhenEmpty, EffectModuleId::StopWhenEmpty> {
};

class StopOnTrigger final : public GameEffectModule<StopOnTrigger, EffectModuleId::StopOnTrigger> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    bool stopEmitOnly = true;
};

// Shapes, in the emitter's own frame.

class LineEmitter final : public GameEffectModule<LineEmitter, EffectModuleId::LineEmitter> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float halfLength = 0;
    float spread = 0;  ///< Radians.
};

class RectEmitter final : public GameEffectModule<RectEmitter, EffectModuleId::RectEmitter> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float halfX = 0;
    float halfY = 0;
};

class BoxEmitter final : public GameEffectModule<BoxEmitter, EffectModuleId::BoxEmitter> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float halfX = 0;
    float halfY = 0;
    float halfZ = 0;
};

class CircleEmitter final : public GameEffectModule<CircleEmitter, EffectModuleId::CircleEmitter> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float radius = 0;
};

class SphereEmitter final : public GameEffectModule<SphereEmitter, EffectModuleId::SphereEmitter> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float radius = 0;
};

// Emission schedules. A range is a minimum and a maximum.

class EmitSchedule final : public GameEffectModule<EmitSchedule, EffectModuleId::EmitSchedule> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    Range onTime = {1.0f, 1.0f};
    Range offTime = {1.0f, 1.0f};
};

class EmitInterval final : public GameEffectModule<EmitInterval, EffectModuleId::EmitInterval> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    Range interval = {0.1f, 1.0f};
    int32_t count = 1;
};

class EmitStart final : public GameEffectModule<EmitStart, EffectModuleId::EmitStart> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    int32_t count = 1;
};

class EmitTrigger final : public GameEffectModule<EmitTrigger, EffectModuleId::EmitTrigger> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    int32_t count = 1;
};

// Forces and attractors, which the particles apply.

class CommonGravity final : public GameEffectModule<CommonGravity, EffectModuleId::CommonGravity> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    Vec4 gravity;  ///< Units per second squared.
};

class CommonResistance final
    : public GameEffectModule<CommonResistance, EffectModuleId::CommonResistance> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float resistance = 0;
};

/// The settings of either attractor; `kKeys` names its attributes.
struct AttractorSettings {
    bool relative = false;
    bool rotationRelative = true;
    Vec4 position;
    float radius = 0;
};

class Attractor final : public GameEffectModule<Attractor, EffectModuleId::Attractor> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    AttractorSettings settings;
};

class Attractor2 final : public GameEffectModule<Attractor2, EffectModuleId::Attractor2> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    AttractorSettings settings;
};

class AttractorTrackCreature final
    : public GameEffectModule<AttractorTrackCreature, EffectModuleId::AttractorTrackCreature> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    int32_t bone = 0;
};

// Bounds, lighting and floors.

class BoundingVolume final
    : public GameEffectModule<BoundingVolume, EffectModuleId::BoundingVolume> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    bool automatic = false;  ///< The radius grows to take in every particle.
    float radius = 300.0f;
    Vec4 offset;  ///< Of the sphere's centre, in the effect's frame.
};

class ExternalLighting final
    : public GameEffectModule<ExternalLighting, EffectModuleId::ExternalLighting> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    Float4 selfLighting = {1, 1, 1, 1};
    bool sceneLighting = true;  ///< Kept with the settings; nothing consults it.
};

class ZCollide final : public GameEffectModule<ZCollide, EffectModuleId::ZCollide> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float floor = 0;
    bool relative = false;  ///< Counted from the effect's height.
};

class AutoZFloor final : public GameEffectModule<AutoZFloor, EffectModuleId::AutoZFloor> {
public:
    enum ProbeType : int32_t { kTerrain = 1, kBarrier = 2 };

    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    float probeLength = 1000.0f;
    int32_t probeType = kTerrain | kBarrier;
};

// Tracking and markers.

class ExternalModel final : public GameEffectModule<ExternalModel, EffectModuleId::ExternalModel> {
};

class TrackCreature final : public GameEffectModule<TrackCreature, EffectModuleId::TrackCreature> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    int32_t bone = 0;
    bool rotationRelative = true;
};

class AutoSpace final : public GameEffectModule<AutoSpace, EffectModuleId::AutoSpace> {};
class ChunkTexture final : public GameEffectModule<ChunkTexture, EffectModuleId::ChunkTexture> {};

// Beams.

class BeamEmitter final : public GameEffectModule<BeamEmitter, EffectModuleId::BeamEmitter> {
public:
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    bool relative = false;
    Range segmentLength = {50, 50};
    float offset = 0;
    Vec4 endPoint;
    Range interval = {0, 0};  ///< A maximum of 0 lays the beam once, at the start.
    bool resetEachEmission = true;
    bool collides = false;
};

class BeamDraw final : public GameEffectModule<BeamDraw, EffectModuleId::BeamDraw> {
public:
    enum class Animation : int32_t { None, Random, Loop, PingPong };
    enum class TextureMode : int32_t { Tile, Stretch };

    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;
    void ResolveResources() override;

    String sprite;
    PixmapList frames;
    Range width = {1, 1};
    Float4 colour = {1, 1, 1, 1};
    int32_t blend = 1;  ///< 0 blends, anything else adds.
    TextureMode textureMode = TextureMode::Stretch;
    Animation animation = Animation::None;
    Range frameRate = {10, 10};  ///< Frames per second.
};

}  // namespace game::effectlevel
