#pragma once

#include "core/containers/SList.h"
#include "core/object/RefPtr.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"

namespace qelThread {

/// A named, nested time scale for tasks and callbacks. The scheduler makes and keeps them.
class TimeGroup final : public RefCounted {
public:
    /// A group that is not adjustable ignores `SetScale` and `SetParent`.
    TimeGroup(Symbol name, bool adjustable) : m_name(std::move(name)), m_adjustable(adjustable) {}
    ~TimeGroup() override;

    const Symbol& GetName() const { return m_name; }
    TimeGroup* GetParent() const { return m_parent; }
    float GetLocalScale() const { return m_localScale; }
    /// Its own scale times those of all its ancestors.
    float GetEffectiveScale() const { return m_effectiveScale; }
    float GetScaledFrameTime() const;

    void SetScale(float scale);
    /// Null for none. A group cannot be put below itself.
    void SetParent(TimeGroup* parent);

private:
    bool IsSelfOrAncestorOf(const TimeGroup* group) const;
    void Propagate();

    Symbol m_name;
    float m_effectiveScale = 1.0f;
    float m_localScale = 1.0f;
    TimeGroup* m_parent = nullptr;
    PointerList<TimeGroup, AllocKind::QelThread> m_children;
    bool m_adjustable;
};

/// The game's six time groups. "pause" is the parent of "camera" and "gamedebugscale", and that of
/// "game"; "ui" and "edit" stand alone.
class TimeGroups : public Singleton<TimeGroups, AllocKind::Misc> {
public:
    void SetPaused(bool paused) { m_pause->SetScale(paused ? 0.0f : 1.0f); }

    TimeGroup& GetPause() const { return *m_pause; }
    TimeGroup& GetGameDebugScale() const { return *m_gameDebugScale; }
    TimeGroup& GetGame() const { return *m_game; }
    TimeGroup& GetUI() const { return *m_ui; }
    TimeGroup& GetCamera() const { return *m_camera; }
    TimeGroup& GetEdit() const { return *m_edit; }

private:
    friend Singleton;
    friend void CreateTimeGroups();
    friend void DestroyTimeGroups();
    using Singleton::Create;
    using Singleton::Destroy;

    TimeGroups();

    RefPtr<TimeGroup> m_pause;
    RefPtr<TimeGroup> m_gameDebugScale;
    RefPtr<TimeGroup> m_game;
    RefPtr<TimeGroup> m_ui;
    RefPtr<TimeGroup> m_camera;
    RefPtr<TimeGroup> m_edit;
};

/// Needs the scheduler.
void CreateTimeGroups();
void DestroyTimeGroups();

}  // namespace qelThread
