/*
 * Keeps at most one listed task of each name, so that callers who ask for the same name link to
 * the same group. The list holds plain pointers and no references.
 */
#include "scene/SimGroup.h"

namespace qelScene {
namespace {

constinit PointerList<SimGroup> s_groups;

}  // namespace

void SimGroup::OnLastRelease()
{
    // Off the list first, or a later search could hand out a group that is being released.
    s_groups.Remove(this);
    Thread::OnLastRelease();
}

void SimGroup::OnUnlink(Thread&)
{
    // The group stops with its last link; until then, an unlink changes nothing here.
    if (!HasLinks()) {
        Stop();
    }
}

RefPtr<SimGroup> FindOrCreateSimGroup(const Symbol& name)
{
    for (SimGroup* group : s_groups) {
        if (group->GetGroupName() == name) {
            return group;
        }
    }
    auto* group = new (AllocKind::Game) SimGroup(name);
    s_groups.PushFront(group);
    return group;
}

}  // namespace qelScene
