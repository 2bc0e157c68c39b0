#pragma once

#include "regions/RegionLoadJob.h"
#include "regions/RegionStreamThread.h"

#include <optional>

namespace qelScene {

/// Drives a region's load job, and tells the listeners of it.
class RegionLoadThread final : public RegionStreamThread {
public:
    explicit RegionLoadThread(const String& regionName) : RegionStreamThread(regionName) {}

    Kind GetKind() const override { return Kind::Load; }
    /// Possible until the bundle has been streamed.
    bool Cancel() override;
    bool CanRevive() const override { return false; }

private:
    bool Step() override;
    void OnStop() override;

    void Begin();
    void Conclude();

    std::optional<RegionLoadJob> m_job;
};

}  // namespace qelScene
