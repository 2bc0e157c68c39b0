#pragma once

#include "core/object/WeakPtr.h"
#include "render/RenderTypes.h"
#include "scene/CreatureHandle.h"
#include "scene/components/CreatureComponent.h"

#include <array>
#include <span>

namespace qelScene {

class CellLight;

/// The light at a point, as spherical harmonics with red, green and blue in x, y and z.
using LightCoefficients = std::array<Vec4, kSHCoefficientCount>;

void AddAmbientToCoefficients(LightCoefficients& coefficients, const Vec4& colour);
/// `direction` is the one in which the light travels.
void AddLightToCoefficients(LightCoefficients& coefficients, const Vec4& direction,
                            const Vec4& colour);

/// Returns the light that should cast the shadow; null when none reaches the point.
CellLight* ComputeLightCoefficients(const Vec4& ambient, std::span<const RefPtr<CellLight>> lights,
                                    const Vec4& point, LightCoefficients& coefficients);

/// The light that falls on a creature, worked out again when that has moved. Each looks in one
/// frame of three.
class LightingComponent final : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Lighting;

    LightingComponent();

    /// True once for each move.
    bool NeedsRefresh(const Creature& creature);
    /// From the creature's first cell. Outside all cells the light is magenta.
    void Refresh(const Creature& creature);

    const LightCoefficients& GetCoefficients() const { return m_coefficients; }
    CellLight* GetMainLight() const;

private:
    Vec4 m_position{-1e10f, 2e10f, -3e10f, 1};
    LightCoefficients m_coefficients{};
    WeakPtr<CellLight> m_mainLight;
    uint8_t m_phase;
    bool m_checkSoon = true;
};

/// Once in a frame: gives the next third of the lighting components their turn.
void UpdateCellGroups();

}  // namespace qelScene
