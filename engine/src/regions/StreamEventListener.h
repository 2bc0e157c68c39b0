#pragma once

#include "core/text/String.h"

namespace qelScene {

class RegionDBase;

/// Hears of regions coming and going, from within their streaming steps: it must not wait. Names
/// are in lower case, with forward slashes.
class StreamEventListener {
public:
    virtual ~StreamEventListener() = default;

    /// Nothing follows it when the load fails or is cancelled.
    virtual void OnLoadStarted([[maybe_unused]] const String& name) {}
    /// The region counts as loaded, and its creatures run.
    virtual void OnLoaded([[maybe_unused]] RegionDBase& region) {}
    /// The region no longer counts as loaded, but is still whole.
    virtual void OnDumpStarted([[maybe_unused]] RegionDBase& region) {}
    virtual void OnDumped([[maybe_unused]] const String& name) {}
};

/// Listeners are told in the order in which they were added, once for each time. The list does not
/// own them: remove one before it dies.
void AddStreamEventListener(StreamEventListener* listener);
/// Removes every entry of it. Safe while an event is being sent.
void RemoveStreamEventListener(StreamEventListener* listener);
bool IsStreamEventListener(const StreamEventListener* listener);

// The senders, for the region threads.
void NotifyLoadStarted(const String& name);
void NotifyLoaded(RegionDBase& region);
void NotifyDumpStarted(RegionDBase& region);
void NotifyDumped(const String& name);

}  // namespace qelScene
