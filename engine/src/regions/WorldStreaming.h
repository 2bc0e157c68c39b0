#pragma once

#include "core/containers/Array.h"
#include "core/object/Singleton.h"
#include "regions/RegionStreamThread.h"

#include <array>
#include <span>

namespace qelScene {

/// A script's wish for a region, which holds over what is visible.
struct RegionPrediction {
    enum class Mode { Load, Dump };

    String name;
    Mode mode = Mode::Load;
};

/// The predictor: works out in each frame which regions should be loaded, and keeps at most one
/// request in flight, for a region or for a cell. It also sets the frame's streaming budget.
class WorldStreaming : public Singleton<WorldStreaming, AllocKind::Region> {
public:
    /// While it is disabled it sees a request in flight to its end, but issues no other.
    void Enable();
    void Disable();
    bool IsEnabled() const { return m_enabled; }

    /// Gives streaming most of each frame, as behind a loading screen.
    void SetPriorityMode(bool on) { m_priorityMode = on; }
    float GetBudgetFraction() const;
    /// In seconds, over the last few frames.
    float GetAverageFrameTime();

    /// Once in a frame: sets the budget, and takes a step.
    void Update();
    void Step();
    /// Takes a step, and then tells whether a request is in flight.
    bool IsBusy();

    /// Replaces any earlier wish for the region. The newest load is the most urgent.
    void AddRequest(const String& region, RegionPrediction::Mode mode);
    void RemoveRequest(const String& region);
    void ClearRequests() { m_scriptRequests.Clear(); }

    /// As of the last step, the most urgent first.
    std::span<const String> GetWantedRegions() const { return m_wanted; }

private:
    friend Singleton;

    static constexpr uint32_t kAveragedFrames = 10;

    /// Disabled, and with the cell scheduler. Needs the cell manager.
    WorldStreaming();
    ~WorldStreaming();

    bool HasRequestInFlight() const;
    void BuildWantedRegions();
    void WantRegionsOfVisibleCells();
    void Want(const String& region);
    /// Turns the request in flight round if wishes have changed. False while it runs.
    bool FollowRequest();
    void IssueRequest();
    RefPtr<RegionStreamThread> RequestNextRegion() const;

    bool m_enabled = false;
    bool m_predictsRegions;
    bool m_priorityMode = false;
    bool m_inStep = false;
    RefPtr<RegionStreamThread> m_request;
    Array<RegionPrediction> m_scriptRequests{AllocKind::Region};  ///< The oldest first.
    Array<String> m_wanted{AllocKind::Region};

    std::array<float, kAveragedFrames> m_frameTimes{};  ///< A ring.
    uint32_t m_framesMeasured = 0;
    uint32_t m_lastFrameMeasured = 0;
};

}  // namespace qelScene
