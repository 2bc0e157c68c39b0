#pragma once

#include "core/math/Mat44.h"
#include "core/object/RefCounted.h"

// What is far from the main camera, small or slow can be updated less often without its showing.

namespace qelRender {

/// The height of one line of the picture at distance 1, over the 60 frames of a second. Taken from
/// the main camera at the first call, and never again.
float ComputePixelScale();

/// The seconds that something of this size and place may go without an update.
float ComputeViewDistanceFactor(const Vec4& position, float radius);

/// Something whose size may change or be unknown: a model whose render data come and go.
class BoundedShape {
public:
    /// False when it has no bounding sphere at present.
    virtual bool GetBounds(Vec4& centre, float& radius) const = 0;

protected:
    ~BoundedShape() = default;
};

/// Works out an update interval: `base` near the camera, growing by `rate` with distance. The world
/// matrix and the shape are the owner's, and must live as long as the provider is asked.
class UpdateIntervalProvider : public RefCounted {
public:
    /// The seconds until the next update, given those since the last.
    virtual float Compute(float seconds) = 0;

protected:
    UpdateIntervalProvider(float base, float rate, const Mat44& world)
        : m_base(base), m_rate(rate), m_world(&world)
    {
    }

    const Vec4& GetPosition() const { return (*m_world)[3]; }
    float ComputeForSize(float size) const;

private:
    float m_base;
    float m_rate;
    const Mat44* m_world;
};

class DistanceIntervalProvider : public UpdateIntervalProvider {
public:
    DistanceIntervalProvider(float base, float rate, const Mat44& world)
        : UpdateIntervalProvider(base, rate, world)
    {
    }

    float Compute(float seconds) override;
};

/// Gives larger models shorter intervals.
class SizeIntervalProvider : public UpdateIntervalProvider {
public:
    SizeIntervalProvider(float base, float rate, const Mat44& world, const BoundedShape* model)
        : UpdateIntervalProvider(base, rate, world), m_model(model)
    {
    }

    float Compute(float seconds) override;

private:
    const BoundedShape* m_model;
};

/// Gives larger and faster models shorter intervals.
class MotionIntervalProvider : public UpdateIntervalProvider {
public:
    MotionIntervalProvider(float base, float rate, const Mat44& world, const BoundedShape* model)
        : UpdateIntervalProvider(base, rate, world), m_lastPosition(world[3]), m_model(model)
    {
    }

    float Compute(float seconds) override;

private:
    Vec4 m_lastPosition;
    const BoundedShape* m_model;
};

}  // namespace qelRender
