/*
 * Builds the table of effect-level module prototypes, one new object per module, and turns the
 * beam's sprite text into its list of frames.
 */
#include "game/effects/EffectModules.h"

#include "game/effects/GameEffectModuleRegistry.h"

namespace game::effectlevel {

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
    // Catches a list whose length differs from the table's. The order of the list does not matter,
    // as each prototype goes to its own kIndex, but a module named twice would leave another's
    // slot unfilled.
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
