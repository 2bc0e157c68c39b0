#pragma once

#include "collision/CollisionOwner.h"
#include "collision/FaceWalk.h"
#include "core/time/Time.h"

namespace qelScene {

struct CorridorPoint {
    enum class Kind {
        Passed = 0,
        BeforeLedge = 1,  ///< A step up or down was taken from here.
        End = 2,
    };

    Vec4 position;
    Kind kind = Kind::Passed;
};

using Corridor = Array<CorridorPoint>;

/// Moves a point over the walkable faces of the collision world: across edges, up and down low
/// ledges, and along what stands in its way. It changes nothing in that world.
///
/// One that follows faces looks into the body that it stands on: place it anew in each frame, since
/// that body may have gone.
class PolyWalker {
public:
    enum class Mode {
        FollowFaces = 0,
        Free = 1,  ///< Goes on in the plane of its face, whether there is ground or not.
    };

    /// The cycles that all walkers have spent.
    struct Profile {
        uint64_t inFaceWalks = 0;
        uint64_t rayProbes = 0;
        uint64_t sweepProbes = 0;
        uint64_t moves = 0;
    };

    /// Stands the walker on the face at most 12 units above or below the goal, if that is walkable.
    /// It passes through the owner's bodies, is stopped by those in `obstacleMask`, and stands on
    /// those in `surfaceMask`, in which being dynamic does not count.
    bool Place(const CollisionOwner* owner, const Vec4& goal, uint32_t obstacleMask,
               uint32_t surfaceMask, Mode mode);
    /// `Place` for following the faces of static solids.
    bool Walk(const CollisionOwner* owner, const Vec4& goal, uint32_t obstacleMask);

    bool IsFound() const { return m_found; }
    const Vec4& GetPosition() const { return m_stand.position; }
    const CFace& GetFace() const { return m_stand.face; }
    const Vec4& GetFaceNormal() const { return m_stand.face.normal; }

    /// Walks, refills the corridor with the way taken, and returns where it ends. `blocker`, unless
    /// null, gets the creature that last stood in the way. A walker that was not found stays put.
    Vec4 MoveAlong(const Vec4& direction, Corridor& corridor, Creature** blocker, bool probeFlag,
                   float distance);
    Vec4 Move(const Vec4& direction, Creature** blocker, bool probeFlag, float distance);

    /// A marker where it stands, once it has been found, on the debug display.
    void DebugDraw() const;

    static bool IsWalkableSlope(const CFace& face);
    static bool FindFace(Vec4& position, CFace& face, const CollisionOwner* owner,
                         uint32_t surfaceMask);
    /// Brings a point onto the face, and returns the edges that it then lies on.
    static EdgeMask SnapToFace(Vec4& point, const CFace& face);
    /// Goes no further than the face's rim, and returns the edges that stopped it.
    static EdgeMask MoveInFace(Vec4& position, const Vec4& direction, const CFace& face,
                               float distance);
    /// Turns the direction along the obstacles, and a little away. False in a corner.
    static bool Slide(Vec4& direction, const CFace& face, std::span<const Vec4> blockingNormals);

    static const Profile& GetProfile() { return s_profile; }

private:
    /// A step, and a move, end after this many turns.
    static constexpr int kMaxIterations = 31;

    struct Stand {
        Vec4 position = kOrigin;
        CFace face;
    };

    /// What one way of looking ahead found.
    struct Probe {
        enum Result { kClear, kOnNewFace, kBlocked };

        Result result = kClear;
        Stand stand;
        // When blocked.
        Vec4 normal;
        const CollisionOwner* blocker = nullptr;
    };

    enum class StepResult { Arrived, AtEdge, AtWall, AtBody, Failed };

    struct StepOutcome {
        StepResult result;
        Vec4 normal;
        const CollisionOwner* blocker = nullptr;
    };

    StepOutcome Step(const Vec4& direction, float& distance, Corridor& corridor,
                     uint32_t probeMode);
    Probe InFaceWalk(const Vec4& direction, float distance) const;
    bool StepOverEdge(Stand& stand, int edge, const Vec4& direction) const;
    Probe RayProbe(const Vec4& direction, float distance, uint32_t probeMode) const;
    Probe SweepProbe(const Vec4& direction, float distance, uint32_t probeMode) const;
    bool EdgeStep(const StepOutcome& blocked, float& distance);
    bool TryLedge(const Vec4& from, Vec4 to);

    static Profile s_profile;

    bool m_found = false;
    Mode m_mode = Mode::FollowFaces;
    Stand m_stand;
    const CollisionOwner* m_owner = nullptr;
    uint32_t m_obstacleMask = 0;
    uint32_t m_surfaceMask = 0;
};

}  // namespace qelScene
