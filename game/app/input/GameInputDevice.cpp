/*
 * Holds the single InputDevices object, which must be created before any update.
 */
#include "game/app/input/GameInputDevice.h"

#include "core/input/InputDevices.h"

namespace game {
namespace {

InputDevices* g_devices = nullptr;

}  // namespace

void CreateGameInputDevice()
{
    assert(!g_devices);
    g_devices = new (AllocKind::Game) InputDevices;
}

void DestroyGameInputDevice()
{
    // The pointer is cleared before the devices are destroyed, so GetGamePad already gives null.
    delete std::exchange(g_devices, nullptr);
}

void UpdateGameInputDevice(float dt)
{
    g_devices->Update(dt);
}

PS2Controller* GetGamePad()
{
    return g_devices ? &g_devices->GetController(0) : nullptr;
}

}  // namespace game
