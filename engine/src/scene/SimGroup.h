#pragma once

#include "core/tasks/Thread.h"
#include "core/text/Symbol.h"

namespace qelScene {

/// A task without work of its own: the tasks that are linked to it run in the same frames. There is
/// one of each name, for as long as something refers to it.
class SimGroup final : public Thread {
public:
    const Symbol& GetGroupName() const { return m_name; }

    float GetInterval() const override { return 10000; }
    const char* GetName() const override { return "SimGroup"; }

private:
    friend RefPtr<SimGroup> FindOrCreateSimGroup(const Symbol& name);

    explicit SimGroup(const Symbol& name) : m_name(name) {}

    void OnLastRelease() override;
    RunPhase OnStart(StartMode) override { return RunPhase::OnDemand; }
    void OnUnlink(Thread& other) override;

    Symbol m_name;
};

RefPtr<SimGroup> FindOrCreateSimGroup(const Symbol& name);

}  // namespace qelScene
