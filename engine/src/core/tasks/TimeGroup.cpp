/*
 * Keeps a tree of time scales in which each group caches the product of its own scale and its
 * ancestors'. A change of scale or parent recomputes the subtree below it at once, so a read needs
 * no walk upwards. Parent pointers hold no reference, so a dying group must detach itself from
 * both its parent and its children.
 */
#include "core/tasks/TimeGroup.h"

#include "core/tasks/Scheduler.h"

namespace qelThread {
TimeGroup::~TimeGroup()
{
    if (m_parent) {
        m_parent->m_children.Remove(this);
    }
    for (TimeGroup* child : m_children) {
        child->m_parent = nullptr;
        // The parent is cleared first, so the child's scale no longer includes this group's.
        child->Propagate();
    }
}

float TimeGroup::GetScaledFrameTime() const
{
    return Scheduler::Get().GetFrameTime() * m_effectiveScale;
}

void TimeGroup::SetScale(float scale)
{
    if (m_adjustable && scale != m_localScale) {
        m_localScale = scale;
        Propagate();
    }
}

void TimeGroup::SetParent(TimeGroup* parent)
{
    // A cycle would make `Propagate` recurse without end. Null passes this test and detaches the
    // group.
    if (!m_adjustable || parent == m_parent || IsSelfOrAncestorOf(parent)) {
        return;
    }
    if (m_parent) {
        m_parent->m_children.Remove(this);
    }
    m_parent = parent;
    if (m_parent) {
        m_parent->m_children.PushFront(this);
    }
    Propagate();
}

bool TimeGroup::IsSelfOrAncestorOf(const TimeGroup* group) const
{
    return group && (group == this || IsSelfOrAncestorOf(group->m_parent));
}

void TimeGroup::Propagate()
{
    // Parents go before children: 0.5 below an effective 0.5 gives 0.25.
    m_effectiveScale = m_localScale * (m_parent ? m_parent->m_effectiveScale : 1.0f);
    for (TimeGroup* child : m_children) {
        child->Propagate();
    }
}

TimeGroups::TimeGroups()
    : m_pause(&Scheduler::Get().GetTimeGroup("pause"_sym)),
      m_gameDebugScale(&Scheduler::Get().GetTimeGroup("gamedebugscale"_sym)),
      m_game(&Scheduler::Get().GetTimeGroup("game"_sym)),
      m_ui(&Scheduler::Get().GetTimeGroup("ui"_sym)),
      m_camera(&Scheduler::Get().GetTimeGroup("camera"_sym)),
      m_edit(&Scheduler::Get().GetTimeGroup("edit"_sym))
{
    m_camera->SetParent(m_pause);
    m_gameDebugScale->SetParent(m_pause);
    m_game->SetParent(m_gameDebugScale);
}

void CreateTimeGroups()
{
    TimeGroups::Create();
}

void DestroyTimeGroups()
{
    TimeGroups::Destroy();
}

}  // namespace qelThread
