/*
 * Declares the settings that an effect type can switch on module by module, with the keys, labels
 * and defaults under which they are bound. A module with settings holds them as plain fields, and
 * its Describe walks them through whatever binder it is given; `self` is a template parameter, so
 * one list can serve const and mutable objects. A module without fields matters by being enabled.
 * Run-time values such as the tracked creature or the trigger flag live in EffectLevelState
 * instead, where EffectHandle writes them.
 */
#pragma once

#include "game/effects/GameEffectModule.h"
#include "game/effects/ResourceLists.h"

// The effect-level modules: settings that the `GameEffectEmitter` acts on. Lengths and angles are
// kept as the emitter uses them; the attributes convert them.

namespace game::effectlevel {

using Range = Float2;

// Time, trigger and stop.

class PreSimTime final : public GameEffectModule<PreSimTime, EffectModuleId::PreSimTime> {};
// EffectHandle::Trigger raises the state's flag only when the type enables this module. The flag
// is lowered at the end of every step, so two triggers within one step count as one.
class TriggerEvent final : public GameEffectModule<TriggerEvent, EffectModuleId::TriggerEvent> {};
class TriggerEvent2 final : public GameEffectModule<TriggerEvent2, EffectModuleId::TriggerEvent2> {
};

class StopAtTime final : public GameEffectModule<StopAtTime, EffectModuleId::StopAtTime> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // The default given to the binder repeats the field's initializer below. Change both
        // together, or a module built in code could differ from one bound with its defaults.
        bind("TStopTime", "Maximum simulation time in seconds", 1.0f, self.stopTime);
        bind("TTimeStopEmit", "Stop emitting only?", true, self.stopEmitOnly);
    }

    float stopTime = 1.0f;  ///< An age, not a time since the start.
    bool stopEmitOnly = true;
};

class StopWhenEmpty final : public GameEffectModule<StopWhenEmpty, EffectModuleId::StopWhenEmpty> {
};

class StopOnTrigger final : public GameEffectModule<StopOnTrigger, EffectModuleId::StopOnTrigger> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TTriggerStopEmit", "Stop emitting only?", true, self.stopEmitOnly);
    }

    bool stopEmitOnly = true;
};

// Shapes, in the emitter's own frame.

class LineEmitter final : public GameEffectModule<LineEmitter, EffectModuleId::LineEmitter> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // Authored as a full length and kept as half of it: 100 becomes 50.
        bind("TLineLength", "Line length", 0.0f, self.halfLength, kHalved);
        // Authored in degrees: 90 is kept as about 1.571.
        bind("TLineSpread", "Spread angle", 0.0f, self.spread, kDegrees);
    }

    float halfLength = 0;
    float spread = 0;  ///< Radians.
};

class RectEmitter final : public GameEffectModule<RectEmitter, EffectModuleId::RectEmitter> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TRectXSize", "Rectangle x-axis size", 0.0f, self.halfX, kHalved);
        bind("TRectYSize", "Rectangle y-axis size", 0.0f, self.halfY, kHalved);
    }

    float halfX = 0;
    float halfY = 0;
};

class BoxEmitter final : public GameEffectModule<BoxEmitter, EffectModuleId::BoxEmitter> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // The defaults of 0 shrink the box to a point; with only halfZ at 0 it is a flat
        // rectangle.
        bind("TBoxXSize", "Box x-axis size", 0.0f, self.halfX, kHalved);
        bind("TBoxYSize", "Box y-axis size", 0.0f, self.halfY, kHalved);
        bind("TBoxZSize", "Box z-axis size", 0.0f, self.halfZ, kHalved);
    }

    float halfX = 0;
    float halfY = 0;
    float halfZ = 0;
};

class CircleEmitter final : public GameEffectModule<CircleEmitter, EffectModuleId::CircleEmitter> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // Kept as authored, unlike the sizes above, since a radius is already measured from the
        // centre.
        bind("TCircleRadius", "Circle radius", 0.0f, self.radius);
    }

    float radius = 0;
};

class SphereEmitter final : public GameEffectModule<SphereEmitter, EffectModuleId::SphereEmitter> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TSphereRadius", "Sphere radius", 0.0f, self.radius);
    }

    float radius = 0;
};

// Emission schedules. A range is a minimum and a maximum.

class EmitSchedule final : public GameEffectModule<EmitSchedule, EffectModuleId::EmitSchedule> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // A minimum equal to the maximum leaves no spread, so by default the emitter is on for one
        // second and off for one, a cycle of two.
        bind("TEmitSchedOn", "Time in seconds emitter is on", Range{1, 1}, self.onTime);
        bind("TEmitSchedOff", "Time in seconds emitter is off", Range{1, 1}, self.offTime);
    }

    Range onTime = {1.0f, 1.0f};
    Range offTime = {1.0f, 1.0f};
};

class EmitInterval final : public GameEffectModule<EmitInterval, EffectModuleId::EmitInterval> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // EffectLevelState starts with the same interval and count. By default one emission comes
        // every 0.1 to 1 second, which is between one and ten a second.
        bind("TEmitInterval", "Interval between emissions", Range{0.1f, 1.0f}, self.interval);
        bind("TEmitIntervalCount", "Number to emit each interval", int32_t{1}, self.count);
    }

    Range interval = {0.1f, 1.0f};
    int32_t count = 1;
};

class EmitStart final : public GameEffectModule<EmitStart, EffectModuleId::EmitStart> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TInitEmissions", "Number of emissions at effect start", int32_t{1}, self.count);
    }

    int32_t count = 1;
};

class EmitTrigger final : public GameEffectModule<EmitTrigger, EffectModuleId::EmitTrigger> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TTriggerEmissions", "Number of emissions when triggeed", int32_t{1}, self.count);
    }

    int32_t count = 1;
};

// Forces and attractors, which the particles apply.

class CommonGravity final : public GameEffectModule<CommonGravity, EffectModuleId::CommonGravity> {
public:
    static void Describe(auto& self, auto& bind)
    {
        // A vector, so the pull may go in any direction; with +z up, falling takes a negative z.
        // The state keeps it multiplied by the step: -980 over 0.02 seconds is a change of
        // velocity of -19.6.
        bind("TGravity", "Common gravity acceleration", Float3{}, self.gravity);
    }

    Vec4 gravity;  ///< Units per second squared.
};

class CommonResistance final
    : public GameEffectModule<CommonResistance, EffectModuleId::CommonResistance> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TResistance", "Common air resistance", 0.0f, self.resistance);
    }

    float resistance = 0;
};

/// The settings of either attractor, whose attributes differ only in their keys.
struct AttractorSettings {
    // Filled by position in the two modules below. The four members have the same type, so a
    // changed order would still compile and would bind settings under the wrong keys.
    struct Keys {
        const char* relative;
        const char* rotationRelative;
        const char* position;
        const char* radius;
    };

    // Labels and defaults are shared: a change here reaches both attractors.
    static void Describe(auto& settings, auto& bind, const Keys& keys)
    {
        bind(keys.relative, "Effect position relative", false, settings.relative);
        bind(keys.rotationRelative, "Effect rotation relative", true, settings.rotationRelative);
        bind(keys.position, "Attractor position", Float3{}, settings.position);
        bind(keys.radius, "Attractor radius", 0.0f, settings.radius);
    }

    bool relative = false;
    bool rotationRelative = true;
    Vec4 position;
    float radius = 0;
};

class Attractor final : public GameEffectModule<Attractor, EffectModuleId::Attractor> {
public:
    static void Describe(auto& self, auto& bind)
    {
        AttractorSettings::Describe(
            self.settings, bind,
            {"TAttractorRel", "TAttractorRelRot", "TAttractor", "TAttractorRadius"});
    }

    AttractorSettings settings;
};

class Attractor2 final : public GameEffectModule<Attractor2, EffectModuleId::Attractor2> {
public:
    static void Describe(auto& self, auto& bind)
    {
        AttractorSettings::Describe(
            self.settings, bind,
            {"TAttractor2Rel", "TAttractor2RelRot", "TAttractor2", "TAttractor2Radius"});
    }

    AttractorSettings settings;
};

class AttractorTrackCreature final
    : public GameEffectModule<AttractorTrackCreature, EffectModuleId::AttractorTrackCreature> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TAttractorTrackBone", "Bone index", int32_t{0}, self.bone);
    }

    // Only the bone is a setting. The creature is handed over at run time by
    // EffectHandle::SetAttractor, together with a bone that goes into the state.
    int32_t bone = 0;
};

// Bounds, lighting and floors.

class BoundingVolume final
    : public GameEffectModule<BoundingVolume, EffectModuleId::BoundingVolume> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TBoundAuto", "Auto update bounding volume?", false, self.automatic);
        // The state tracks the extent as a squared distance: a particle 400 from the centre raises
        // it to 160000, which takes an automatic radius from 300 to 400.
        bind("TBoundRadius", "Initial bounding radius", 300.0f, self.radius);
        bind("TBoundOffset", "Sphere offset from effect origin", Float3{}, self.offset, kPoint);
    }

    bool automatic = false;  ///< The radius grows to take in every particle.
    float radius = 300.0f;
    Vec4 offset;  ///< Of the sphere's centre, in the effect's frame.
};

class ExternalLighting final
    : public GameEffectModule<ExternalLighting, EffectModuleId::ExternalLighting> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TSelfLighting", "Self lighting factor (0 to 1)", Float4{1, 1, 1, 1},
             self.selfLighting);
        bind("TSceneLighting", "Scene lighting?", true, self.sceneLighting);
    }

    Float4 selfLighting = {1, 1, 1, 1};
    bool sceneLighting = true;  ///< Kept with the settings; nothing consults it.
};

class ZCollide final : public GameEffectModule<ZCollide, EffectModuleId::ZCollide> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TZFloor", "Z-floor", 0.0f, self.floor);
        // With this on, a floor of 10 for an effect at height 200 lies at 210; with it off, at 10
        // in the world.
        bind("TZFloorRel", "Effect relative", false, self.relative);
    }

    float floor = 0;
    bool relative = false;  ///< Counted from the effect's height.
};

class AutoZFloor final : public GameEffectModule<AutoZFloor, EffectModuleId::AutoZFloor> {
public:
    // Bits to be combined: 1 | 2 = 3 asks for both. A further kind would need the value 4, as 3 is
    // taken.
    enum ProbeType : int32_t { kTerrain = 1, kBarrier = 2 };

    static void Describe(auto& self, auto& bind)
    {
        bind("TZFloorMax", "Z-floor probe length", 1000.0f, self.probeLength);
        bind("TZFloorType", "Terrain=1, Barrier=2, Both=3", int32_t{3}, self.probeType);
    }

    float probeLength = 1000.0f;
    // An integer and not the enum, since a combination such as 3 is no enumerator.
    int32_t probeType = kTerrain | kBarrier;
};

// Tracking and markers.

class ExternalModel final : public GameEffectModule<ExternalModel, EffectModuleId::ExternalModel> {
};

// Decides how EffectHandle places an instance on a creature: with this module the effect follows
// it, without it the effect is set once by the creature's present matrix.
class TrackCreature final : public GameEffectModule<TrackCreature, EffectModuleId::TrackCreature> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TTrackBone", "Bone index", int32_t{0}, self.bone);
        bind("TTrackRotationRelative", "Is effect rotation relative to tracked bone", true,
             self.rotationRelative);
    }

    // Stands unless the handle has a track bone of 0 or more, which overrides it.
    int32_t bone = 0;
    bool rotationRelative = true;
};

class AutoSpace final : public GameEffectModule<AutoSpace, EffectModuleId::AutoSpace> {};
class ChunkTexture final : public GameEffectModule<ChunkTexture, EffectModuleId::ChunkTexture> {};

// Beams.

class BeamEmitter final : public GameEffectModule<BeamEmitter, EffectModuleId::BeamEmitter> {
public:
    static void Describe(auto& self, auto& bind)
    {
        bind("TBeamRel", "Effect relative?", false, self.relative);
        // Both ends at 50 give equal segments, so a beam 500 long takes ten.
        bind("TBeamEmitDist", "Segment length", Range{50, 50}, self.segmentLength);
        bind("TBeamEmitOffset", "Offset amount", 0.0f, self.offset);
        bind("TBeamEndPoint", "End point", Float3{}, self.endPoint, kPoint);
        bind("TBeamEmitInterval", "Emission interval (0 = emit at start)", Range{0, 0},
             self.interval);
        // When on, each laying of the beam clears the particles of the one before, so that old and
        // new beams do not overlap.
        bind("TBeamEmitReset", "Reset particles before each emission?", true,
             self.resetEachEmission);
        bind("TBeamCollision", "Enable collison?", false, self.collides);
    }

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
    // The numbers are what the TBeamAnim key holds: None 0, Random 1, Loop 2, PingPong 3.
    // Reordering them would change the meaning of existing data, so a new one belongs at the end.
    enum class Animation : int32_t { None, Random, Loop, PingPong };
    enum class TextureMode : int32_t { Tile, Stretch };

    static void Describe(auto& self, auto& bind)
    {
        bind("TBeamSprite", "Texture", String(), self.sprite);
        bind("TBeamWidth", "Width", Range{1, 1}, self.width);
        bind("TBeamColor", "Color", Float4{1, 1, 1, 1}, self.colour);
        bind("TBeamBlend", "Blend mode (0 = Interp, 1 = Add)", int32_t{1}, self.blend);
        // The default is written as an integer, like the authored value; 1 is Stretch, which
        // agrees with the field's initializer.
        bind("TBeamDrawMode", "Texture mode: 0=tile, 1=stretch", int32_t{1}, self.textureMode);
        bind("TBeamAnim", "Animation: 0=none, 1=random, 2=loop, 3=ping pong", int32_t{0},
             self.animation);
        // At the default of 10 a frame shows for 0.1 seconds, so a loop of four frames takes 0.4.
        bind("TBeamAnimRate", "Frames per second", Range{10, 10}, self.frameRate);
    }
    // Has to run after `sprite` is bound, since `frames` has no key of its own and is filled from
    // that text.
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
