#include "regions/StreamEventListener.h"

#include "core/containers/List.h"

#include <algorithm>

namespace qelScene {

namespace {

using Listeners = List<StreamEventListener*>;

/// A notification under way: the entry that it calls next. Listeners may start another.
struct Walk {
    Listeners::iterator next;
    Walk* outer;
};

Listeners g_listeners;
Walk* g_walks = nullptr;

/// Walks the live list, taking the next entry before each call, so that a listener added meanwhile
/// is told as well.
template <class Event, class Argument>
void Notify(Event event, Argument& argument)
{
    Walk walk{g_listeners.begin(), g_walks};
    g_walks = &walk;
    while (walk.next != g_listeners.end()) {
        StreamEventListener* listener = *walk.next++;
        (listener->*event)(argument);
    }
    g_walks = walk.outer;
}

}  // namespace

void AddStreamEventListener(StreamEventListener* listener)
{
    g_listeners.push_back(listener);
}

void RemoveStreamEventListener(StreamEventListener* listener)
{
    for (auto entry = g_listeners.begin(); entry != g_listeners.end();) {
        if (*entry != listener) {
            ++entry;
            continue;
        }
        // Script code may remove, or destroy, a listener that a walk is about to call.
        for (Walk* walk = g_walks; walk; walk = walk->outer) {
            if (walk->next == entry) {
                ++walk->next;
            }
        }
        entry = g_listeners.erase(entry);
    }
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
