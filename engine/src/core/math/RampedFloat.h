#pragma once

#include "core/Namespaces.h"

namespace qelSys {

/// A value with a target and a rate. Nothing moves it towards the target, and scripts are tuned to
/// that: only `Reset` changes it.
class RampedFloat {
public:
    explicit constexpr RampedFloat(float value) : m_value(value), m_target(value) {}

    constexpr void Reset(float value) { *this = RampedFloat(value); }
    constexpr void SetTarget(float target, float rate)
    {
        m_target = target;
        m_rate = rate;
    }

    constexpr float GetValue() const { return m_value; }
    constexpr float GetTarget() const { return m_target; }

private:
    float m_value;
    float m_target;
    float m_rate = 0.0f;
};

}  // namespace qelSys
