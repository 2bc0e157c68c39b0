/*
 * Sums the light that reaches a creature into spherical harmonics, and picks one light as the main
 * one. NeedsRefresh tells when the sum is due and already stores the new position, so a true
 * answer must be followed by Refresh or the move is lost. Two shared phase counters spread the
 * checks over three frames: one numbers the components as they are made, and UpdateCellGroups
 * steps the other.
 */
#include "scene/components/LightingComponent.h"

#include "core/math/Colors.h"
#include "scene/Creature.h"
#include "world/cells/Cell.h"
#include "world/cells/CellLight.h"

namespace qelScene {
namespace {

constexpr uint8_t kPhaseCount = 3;
constexpr float kRefreshDistance = 1;

constexpr float kAmbientWeight = 1.1283791f;
/// A light that is no nearer than the main one takes over if this share of it is still stronger.
constexpr float kTakeOverShare = 0.75f;

constinit uint8_t s_framePhase = 0;
constinit uint8_t s_nextCreationPhase = 0;

void StepPhase(uint8_t& phase)
{
    phase = (phase + 1) % kPhaseCount;
}

}  // namespace

void AddAmbientToCoefficients(LightCoefficients& coefficients, const Vec4& colour)
{
    coefficients[0] += AsDirection(colour) * kAmbientWeight;
}

void AddLightToCoefficients(LightCoefficients& coefficients, const Vec4& direction,
                            const Vec4& colour)
{
    // Points towards the light. For a light that shines straight down this is (0, 0, 1), so only
    // entries 0, 2 and 6 change, by 0.282, 0.489 and 0.631 times the colour.
    const Vec4 n = -direction;
    const float basis[kSHCoefficientCount] = {
        0.2820950f,
        0.4886030f * n.y,
        0.4886030f * n.z,
        0.4886030f * n.x,
        1.0925480f * n.x * n.y,
        1.0925480f * n.y * n.z,
        0.3153920f * (3 * n.z * n.z - 1),
        1.0925480f * n.x * n.z,
        0.5462740f * (n.x * n.x - n.y * n.y),
    };
    for (int i = 0; i < kSHCoefficientCount; ++i) {
        coefficients[i] += AsDirection(colour) * basis[i];
    }
}

CellLight* ComputeLightCoefficients(const Vec4& ambient, std::span<const RefPtr<CellLight>> lights,
                                    const Vec4& point, LightCoefficients& coefficients)
{
    coefficients.fill(ColorBlack);
    CellLight* mainLight = nullptr;
    float mainDistance = 9999999;
    float mainStrength = 0;
    for (CellLight* light : lights) {
        Illumination lit;
        if (!light->Illuminate(point, lit)) {
            continue;
        }
        AddLightToCoefficients(coefficients, lit.direction, lit.colour);

        const float strength = LengthSquared(lit.colour);
        // A nearer light takes over however weak it is. Strengths are squared lengths: against a
        // main light of 3, a farther one of 5 wins with 3.75, while one of 3.5 loses with 2.625.
        if (lit.distance < mainDistance || kTakeOverShare * strength > mainStrength) {
            mainLight = light;
            mainDistance = lit.distance;
            mainStrength = strength;
        }
    }
    AddAmbientToCoefficients(coefficients, ambient);
    return mainLight;
}

LightingComponent::LightingComponent() : m_phase(s_nextCreationPhase)
{
    StepPhase(s_nextCreationPhase);
}

bool LightingComponent::NeedsRefresh(const Creature& creature)
{
    // A hidden creature leaves before m_checkSoon is cleared, so a new component still gets its
    // first check out of turn once the creature is shown.
    if (creature.HasFlag(CreatureFlag::kHidden) || (!m_checkSoon && m_phase != s_framePhase)) {
        return false;
    }
    m_checkSoon = false;
    // Measured from the last accepted position, so slow movement adds up: at 0.4 per check in a
    // straight line, the third check sees 1.2 and passes.
    if (DistanceSquared(m_position, creature.GetPosition()) <= Square(kRefreshDistance)) {
        return false;
    }
    m_position = creature.GetPosition();
    return true;
}

void LightingComponent::Refresh(const Creature& creature)
{
    const Vec4& point = creature.GetPosition();
    const std::span<Cell* const> cells = creature.GetDrawable().GetCells();
    m_mainLight = cells.empty()
                      ? ComputeLightCoefficients(ColorMagenta, {}, point, m_coefficients)
                      : ComputeLightCoefficients(cells[0]->GetAmbientColor(), cells[0]->GetLights(),
                                                 point, m_coefficients);
}

CellLight* LightingComponent::GetMainLight() const
{
    return m_mainLight;
}

void UpdateCellGroups()
{
    StepPhase(s_framePhase);
}

}  // namespace qelScene
