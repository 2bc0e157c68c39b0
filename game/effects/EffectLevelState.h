#pragma once

#include "core/math/Mat44.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "world/models/Model.h"

#include <array>

namespace game {

/// What an effect's effect-level modules share with its particles, its script handle and the code
/// that places it on creatures. Each emitter has one; its instance points at it too.
struct EffectLevelState {
    /// The step that the cached forces below are for.
    float m_stepTime = 0;
    /// Raised by the script handle; lowered at the end of every step.
    bool m_triggered = false;
    bool m_triggered2 = false;

    float m_intervalMin = 0.1f;
    float m_intervalMax = 1.0f;
    int32_t m_intervalCount = 1;

    /// Common gravity times the step: a change of velocity.
    Vec4 m_gravityStep;
    /// The common resistance's damping over the step.
    float m_resistanceStep = 0;

    Vec4 m_attractorPos;
    float m_attractorRadius = 0;
    Vec4 m_attractor2Pos;
    float m_attractor2Radius = 0;

    /// The particles raise it to their largest squared distance from the bounding centre; the
    /// bounding volume takes it up after each step.
    float m_boundExtentSq = 0;
    /// Null: the effect lies in no cell.
    RenderWorld* m_renderWorld = nullptr;
    float m_boundRadius = 0;
    Vec4 m_boundCentre;  ///< In the world.

    std::array<float, 4> m_lightColour = {1, 1, 1, 1};
    float m_floorZ = 0;  ///< In the world.
    RefPtr<Model> m_externalModel;

    int32_t m_trackBone = 0;
    WeakPtr<Creature> m_trackCreature;
    /// The effect's matrix in the frame of the tracked bone.
    Mat44 m_trackLocal = MatrixIdentity();
    Vec4 m_trackOffset;
    /// Over the present step, per second.
    Vec4 m_trackVelocity;

    int32_t m_attractorBone = 0;
    WeakPtr<Creature> m_attractorCreature;

    Vec4 m_beamEnd;
};

}  // namespace game
