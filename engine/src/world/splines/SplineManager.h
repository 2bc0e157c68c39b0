#pragma once

#include "core/object/Singleton.h"
#include "world/splines/Spline.h"

namespace qelSys {
class SymbolTable;
}

namespace qelScene {

struct EditSpline;

/// Knows every live spline, in the order of their making. It keeps none alive.
class SplineManager : public Singleton<SplineManager, AllocKind::QelScene> {
public:
    /// `symbols` is the table of the stream that the record came from.
    RefPtr<Spline> CreateSpline(const EditSpline& record, const SymbolTable& symbols);

    int GetCount() const { return static_cast<int>(m_splines.GetCount()); }
    /// Null for an index out of range.
    RefPtr<Spline> GetSpline(int index) const;
    /// The first of that name, or null.
    RefPtr<Spline> FindSpline(const Symbol& name) const;

private:
    friend Singleton;
    friend class Spline;

    SplineManager() = default;

    Array<Spline*> m_splines{AllocKind::QelScene};
};

}  // namespace qelScene
