#pragma once

#include "core/math/Vec4.h"

#include <memory>

namespace qelSound {

/// Finds how far a sound has to travel to be heard.
class DistanceMeasurer {
public:
    virtual ~DistanceMeasurer() = default;

    virtual void Measure(const Vec4& sound, const Vec4& listener) = 0;
    /// The result of the last `Measure`.
    virtual float GetDistance() const = 0;
};

using DistanceMeasurerFactory = std::unique_ptr<DistanceMeasurer> (*)();

class StraightLineMeasurer final : public DistanceMeasurer {
public:
    void Measure(const Vec4& sound, const Vec4& listener) override
    {
        m_distance = Saturate(Distance(sound, listener));
    }
    float GetDistance() const override { return m_distance; }

private:
    float m_distance = 0;
};

}  // namespace qelSound
