#pragma once

#include "core/containers/Array.h"
#include "core/memory/OwnedPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

/// Looks, one ray at a time, for a level disc of free floor around a point: first a ring of
/// horizontal rays at a height for walls, then one ray down from the far end of each for drops and
/// steps. The answer is the free radius, or 0.
class CoIdleSpaceProbe {
public:
    /// What a ray found.
    enum class RayResult : uint8_t {
        Clear = 0,
        /// A wall far enough away; or, for a drop ray, a step up.
        Far = 1,
        /// A wall too near; or, for a drop ray, a drop-off.
        Failed = 2,
    };

    struct Ray {
        Vec4 start;
        Vec4 end;  ///< The hit point, when the ray hit.
        RayResult result = RayResult::Clear;
    };

    /// `centre` is on the floor; the walls are looked for at `height` above it. The rays ignore
    /// the bodies of `ignored`, which may be null.
    CoIdleSpaceProbe(const Creature* ignored, const Vec4& centre, float minDistance,
                     float startRadius, float height, float dropTolerance, int rayCount);

    /// Casts the next ray; false when there was none left to cast.
    bool Step();
    bool IsFinished() const { return !HasHorizontalWork() && !HasDropWork(); }
    /// 0 when blocked or failed, or when the free radius is below the minimum.
    float GetResult() const;

    float GetRadius() const { return m_radius; }
    bool IsBlocked() const { return m_blocked; }
    bool HasFailed() const { return m_failed; }
    std::span<const Ray> GetHorizontalRays() const { return m_horizontalRays; }
    std::span<const Ray> GetDropRays() const { return m_dropRays; }

private:
    bool HasHorizontalWork() const;
    bool HasDropWork() const;
    void CastHorizontal();
    void CastDrop();

    WeakPtr<Creature> m_ignored;
    float m_minDistance;
    float m_height;
    float m_dropTolerance;
    uint32_t m_rayCount;
    float m_radius;
    bool m_blocked = false;
    bool m_failed = false;
    float m_angleStep;
    Vec4 m_centre;
    Vec4 m_raisedCentre;
    Array<Ray> m_horizontalRays{AllocKind::Player};
    Array<Ray> m_dropRays{AllocKind::Player};
};

/// Runs a `CoIdleSpaceProbe` around the hero a ray per period, and tells the player's script the
/// free radius once it is found ("oncheckingforcoidlespacedone"); a probe that fails tells nothing.
/// Owned by the `Player`, which updates it every frame.
class CoIdleSpaceChecker {
public:
    static constexpr int kRayCount = 8;
    static constexpr float kPeriod = 0.02f;  ///< Seconds per ray.

    explicit CoIdleSpaceChecker(Creature& hero) : m_hero(&hero) {}

    /// Starts a new probe at the hero's position, in the place of the last one.
    void Start(float minDistance, float startRadius, float height, float dropTolerance);
    void Update(float dt);

    bool IsDone() const { return m_done; }
    /// The last probe, kept after it has finished; null before the first start.
    const CoIdleSpaceProbe* GetProbe() const { return m_probe.Get(); }

private:
    void Finish();

    Creature* m_hero;
    float m_accumulator = 0;
    bool m_done = false;
    OwnedPtr<CoIdleSpaceProbe> m_probe;
};

}  // namespace game
