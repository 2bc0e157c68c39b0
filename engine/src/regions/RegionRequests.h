#pragma once

#include "regions/RegionRegistry.h"
#include "regions/RegionStreamThread.h"

// A region has at most one current request. A request of the same kind shares its thread. One of
// the other kind cancels it, or else supersedes it and waits until it has ended.

namespace qelScene {

/// Never null: for a locked region the thread has already ended as aborted. With `lock`, the region
/// is locked once the request is made.
RefPtr<RegionStreamThread> RequestRegionLoad(const String& name, bool lock = false);
/// With `unlock`, the region is unlocked first.
RefPtr<RegionStreamThread> RequestRegionDump(const String& name, bool unlock = false);

/// Whether the region is neither wholly there nor wholly gone.
bool IsRegionInTransit(const String& name);

/// For shutdown: ends every request where it stands, without any event.
void StopRegionRequests();

// For the region threads.
RegionStreamThread* FindSupersededRequest(const String& name);
void RemoveRegionRequest(const RegionStreamThread& thread);

}  // namespace qelScene
