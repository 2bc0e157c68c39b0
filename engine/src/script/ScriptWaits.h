#pragma once

#include "script/ScriptObject.h"

namespace qelScript {

class DelayWait final : public ScriptTask {
public:
    explicit DelayWait(float seconds) : m_remaining(seconds) {}

    bool IsRunning() const override { return m_remaining > 0.0f; }
    void Abort() override { m_remaining = 0.0f; }
    void Update(float dt) override { m_remaining -= dt; }

private:
    float m_remaining;
};

/// Runs until the body of an object's state has ended, or the object is gone.
class JoinWait final : public ScriptTask {
public:
    explicit JoinWait(ScriptObject& object) : m_object(&object) {}

    bool IsRunning() const override { return m_object && m_object->GetStateThread(); }
    void Abort() override { m_object.Reset(); }
    void Update(float) override {}

private:
    GCHandle<ScriptObject> m_object;
};

}  // namespace qelScript
