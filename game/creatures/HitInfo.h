#pragma once

#include "core/object/GCPtr.h"
#include "game/Namespace.h"
#include "script/BaseScriptRecords.h"
#include "script/binding/ScriptValueBox.h"

namespace qelScene {
class Creature;
}

namespace game {

/// One hit on its way from an attacker to its target. Whoever delivers it fills it in; the receiver
/// sets `m_result` when it takes the hit, and a hit that has a result is not taken again.
struct HitInfo {
    /// What `m_result` says. The player code has values of its own.
    enum Result : int32_t {
        kNew = 0,
        kAcceptedByScript = 3,
    };

    /// The struct that the attacker's "gethitdata" answered, or null: then nobody takes the hit.
    HitRecord GetRecord() const { return m_hitData ? m_hitData->As<HitRecord>() : HitRecord{}; }

    /// Kept alive for as long as the hit is.
    GCRootPtr<ScriptValueBox> m_hitData;
    /// The id of the target's sphere that was touched; -1 for any other part, and for no part.
    int32_t m_hitId = -1;
    int32_t m_result = kNew;
    /// The touched part's bone word, less its top bits but the highest.
    uint16_t m_contactFlags = 0;
    /// The attacking script, which is told how its hit was taken; null for none.
    GCHandle<ScriptObject> m_attackerScript;
};

/// The bone word of a part as a hit carries it.
constexpr uint16_t kHitContactFlagsMask = 0x8fff;

/// Hands the hit to the creature's script if that is a "zubcreaturescript"; any other creature
/// ignores it. Returns whether a receiver looked at it (which may still have refused it).
bool SendHitToCreature(Creature& target, HitInfo& hit);

/// Takes the hit when the target is the player's creature, which the heroes' code answers for:
/// true when it did. Installed at start-up; until then every creature's script takes its hits.
using PlayerHitReceiver = bool (*)(Creature& target, HitInfo& hit);
void SetPlayerHitReceiver(PlayerHitReceiver receiver);

}  // namespace game
