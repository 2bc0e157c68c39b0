#include "collision/ContactSolver.h"

#include <optional>

namespace qelScene {
namespace {

/// Planes at less than about a twentieth of a degree have no line in common worth the name.
constexpr float kParallelSineSquared = 1e-6f;

/// For the rounding in a velocity that lies exactly on a further plane.
constexpr float kSlackTolerance = 1e-5f;

Vec4 ProjectOnto(const Vec4& velocity, const ContactPlane& plane)
{
    return velocity - plane.normal * plane.GetSlack(velocity);
}

std::optional<Vec4> ProjectOntoBoth(const Vec4& velocity, const ContactPlane& a,
                                    const ContactPlane& b)
{
    // Within the first plane, this is the shortest way to the second.
    const Vec4 across = ProjectOnPlane(b.normal, a.normal);
    const float sineSquared = LengthSquared(across);
    if (sineSquared < kParallelSineSquared) {
        return std::nullopt;
    }
    const Vec4 onFirst = ProjectOnto(velocity, a);
    return onFirst - across * (b.GetSlack(onFirst) / sineSquared);
}

}  // namespace

Vec4 SolveVelocity(const Vec4& wanted, std::span<const ContactPlane> planes)
{
    if (planes.size() >= kMaxContactPlanes) {
        return g_vecZero;
    }
    if (std::ranges::all_of(
            planes, [&](const ContactPlane& plane) { return plane.GetSlack(wanted) >= 0.0f; })) {
        return wanted;
    }

    Vec4 best = g_vecZero;
    float bestDistance = kFloatMax;
    const auto consider = [&](const Vec4& candidate, size_t first, size_t second) {
        for (size_t i = 0; i < planes.size(); ++i) {
            if (i != first && i != second && planes[i].GetSlack(candidate) < -kSlackTolerance) {
                return;
            }
        }
        if (const float distance = DistanceSquared(candidate, wanted); distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    };

    for (size_t i = 0; i < planes.size(); ++i) {
        consider(ProjectOnto(wanted, planes[i]), i, i);
    }
    for (size_t i = 0; i < planes.size(); ++i) {
        for (size_t j = i + 1; j < planes.size(); ++j) {
            if (const std::optional<Vec4> candidate =
                    ProjectOntoBoth(wanted, planes[i], planes[j])) {
                consider(*candidate, i, j);
            }
        }
    }
    return best;
}

}  // namespace qelScene
