#include "effects/EffectInstBase.h"

#include "effects/EffectManager.h"

#include <algorithm>

namespace qelRender {
namespace {

/// The most time that an instance collects by waiting.
constexpr float kMaxDeferredTime = 0.2f;

}  // namespace

EffectInstBase::EffectInstBase()
{
    EffectManager::Get().AddInstance(*this);
}

EffectInstBase::~EffectInstBase()
{
    EffectManager::Get().RemoveInstance(*this);
}

void EffectInstBase::SetSimOnDraw(bool on)
{
    if (std::exchange(m_simOnDraw, on) != on) {
        RefreshUpdateListing();
    }
}

void EffectInstBase::RefreshUpdateListing()
{
    EffectList& list = EffectManager::Get().m_updateList;
    list.Remove(*this);
    if (!m_simOnDraw && IsRunning()) {
        list.PushFront(*this);
    }
}

bool EffectInstBase::TakeSimulationTurn()
{
    if (IsSimulated()) {
        return false;
    }
    EffectManager::Get().m_simulatedList.PushFront(*this);
    return true;
}

void EffectInstBase::Defer(float dt)
{
    if (IsDeferred()) {
        AddDeferredTime(dt);
    } else {
        m_deferredTime = dt;
        EffectManager::Get().m_deferredList.PushBack(*this);
    }
}

void EffectInstBase::AddDeferredTime(float dt)
{
    // A longer time was asked for on purpose, such as a script's head start, and is kept.
    if (m_deferredTime < kMaxDeferredTime) {
        m_deferredTime = std::min(m_deferredTime + dt, kMaxDeferredTime);
    }
}

}  // namespace qelRender
