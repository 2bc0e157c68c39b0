/*
 * Creates the registry once; a repeated call keeps its doors.
 */
#include "game/app/state/DoorRegistry.h"

namespace game {
void DoorRegistry::Create()
{
    if (!Exists()) {
        Singleton::Create();
    }
}

}  // namespace game
