#include "game/app/state/DoorRegistry.h"

namespace game {
namespace {

DoorRegistry* s_registry = nullptr;

}  // namespace

void DoorRegistry::Create()
{
    if (!s_registry) {
        s_registry = new (AllocKind::Planner) DoorRegistry;
    }
}

void DoorRegistry::Destroy()
{
    delete std::exchange(s_registry, nullptr);
}

DoorRegistry& DoorRegistry::Get()
{
    assert(s_registry);
    return *s_registry;
}

}  // namespace game
