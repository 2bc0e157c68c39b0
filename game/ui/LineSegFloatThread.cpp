#include "game/ui/LineSegFloatThread.h"

#include "core/tasks/TimeGroup.h"
#include "game/ui/Anim2D.h"

namespace game {

void LineSegFloatThread::Create()
{
    if (s_kept) {
        return;
    }
    if (!s_instance) {
        s_instance = new (AllocKind::QelThread) LineSegFloatThread;
    }
    if (s_instance) {
        s_instance->AddRef();
        s_kept = true;
    }
}

void LineSegFloatThread::Destroy()
{
    const RefPtr<LineSegFloatThread> thread = std::exchange(s_instance, nullptr);
    if (!thread) {
        return;
    }
    if (std::exchange(s_kept, false)) {
        thread->Release();
    }
    thread->Stop();
}

void LineSegFloatThread::Add(Anim2D& animation)
{
    if (!s_instance) {
        s_instance = new (AllocKind::QelThread) LineSegFloatThread;
        if (!s_instance) {
            return;
        }
    }
    s_instance->m_running.PushBack(&animation);
    // An animation that starts while the others advance first moves in the next frame.
    s_instance->Start(StartMode::NextFrame);
}

void LineSegFloatThread::Remove(Anim2D& animation)
{
    if (!s_instance) {
        return;
    }
    const int index = s_instance->m_running.IndexOf(&animation);
    if (index >= 0) {
        s_instance->m_running.RemoveAtUnordered(index);
    }
}

bool LineSegFloatThread::Holds(const Anim2D& animation)
{
    return s_instance && s_instance->m_running.Contains(&animation);
}

int LineSegFloatThread::GetCount()
{
    return s_instance ? static_cast<int>(s_instance->m_running.GetCount()) : 0;
}

TimeGroup& LineSegFloatThread::GetTimeGroup() const
{
    return TimeGroups::Get().GetUI();
}

void LineSegFloatThread::OnStop()
{
    // Unless the start-up holds it, it dies now; the next animation to start makes a new one.
    if (s_instance == this && !s_kept) {
        s_instance = nullptr;
    }
}

bool LineSegFloatThread::Update(float dt)
{
    if (m_running.IsEmpty()) {
        Stop();
    } else if (dt > 0) {
        // An animation that finishes takes itself off, and the last one moves into its place.
        for (int i = static_cast<int>(m_running.GetCount()) - 1; i >= 0; --i) {
            if (static_cast<uint32_t>(i) < m_running.GetCount()) {
                m_running[i]->Advance(dt);
            }
        }
    }
    return false;
}

}  // namespace game
