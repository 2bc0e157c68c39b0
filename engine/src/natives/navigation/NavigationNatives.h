#pragma once

#include "scene/navigation/NavHandles.h"
#include "script/binding/Descriptor.h"
#include "script/binding/NativeSymbolValue.h"

namespace qelNatives {

class NavPointDescriptor final : public ValueDescriptor<NavPointHandle, 12, 4> {
public:
    NavPointDescriptor() : ValueDescriptor("NavPoint") {}

private:
    void Describe(Binder& bind) const override;
};

class NavSetDescriptor final : public ValueDescriptor<NavSetHandle, 12, 4, NativeSymbolValue> {
public:
    NavSetDescriptor() : ValueDescriptor("NavSet") {}

private:
    void Describe(Binder& bind) const override;
};

/// A fixed list of positions. It is its own initial value, and copies share the points.
class NTWaypoints {
public:
    /// The bytes of the compiled form, as pairs of hexadecimal digits.
    static std::optional<NTWaypoints> ParseText(const char* text);
    /// A count, then x, y and z of each point.
    static NTWaypoints Read(ResourceInput& input);

    int GetCount() const { return m_list ? static_cast<int>(m_list->points.GetCount()) : 0; }
    /// Zero for an index out of range.
    Vec4 GetWaypoint(int index) const;

private:
    struct PointList final : RefCounted {
        Array<Vec4> points;
    };

    std::span<Vec4> Allocate(uint32_t count);

    RefPtr<PointList> m_list;
};

class WaypointsDescriptor final : public ValueDescriptor<NTWaypoints, 8, 4, NTWaypoints> {
public:
    WaypointsDescriptor() : ValueDescriptor("Waypoints") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
