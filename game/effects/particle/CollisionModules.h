#pragma once

#include "game/effects/particle/ParticleContext.h"
#include "game/effects/particle/ParticleModule.h"

// The modules that make particles bounce, and those that sound on a particle's occasions.

namespace qelSound {
class SoundDef;
}

namespace game::particlelevel {

/// Which collision kinds a probe tests: the bits of "TZFloorType" and "TCollideType".
struct CollisionKinds {
    static constexpr int32_t kTerrain = 1;
    static constexpr int32_t kBarrier = 2;
    static constexpr int32_t kBoth = kTerrain | kBarrier;

    /// The collision categories of those kinds.
    static uint32_t ToCategories(int32_t kinds);
};

/// Bounces particles off the effect's floor.
struct ZCollide final : ParticleModule<ZCollide, ParticleModuleId::ZCollide> {

    static void Test(float floor, float lift, const Vec4& position, MotionPass& pass);
};

struct TerrainZCollideData {
    float floor;  ///< World z, measured at birth.
};

/// Bounces particles off the floor that each measured under itself at birth.
struct TerrainZCollide final
    : ParticleModule<TerrainZCollide, ParticleModuleId::TerrainZCollide, TerrainZCollideData> {
    using Data = TerrainZCollideData;
    /// How far above its floor a particle ends a bounce.
    static constexpr float kLift = 0.1f;

    static void Describe(auto& self, auto& bind)
    {
        bind("TZFloorMax", "Z-floor probe length", 1000.0f, self.probeLength);
        bind("TZFloorType", "Terrain=1, Barrier=2, Both=3", CollisionKinds::kBoth, self.kinds);
    }

    void Birth(const ParticleContext& context) const;

    float probeLength = 1000;
    int32_t kinds = CollisionKinds::kBoth;
};

struct TerrainCollideData {
    bool collides;
};

/// Bounces particles off the level's collision geometry.
struct TerrainCollide final
    : ParticleModule<TerrainCollide, ParticleModuleId::TerrainCollide, TerrainCollideData> {
    using Data = TerrainCollideData;
    /// "TTerrainBounce": any other value leaves along the normal.
    static constexpr int32_t kReflect = 1;
    static constexpr float kLift = 0.1f;

    static void Describe(auto& self, auto& bind)
    {
        bind("TCollideType", "Terrain=1, Barrier=2, Both=3", CollisionKinds::kBoth, self.kinds);
        bind("TTerrainBounce", "Bounce: Reflect=1, Normal=2", kReflect, self.bounce);
        bind("TCollideChance", "% of particles using collision", 100.0f, self.chance);
    }

    void Birth(const ParticleContext& context) const;
    void Test(const ParticleContext& context, MotionPass& pass) const;

    int32_t kinds = CollisionKinds::kBoth;
    int32_t bounce = kReflect;
    float chance = 100;  ///< Per cent, kept so.
};

/// What the three sound modules share: a sound, and the chance that it plays.
template <class Module, ParticleModuleId kId>
struct SoundModule : ParticleModule<Module, kId> {
    void ResolveResources() override;
    /// At the particle's position.
    void Play(const ParticleContext& context) const;

    String soundName;
    RefPtr<SoundDef> sound;
    float probability = 1;  ///< A missing key is 1 per cent, not this.
};

struct BirthSound final : SoundModule<BirthSound, ParticleModuleId::BirthSound> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TBirthSoundRes", "Sound resource", String(), self.soundName);
        bind("TBirthSoundProb", "% chance to play", 1.0f, self.probability, kPercent);
    }
};

struct DeathSound final : SoundModule<DeathSound, ParticleModuleId::DeathSound> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TDeathSoundRes", "Sound resource", String(), self.soundName);
        bind("TDeathSoundProb", "% chance to play", 1.0f, self.probability, kPercent);
    }
};

struct CollideSound final : SoundModule<CollideSound, ParticleModuleId::CollideSound> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TCollideSoundRes", "Sound resource", String(), self.soundName);
        bind("TCollideSoundProb", "% chance to play", 1.0f, self.probability, kPercent);
    }
};

}  // namespace game::particlelevel
