#pragma once

#include "scene/script/CreatureScript.h"

namespace qelScene {

/// The script of a creature that marks where the player is put on being sent to a region.
class RegionWaiter final : public CreatureScript {
public:
    using CreatureScript::CreatureScript;

    void Finalize() override;

    /// Makes it that region's waiter, and no longer any other's. It also keeps its creature
    /// updated, however far away that is.
    void RegisterWaiter(const Symbol& region);
    void UnregisterWaiter();

    static inline ScriptEvent<void(Creature* player)> Send_ongotcritter;

private:
    Symbol m_region;  ///< Empty while it is not registered.
};

}  // namespace qelScene
