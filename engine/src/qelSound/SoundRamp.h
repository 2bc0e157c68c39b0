#pragma once

#include "core/object/WeakPtr.h"
#include "core/tasks/Thread.h"
#include "qelSound/SoundNode.h"

namespace qelSound {

/// For the parameters that can be ramped: those that are one number.
float GetSoundParameter(const SoundNode& node, SoundParamCode code);
void SetSoundParameter(SoundNode& node, SoundParamCode code, float value);

/// Once started, it moves one parameter of an instance or a group evenly from its present value to
/// a target. It ends early with the node.
class SoundRamp : public Thread {
public:
    SoundRamp(SoundNode& node, SoundParamCode code, float seconds, float target);

    float GetInterval() const override { return 1.0f / 30.0f; }
    const char* GetName() const override;

protected:
    void OnStop() override { m_remaining = 0.0f; }
    bool Update(float dt) override;

private:
    WeakPtr<SoundNode> m_node;
    SoundParamCode m_code;
    float m_remaining;
    float m_current;
    float m_target;
    float m_rate;
};

}  // namespace qelSound
