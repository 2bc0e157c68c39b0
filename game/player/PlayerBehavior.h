#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/behavior/CreatureBehavior.h"

namespace game {

class Player;
struct EdgeHit;
struct PlayerMotionBlock;

/// What a hit does to the hero, handed to the behaviour first so that it may absorb it.
struct PlayerHit;

/// The heap block handed to a new player behaviour's Init and InitFromClass, in the place of the
/// birth value: the `Player` that it drives. Its switch frees it.
struct PlayerTransition {
    Player* player;
};

inline const TuningData* AsBirthValue(const PlayerTransition* argument)
{
    return reinterpret_cast<const TuningData*>(argument);
}
inline const PlayerTransition* AsTransition(const TuningData* birthValue)
{
    return reinterpret_cast<const PlayerTransition*>(birthValue);
}

/// What the hero's behaviours and the `Player` itself share: a behaviour that waits to replace
/// this one, with its argument, both owned here until the switch.
class PlayerBehaviorBase : public CreatureBehavior {
public:
    ~PlayerBehaviorBase() override;

    /// Nonzero when the behaviour absorbs the hit itself.
    virtual bool HandleHit([[maybe_unused]] PlayerHit& hit) { return false; }

    /// Makes the behaviour of that kind and keeps it for the switch, replacing one kept before. A
    /// request made while another is being queued does nothing.
    void QueueBehavior(BehaviorFactory factory, PlayerTransition* argument);
    bool HasQueuedBehavior() const { return m_queued != nullptr; }
    /// Hands over the queued behaviour and its argument; both null when none waits.
    Behavior* TakeQueuedBehavior(PlayerTransition*& argument);

protected:
    PlayerBehaviorBase() = default;

private:
    void DropQueued();

    Behavior* m_queued = nullptr;
    PlayerTransition* m_queuedArgument = nullptr;
};

/// One state of the hero's movement (run, jump, glide...). Its kind is its factory's address; the
/// selector decides when another kind replaces it. The `Player` owns the current one.
class PlayerBehavior : public PlayerBehaviorBase {
public:
    /// The meaning of Bind's gravity -1: the tune data's default gravity.
    static constexpr float kDefaultGravity = -1;
    /// A block offset of 0: no motion block, or the default animation block.
    static constexpr uint32_t kNoBlock = 0;

    Player& GetPlayer() const { return *m_player; }
    float GetTimeInBehavior() const { return m_timeInBehavior; }

    /// Called on the current behaviour just before the selector's choice replaces it.
    virtual void OnExit() {}
    /// The behaviour's work for a slice of the frame (seconds). It sets `time` to what it did not
    /// use, 0 when it used the whole slice.
    virtual void UpdateBehavior(float& time) = 0;

    /// Adds the slice to the time in this behaviour, then either switches (time becomes 0 and the
    /// answer is true) or runs UpdateBehavior.
    bool Tick(float& time);

    // The movement steps that the behaviours share. They are defined with the ground and air
    // movement.

    /// The stick's move direction as a force on the body's main mass; zero, with the brake set,
    /// when the stick is centred.
    Vec4 SteeringForce();
    void TurnTowardsMove(float dt);
    Vec4 SlopePush();
    void VelocityRedirect();
    void SoftTerrainCheck();
    bool SelectLandingMotion();
    /// `mode` 0 also wants room to hang below the ledge.
    bool EdgeTest(EdgeHit* hit, int mode);
    void RequestEdgeGrab();
    void StartJumpAnim(int32_t state);
    /// Ends with the animation's advance, which leaves in `dt` the time that it did not use.
    void AirControl(float& dt, float gravity, float heldGravity);

protected:
    PlayerBehavior() = default;

    /// Ties the behaviour to the `Player` of the argument and gives the `Player` the motion and
    /// animation blocks at these tune offsets and the gravity; see kNoBlock and kDefaultGravity.
    void Bind(const PlayerTransition* argument, uint32_t motionBlock, uint32_t animBlock,
              float gravity);
    /// Rebinds the blocks only, as the behaviours do every slice.
    void BindBlocks(uint32_t motionBlock, uint32_t animBlock);

private:
    /// Asks the selector for the next kind; true when a switch was decided.
    bool TrySwitch(float time);

    Player* m_player = nullptr;
    float m_timeInBehavior = 0;
};

/// Makes a player behaviour of class T, or null when the heap is spent.
template <class T>
Behavior* MakePlayerBehavior(Creature&)
{
    return new (AllocKind::Behaviors) T;
}

}  // namespace game
