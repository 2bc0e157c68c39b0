#pragma once

#include "core/containers/Array.h"
#include "qelSound/DistanceMeasurer.h"

namespace qelRender {
class RenderWorld;
}

namespace qelScene {

struct CellRoute {
    float length = kFloatMax;
    /// The start, a point in each portal on the way, and the end.
    Array<Vec4> points{AllocKind::QelScene};
};

/// The shortest way through the portals, open or closed, of a world's cells; the straight line when
/// either end is in no cell. False when there is none within `maxLength`.
bool FindCellRoute(CellRoute& route, const RenderWorld* world, const Vec4& from, const Vec4& to,
                   float maxLength = kFloatMax);

/// Lets sound travel through the portals of the main render world, and straight where it cannot.
std::unique_ptr<DistanceMeasurer> CreateSoundPathDistance();

}  // namespace qelScene
