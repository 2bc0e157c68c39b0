/*
 * Names the surface that a contact touched, and casts a ray down to a creature's position to find
 * and name the soft ground there.
 */
#include "game/creatures/level/Surfaces.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionProperties.h"
#include "collision/CollisionQueries.h"
#include "game/creatures/level/BaseGunkScript.h"
#include "scene/Creature.h"

namespace game {
String GetSurfaceName(const CollisionHit& hit)
{
    if (const Creature* creature = CollideableToCreature(hit.owner)) {
        if (const ScriptObject* script = creature->GetScriptObject()) {
            // A creature with a script is settled here and never reaches the keyword lookup; one
            // without a script falls through to it.
            const BaseGunkScript* gunk = BaseGunkScript::From(*script);
            return gunk ? String(BaseGunkScript::s_surface.Get(*gunk).GetText()) : String();
        }
    }
    const Symbol key("GameSurface");
    // The surface's own properties are asked first, so they override the model's.
    for (const CollisionProperties* properties :
         {hit.surfaceProperties, static_cast<const CollisionProperties*>(hit.modelProperties)}) {
        Symbol surface;
        if (properties && properties->Get().GetSymbol(key, surface)) {
            return String(surface.GetText());
        }
    }
    return String();
}

SurfaceUnderCreature GetSurfaceUnderCreature(const Creature* creature, float height)
{
    SurfaceUnderCreature under;
    if (!creature) {
        return under;
    }
    const Vec4 position = creature->GetPosition();
    const Vec4 start = position + Vec4(0, 0, height, 0);
    Vec4 end = position;
    CollisionHit hit;
    // The cast moves `end` to the point it hit. At z = 10 with a height of 2 the ray runs from 12
    // to 10, and a hit at 10.5 gives a distance of 0.5.
    if (CollisionRayCast(start, end, creature->GetCollisionOwner(), &hit,
                         CollisionFlag::kSoftGround, ProbeMode::kSolid)) {
        under.name = GetSurfaceName(hit);
        under.distance = Length(position - end);
    }
    return under;
}

}  // namespace game
