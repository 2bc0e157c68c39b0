#pragma once

#include "core/tasks/Thread.h"
#include "core/text/String.h"

namespace qelScene {

class RegionDBase;

/// The task behind a request to load or to dump a region. It works in small steps, out of the
/// streaming budget of each frame.
class RegionStreamThread : public Thread {
public:
    enum class Kind { Load, Dump };
    enum class Result {
        Ok = 0,       ///< Also while it runs.
        Aborted = 1,  ///< Refused for a locked region, or cancelled.
        Failed = 2,
    };

    virtual Kind GetKind() const = 0;
    const String& GetRegionName() const { return m_regionName; }
    Result GetResult() const { return m_result; }

    /// Runs it to its end now, after the thread that it waits for, and returns the region if that
    /// is loaded then. From within a step of either, it can only leave them to go on later.
    RegionDBase* Complete();

    /// Asks it to give up, which may take it some more steps. False when it has gone too far.
    virtual bool Cancel() { return false; }
    /// Whether it can serve a new request of its kind after it has been superseded.
    virtual bool CanRevive() const { return true; }

protected:
    explicit RegionStreamThread(const String& regionName);

    /// Called only once no older thread works on the region. False when it waits for data.
    virtual bool Step() = 0;

    void SetResult(Result result) { m_result = result; }

    RunPhase OnStart(StartMode mode) override;
    void OnStop() override;
    bool Update(float dt) override;

private:
    /// Whether an older thread still works on the region.
    bool MustWait() const;
    /// False when it waits for data, or has stopped.
    bool RunStep();

    String m_regionName;
    Result m_result = Result::Ok;
    bool m_inStep = false;
};

}  // namespace qelScene
