#include "regions/StreamEventListener.h"

#include "core/containers/List.h"

#include <algorithm>

namespace qelScene {

namespace {

List<StreamEventListener*> g_listeners;

/// Listeners run script code, which may add and remove any of them.
template <class Event, class Argument>
void Notify(Event event, Argument& argument)
{
    for (StreamEventListener* listener : List<StreamEventListener*>(g_listeners)) {
        if (IsStreamEventListener(listener)) {
            (listener->*event)(argument);
        }
    }
}

}  // namespace

void AddStreamEventListener(StreamEventListener* listener)
{
    g_listeners.push_back(listener);
}

void RemoveStreamEventListener(StreamEventListener* listener)
{
    g_listeners.remove(listener);
}

bool IsStreamEventListener(const StreamEventListener* listener)
{
    return std::ranges::find(g_listeners, listener) != g_listeners.end();
}

void NotifyLoadStarted(const String& name)
{
    Notify(&StreamEventListener::OnLoadStarted, name);
}

void NotifyLoaded(RegionDBase& region)
{
    Notify(&StreamEventListener::OnLoaded, region);
}

void NotifyDumpStarted(RegionDBase& region)
{
    Notify(&StreamEventListener::OnDumpStarted, region);
}

void NotifyDumped(const String& name)
{
    Notify(&StreamEventListener::OnDumped, name);
}

}  // namespace qelScene
