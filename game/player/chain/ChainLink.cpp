/*
 * Ties a link creature to the chain: its behaviour joins the list on creation, seeds its solver
 * state from the creature's birth pose and leaves the list on destruction.
 */
#include "game/player/chain/ChainLink.h"

#include "game/player/chain/Chain.h"
#include "scene/Creature.h"
#include "scene/behavior/BehaviorManager.h"

namespace game {

Behavior* ChainLink::Create(Creature&)
{
    ChainLink* link = new (AllocKind::Behaviors) ChainLink;
    Chain::AddLink(*link);
    return link;
}

ChainLink::~ChainLink()
{
    m_positionHistory.Clear();
    m_yawHistory.Clear();
    Chain::RemoveLink(*this);
}

void ChainLink::InitFromClass(const TuningData*, const TuningData*)
{
    const Creature& creature = *GetCreature();
    // Equal to the current position, so the first Verlet step starts without velocity. The
    // histories get a first sample for Chain::Step to read.
    m_previousPosition = creature.GetPosition();
    m_positionHistory.Reset(kPositionWindow, creature.GetPosition());
    m_yawHistory.Reset(kYawWindow, creature.GetRotation().z);
    Finish();
}

Vec4 ChainLink::GetPosition() const
{
    return GetCreature()->GetPosition();
}

void ChainLink::SetPosition(const Vec4& position)
{
    GetCreature()->SetPosition(position);
}

void RegisterChainBehavior()
{
    RegisterBehavior(ChainLink::kBehaviorName, &ChainLink::Create);
}

}  // namespace game
