#pragma once

#include "game/Namespace.h"
#include "game/creatures/HitInfo.h"

namespace game {

/// A hit on its way to the hero, as the current behaviour sees it before the `Player` reacts.
struct PlayerHit {
    HitInfo& info;

    HitRecord GetRecord() const { return info.GetRecord(); }
    /// Changes how the hero will react to it (a `HitReaction`), when the hit has data.
    void SetReaction(int32_t reaction) const
    {
        if (const HitRecord record = GetRecord()) {
            record[HitRecord::reaction] = reaction;
        }
    }
};

}  // namespace game
