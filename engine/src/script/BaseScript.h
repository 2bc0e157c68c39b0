#pragma once

#include "core/tasks/Thread.h"
#include "script/ScriptObject.h"
#include "script/binding/ScriptHandles.h"

namespace qelNatives {
class NTTimer;
}

namespace qelScript {

class BaseScriptThread;

/// The root of the script classes that have a native side. It is stepped by the frame scheduler,
/// for as long as its state's body runs or it wants ticks.
class BaseScript : public ScriptObject {
public:
    static constexpr float kDefaultTickInterval = 0.01f;

    /// Its own thread runs in the "game" time group. A class that does without one is ticked by
    /// somebody else.
    explicit BaseScript(ScriptClass* scriptClass, bool withThread = true);

    void Finalize() override;
    void StartObject() override;
    void Step() override;

    /// The thread that ticks it, or null.
    virtual Thread* GetThread() const;
    /// Whether to tick it even though no state's body runs.
    virtual bool WantsTick() const { return false; }
    /// In seconds.
    virtual float GetTickInterval() const { return kDefaultTickInterval; }
    virtual void SetTimeScaleGroup(TimeGroup& group);
    /// Steps the state's body. Returns true to get a `PostTick` in this frame.
    virtual bool Tick(float dt);
    virtual void PostTick() {}
    virtual RunPhase OnThreadStart() { return RunPhase::Update; }
    virtual void OnThreadStop() {}

    bool NeedsTick() const { return GetStateThread() || WantsTick(); }

    static inline ScriptEvent<void(const qelNatives::NTTimer& timer)> Send_ontimer;
    static inline ScriptEvent<void(int channel, int message)> Send_onsignal;
    static inline ScriptEvent<void(const Symbol& region, int kind)> Send_onstreamingevent;
    static inline ScriptEvent<void(int kind)> Send_onverticalcamerajitterdone;
    static inline ScriptEvent<void(int kind)> Send_onsidecamerajitterdone;
    static inline ScriptEvent<void(int kind)> Send_onforwardcamerajitterdone;

protected:
    ~BaseScript() override;

private:
    void StartThread();
    void DetachThread();

    RefPtr<BaseScriptThread> m_thread;
};

}  // namespace qelScript
