/*
 * Turns a model's keywords into the flags, mask and mesh kinds that it starts with, and gives out
 * the factory that makes keyword properties. `CollisionDefaults::From` begins with the values for
 * a model without keywords and applies the rule table from top to bottom, so a later rule works on
 * what the earlier ones left. Light, visibility and mesh kinds are settled after the table.
 */
#include "collision/CollisionProperties.h"

#include "collision/CollisionFlags.h"

namespace qelScene {
namespace {

using Flag = CollisionFlag;

const CollisionPropertiesFactory g_plainFactory;
const CollisionPropertiesFactory* g_factory = nullptr;

/// Bits to clear, and then bits to set.
struct BitChange {
    uint32_t clear = 0;
    uint32_t set = 0;

    // Clears before it sets, so a bit in both ends up set: 0110 with clear 0010 and set 1000 gives
    // 1100.
    void Apply(uint32_t& bits) const { bits = (bits & ~clear) | set; }
};

struct KeywordRule {
    const char* keyword;
    BitChange flags;
    BitChange mask = {};
    // What `Has` must return for the rule to apply. With false, a missing keyword triggers it too.
    bool appliesWhen = true;
};

// Drops what earlier rules set, but not what later ones add: NoCollide still ends with kDrawn
// beside kCameraCollides, unless NoDraw is there.
constexpr BitChange Only(uint32_t bits)
{
    return {Flag::kAll, bits};
}

constexpr BitChange kSoften = {Flag::kSolid, Flag::kSoftGround};
constexpr BitChange kNotSolid = {Flag::kSolid};

/// In the order in which they apply.
constexpr KeywordRule kKeywordRules[] = {
    {"NoCollide", Only(Flag::kCameraCollides), Only(0)},
    {"CameraCollideOnly", Only(Flag::kCameraCollides), Only(0)},
    {.keyword = "NoDraw", .flags = {.set = Flag::kDrawn}, .appliesWhen = false},
    {"TransparentToLineOfSight", {Flag::kBlocksSight, Flag::kTransparentToSight}},
    {"Water", {Flag::kSolid, Flag::kWater}, kNotSolid},
    {"ParticleBarrier", {Flag::kSolid, Flag::kParticleBarrier}},
    {"NoCameraCollide", {Flag::kCameraCollides}},
    {"ShadowcastOnly", Only(Flag::kBlocksLight), Only(0)},
    {"SignalObject", {.set = Flag::kSignalObject}},
    {"Snow", kSoften, kNotSolid},
    {"Sand", kSoften, kNotSolid},
    {"Tar", kSoften, kNotSolid},
    {"SoftTerrain", kSoften, kNotSolid},
    {"BoundingVolume", Only(Flag::kBoundingVolume), Only(0)},
    {"DoorVolume", Only(Flag::kDoorVolume), Only(0)},
    {"EnemyBarrier", Only(Flag::kEnemyBarrier), Only(Flag::kEnemyBarrier)},
    {"PlanningBarrier", {.set = Flag::kPlanningBarrier}},
    {"NoCollisionModel", Only(0), Only(0)},
};

// The three geometry keywords count only beside SignalObject, while FallToDeath counts alone.
// SignalObject with just AttackGeom gives kAttack without kSolid; SignalObject with none of them
// falls back to kSolid.
uint32_t GetMeshKinds(const CollisionModelProperties& properties)
{
    uint32_t kinds = properties.Has("FallToDeath"_sym) ? GeometryKind::kGetHit : 0u;
    if (properties.Has("SignalObject"_sym)) {
        kinds |= properties.Has("GetHitGeom"_sym) ? GeometryKind::kGetHit : 0u;
        kinds |= properties.Has("AttackGeom"_sym) ? GeometryKind::kAttack : 0u;
        kinds |= properties.Has("SolidGeom"_sym) ? GeometryKind::kSolid : 0u;
    }
    return kinds != 0 ? kinds : GeometryKind::kSolid;
}

}  // namespace

const CollisionPropertiesFactory& CollisionPropertiesFactory::Get()
{
    return g_factory ? *g_factory : g_plainFactory;
}

void CollisionPropertiesFactory::Install(const CollisionPropertiesFactory* factory)
{
    // Keeps just the pointer, so the factory must live until another one, or null, is installed.
    g_factory = factory;
}

std::unique_ptr<CollisionProperties>
CollisionPropertiesFactory::MakeSurfaceProperties(const KeywordTable& table) const
{
    return std::unique_ptr<CollisionProperties>(new (AllocKind::CModelAttr)
                                                    CollisionProperties(table));
}

std::unique_ptr<CollisionModelProperties>
CollisionPropertiesFactory::MakeModelProperties(const KeywordTable& table) const
{
    return std::unique_ptr<CollisionModelProperties>(new (AllocKind::CModelAttr)
                                                         CollisionModelProperties(table));
}

CollisionDefaults CollisionDefaults::From(const CollisionModelProperties* properties)
{
    CollisionDefaults defaults = {.flags = Flag::kCameraCollides | Flag::kSolid |
                                           Flag::kBlocksSight | Flag::kBlocksLight,
                                  .mask = Flag::kSolid,
                                  .meshKinds = GeometryKind::kSolid};
    if (!properties) {
        return defaults;
    }

    for (const KeywordRule& rule : kKeywordRules) {
        if (properties->Has(Symbol(rule.keyword, /*copy=*/false)) == rule.appliesWhen) {
            rule.flags.Apply(defaults.flags);
            rule.mask.Apply(defaults.mask);
        }
    }
    // Comes after the table, so that it also takes back the kBlocksLight that ShadowcastOnly sets
    // there.
    if (properties->Has("TransparentToLight"_sym)) {
        defaults.flags &= ~Flag::kBlocksLight;
    } else if (!properties->Has("NoDraw"_sym) || properties->Has("ShadowcastOnly"_sym)) {
        defaults.flags |= Flag::kVisibleGeometry;
    }
    defaults.meshKinds = GetMeshKinds(*properties);
    return defaults;
}

}  // namespace qelScene
