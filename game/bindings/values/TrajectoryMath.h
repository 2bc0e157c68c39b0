#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "script/binding/Descriptor.h"

namespace qelScene {
class Creature;
}

namespace game {

/// Launch velocities for scripts, without launching anything: a value without data. Each answer is
/// zero without a creature to start from; a lob that finds no arc answers its 45-degree fallback.
struct TrajectoryMath : Unassignable {
    static Vec4 GetFlatInitVelGivenWorldPos(Creature* from, const Vec4& target, float speed);
    static Vec4 GetFlatInitVelGivenForwardDist(Creature* from, float speed);
    static Vec4 GetLobInitVelGivenWorldPosAndMaxDist(Creature* from, const Vec4& target,
                                                     float maxDistance, float gravity, bool flat);
    /// `pitch` in radians.
    static Vec4 GetLobInitVelGivenWorldPosAndPitch(Creature* from, const Vec4& target, float pitch,
                                                   float fallbackDistance, float gravity);
    static Vec4 GetLobInitVelGivenForwardDistAndMaxDist(Creature* from, float distance,
                                                        float maxDistance, float gravity,
                                                        bool flat);
    static Vec4 GetLobInitVelGivenForwardDistAndPitch(Creature* from, float distance, float pitch,
                                                      float fallbackDistance, float gravity);
};

class TrajectoryMathDescriptor final : public ValueDescriptor<TrajectoryMath, 1, 4> {
public:
    TrajectoryMathDescriptor() : ValueDescriptor("TrajectoryMath") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
