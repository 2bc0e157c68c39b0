#pragma once

#include "core/math/Mat44.h"
#include "core/object/RefCounted.h"

namespace qelRender {

class EffectInstBase;
class EffectTypeBase;

/// An instance's place in one `EffectList`.
struct EffectLink {
    EffectInstBase* previous = nullptr;
    EffectInstBase* next = nullptr;
    bool isListed = false;
};

/// One occurrence of an effect type, as the `EffectManager` schedules it.
class EffectInstBase : public RefCounted {
public:
    EffectInstBase(const EffectInstBase&) = delete;
    EffectInstBase& operator=(const EffectInstBase&) = delete;
    ~EffectInstBase() override;

    virtual EffectTypeBase* GetType() const = 0;
    virtual bool IsRunning() const = 0;
    virtual void Start() = 0;
    /// Returns whether it was running.
    virtual bool Stop() = 0;
    /// Stops, and goes back to the beginning.
    virtual void Reset() = 0;
    /// Acts at most once a frame, for whoever asks first.
    virtual void Simulate(float dt) = 0;
    virtual const Mat44& GetTransform() const = 0;
    /// Returns whether anything was drawn.
    virtual bool Draw() = 0;

    /// On: it is simulated only when it is drawn. Off: in every frame while it runs.
    void SetSimOnDraw(bool on);
    bool IsSimOnDraw() const { return m_simOnDraw; }
    /// In this frame.
    bool IsSimulated() const { return m_simulatedLink.isListed; }
    /// Whether it waits for a frame with particle budget to spare.
    bool IsDeferred() const { return m_deferredLink.isListed; }

protected:
    EffectInstBase();

    /// Follows a change of `IsRunning`: joins the update list or leaves it.
    void RefreshUpdateListing();
    /// False when it already had its turn in this frame.
    bool TakeSimulationTurn();
    /// Postpones `dt` seconds of simulation.
    void Defer(float dt);

private:
    friend class EffectManager;

    void AddDeferredTime(float dt);

    bool m_simOnDraw = true;
    float m_deferredTime = 0;
    EffectLink m_simulatedLink;
    EffectLink m_updateLink;
    EffectLink m_deferredLink;
};

}  // namespace qelRender
