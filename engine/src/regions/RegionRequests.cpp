#include "regions/RegionRequests.h"

#include "regions/RegionDumpThread.h"
#include "regions/RegionLoadThread.h"

namespace qelScene {

namespace {

using Kind = RegionStreamThread::Kind;
using ThreadPtr = RefPtr<RegionStreamThread>;
using Requests = Map<String, ThreadPtr>;

// Only running threads are in these.
Requests g_current;
Requests g_superseded;

void MoveRequest(const String& name, Requests& from, Requests& to)
{
    to.insert(from.extract(name));
}

/// Gets the current thread out of the way of a request of the other kind. Returns an older thread
/// that can serve that request, if there is one.
ThreadPtr Displace(const ThreadPtr& current, Kind wanted)
{
    const String& name = current->GetRegionName();
    const ThreadPtr older = Lookup(g_superseded, name);
    if (!older) {
        current->Cancel();
        if (current->IsRunning()) {
            MoveRequest(name, g_current, g_superseded);
        }
        return nullptr;
    }

    // It has only been waiting for the older one.
    current->Stop();
    if (older->GetKind() != wanted || !older->CanRevive()) {
        return nullptr;
    }
    MoveRequest(name, g_superseded, g_current);
    return older;
}

ThreadPtr MakeThread(const String& name, Kind kind)
{
    if (kind == Kind::Load) {
        return MakeRef<RegionLoadThread>(AllocKind::QelThread, name);
    }
    return MakeRef<RegionDumpThread>(AllocKind::QelThread, name);
}

ThreadPtr StartRegionThread(const String& name, Kind kind)
{
    const ThreadPtr current = Lookup(g_current, name);
    if (current && current->GetKind() == kind) {
        return current;
    }
    // A request that is about to be refused leaves the running ones as they are: a locked region
    // keeps the load that brings it in.
    if (!IsRegionLocked(name)) {
        if (ThreadPtr revived = current ? Displace(current, kind) : nullptr) {
            return revived;
        }
    }
    const ThreadPtr thread = MakeThread(name, kind);
    g_current.try_emplace(name, thread);
    if (!thread->Start()) {
        RemoveRegionRequest(*thread);
    }
    return thread;
}

}  // namespace

RefPtr<RegionStreamThread> RequestRegionLoad(const String& name, bool lock)
{
    const ThreadPtr thread = StartRegionThread(NormalizeRegionName(name), Kind::Load);
    if (lock) {
        LockRegion(name);
    }
    return thread;
}

RefPtr<RegionStreamThread> RequestRegionDump(const String& name, bool unlock)
{
    if (unlock) {
        UnlockRegion(name);
    }
    return StartRegionThread(NormalizeRegionName(name), Kind::Dump);
}

bool IsRegionInTransit(const String& name)
{
    const String key = NormalizeRegionName(name);
    return !FindLoadedRegion(key) && (g_current.contains(key) || g_superseded.contains(key));
}

void StopRegionRequests()
{
    for (Requests* requests : {&g_current, &g_superseded}) {
        while (!requests->empty()) {
            requests->begin()->second->Stop();
        }
    }
}

RegionStreamThread* FindSupersededRequest(const String& name)
{
    return Lookup(g_superseded, name);
}

void RemoveRegionRequest(const RegionStreamThread& thread)
{
    for (Requests* requests : {&g_current, &g_superseded}) {
        const auto entry = requests->find(thread.GetRegionName());
        if (entry != requests->end() && entry->second == &thread) {
            requests->erase(entry);
        }
    }
}

}  // namespace qelScene
