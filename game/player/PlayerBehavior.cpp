/*
 * Runs the hero's current behaviour for a slice of time and lines up the one that replaces it.
 * Tick asks the selector first; a decided switch calls OnExit, then queues the new behaviour,
 * which waits here with its argument until TakeQueuedBehavior hands both over. Bind connects a
 * behaviour to its Player.
 */
#include "game/player/PlayerBehavior.h"

#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"

namespace game {
namespace {

/// Set while a switch is being queued, so that a request made meanwhile is ignored.
bool s_queueing = false;

}  // namespace

PlayerBehaviorBase::~PlayerBehaviorBase()
{
    DropQueued();
}

void PlayerBehaviorBase::DropQueued()
{
    // Each pointer is cleared before its delete runs, so a nested call from a destructor finds
    // null and frees nothing twice.
    delete std::exchange(m_queued, nullptr);
    delete std::exchange(m_queuedArgument, nullptr);
}

void PlayerBehaviorBase::QueueBehavior(BehaviorFactory factory, PlayerTransition* argument)
{
    // The argument belongs to this call from the start, so a refused request has to free it, as
    // does one whose factory yields nothing.
    if (s_queueing) {
        delete argument;
        return;
    }
    s_queueing = true;
    DropQueued();
    Creature* const creature = GetCreature();
    m_queued = factory && creature ? factory(*creature) : nullptr;
    if (m_queued) {
        m_queued->SetCreature(creature);
        m_queued->SetFactory(factory);
        m_queuedArgument = argument;
    } else {
        delete argument;
    }
    s_queueing = false;
}

Behavior* PlayerBehaviorBase::TakeQueuedBehavior(PlayerTransition*& argument)
{
    argument = std::exchange(m_queuedArgument, nullptr);
    return std::exchange(m_queued, nullptr);
}

bool PlayerBehavior::Tick(float& time)
{
    m_timeInBehavior += time;
    if (TrySwitch(time)) {
        time = 0;
        return true;
    }
    UpdateBehavior(time);
    return false;
}

bool PlayerBehavior::TrySwitch(float time)
{
    if (!m_player) {
        return false;
    }
    PlayerBehaviorSelector& selector = m_player->GetSelector();
    const BehaviorFactory next = selector.ChooseNext(time);
    const bool restart = selector.TakeRestart();
    // Choosing the running kind is no switch unless a restart was marked: Run chosen during Run
    // answers false, and Tick goes on to UpdateBehavior.
    if (!next || (next == GetFactory() && !restart)) {
        return false;
    }
    // The launch that restarts a jump outlives the exit of the jump that it replaces.
    PendingLaunch* launch = restart ? TakePendingLaunch() : nullptr;
    OnExit();
    if (launch) {
        SetPendingLaunch(launch);
    }
    QueueBehavior(next, m_player->MakeTransition());
    return true;
}

void PlayerBehavior::Bind(const PlayerTransition* argument, uint32_t motionBlock,
                          uint32_t animBlock, float gravity)
{
    // A null argument keeps the Player bound earlier; with none at all, Bind changes nothing.
    if (argument) {
        m_player = argument->player;
    }
    if (!m_player) {
        return;
    }
    Player& player = *m_player;
    BindBlocks(motionBlock, animBlock);
    player.SetGravity(gravity == kDefaultGravity
                          ? player.GetTune().GetFloat(Player::kTuneDefaultGravity)
                          : gravity);
    m_timeInBehavior = 0;
}

void PlayerBehavior::BindBlocks(uint32_t motionBlock, uint32_t animBlock)
{
    Player& player = *m_player;
    const PlayerTune& tune = player.GetTune();
    player.SetMotionBlock(motionBlock == kNoBlock ? nullptr : tune.GetMotionBlock(motionBlock));
    player.SetAnimBlock(
        tune.GetAnimBlock(animBlock == kNoBlock ? Player::kTuneDefaultAnimBlock : animBlock));
}

}  // namespace game
