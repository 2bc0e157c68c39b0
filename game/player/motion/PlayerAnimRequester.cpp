/*
 * Drives the hero's main animation layer and remembers which state to go back to after one that
 * plays once. Requests go through PlayLoop, which starts a state at once or, while a once-state
 * plays, only saves it for later. Advance runs the animation, records its status and notes when a
 * once-state has ended. Named external animations go straight to the layer and leave the
 * remembered states as they are.
 */
#include "game/player/motion/PlayerAnimRequester.h"

#include "anim/AnimTypes.h"
#include "anim/AnimationInst.h"
#include "core/math/Mat44.h"
#include "game/app/math/CreatureQueries.h"
#include "game/planner/walkers/WalkerScript.h"
#include "scene/Creature.h"
#include "scene/script/AnimationWait.h"

namespace game {

namespace {

constexpr int kMainLayer = 0;

}  // namespace

bool PlayerAnimRequester::HasEnded(uint8_t status)
{
    return (status & kNothingPlaying) != 0;
}

uint8_t PlayerAnimRequester::Play(int32_t state, bool force, bool once)
{
    if (!force && state == m_currentState) {
        // If the last advance reported bit 1 alone, the answer is 7 without 1, which is 6. Only
        // when all three bits were reported does the request go on and start the state again.
        const uint8_t unfinished = ~m_lastStatus & kStatusBits;
        if (unfinished) {
            return unfinished;
        }
    }
    if (once) {
        return PlayOnce(state);
    }
    PlayLoop(state);
    return 0;
}

void PlayerAnimRequester::PlayLoop(int32_t state)
{
    if (m_playingOnce) {
        m_savedState = state;
        return;
    }
    m_currentState = state;
    if (AnimationInst* animation = m_hero->GetAnimInst()) {
        animation->PlaySequence(state, m_hero, kMainLayer);
    }
}

uint8_t PlayerAnimRequester::PlayOnce(int32_t state)
{
    // A second once-state keeps the first saved state: looping 3, then 5 once, then 6 once, still
    // goes back to 3.
    if (!m_playingOnce) {
        m_savedState = m_currentState;
    }
    // Played at once, in the place of the state played once before, if any.
    m_playingOnce = false;
    PlayLoop(state);
    m_onceFinished = false;
    // Raised only after PlayLoop, which would otherwise save the state and play nothing. EndOnce
    // lowers it first for the same reason.
    m_playingOnce = true;
    return 1;
}

bool PlayerAnimRequester::EndOnce()
{
    if (!m_playingOnce) {
        return false;
    }
    m_playingOnce = false;
    m_onceFinished = false;
    PlayLoop(m_savedState);
    return true;
}

uint8_t PlayerAnimRequester::PlayByName(const Symbol& name)
{
    PlayLoop(FindAnimStateId(*m_hero, name));
    return 0;
}

void PlayerAnimRequester::PlayExternal(const Symbol& name, Creature& owner)
{
    const RefPtr<AnimSeqHandle> handle = AskForAnimation(owner, name);
    AnimationInst* animation = m_hero->GetAnimInst();
    if (handle && animation) {
        animation->PlaySeqHandle(*handle, m_hero, kMainLayer);
    }
}

uint8_t PlayerAnimRequester::Advance(float& dt, bool rootMotion)
{
    if (WalkerScript* script = WalkerScript::Of(m_hero)) {
        dt *= script->CallSimSpeed();
    }
    uint8_t status = 0;
    if (rootMotion) {
        RootMotion motion;
        status = m_hero->RunAnimation(dt, &motion);
        // The translation is in the hero's own frame, so it is turned by the rotation held before
        // the animation's own turn is added below.
        const Vec4 moved = MatrixTransformDirection(EulerToMatrix(m_hero->GetRotation()),
                                                    AsDirection(motion.translation));
        m_hero->SetPosition(m_hero->GetPosition() + moved);
        m_hero->SetRotation(m_hero->GetRotation() + AsDirection(motion.rotation));
        m_hero->UpdateBounds();
    } else {
        // A once-state that ended in the last advance gives way here, before the animation runs
        // again. An advance with root motion leaves that change pending.
        if (m_onceFinished) {
            EndOnce();
        }
        status = m_hero->RunAnimation(dt);
    }
    // What the animation did not use goes back to the behaviour, with root motion or without:
    // a slice that kept its whole time would be run again in the same frame.
    dt = std::max(dt, 0.0f);
    m_lastStatus = status;
    if (m_playingOnce && HasEnded(status)) {
        m_onceFinished = true;
    }
    return status;
}

}  // namespace game
