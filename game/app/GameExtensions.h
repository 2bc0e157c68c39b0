#pragma once

#include "game/Namespace.h"

namespace game {

/// What the game's folders above the application add to its start-up. The program fills it in,
/// since the application may not reach up to them; an empty entry adds nothing.
struct GameExtensions {
    /// Registers the game's native types, after the engine's and before the first package loads.
    void (*registerNativeTypes)() = nullptr;
    /// Makes the game creatures' registries with the gameplay services, and ends them with the
    /// subsystems.
    void (*startCreatureServices)() = nullptr;
    void (*stopCreatureServices)() = nullptr;
};

/// Runs an entry that the program filled in; an empty one does nothing.
inline void RunExtension(void (*entry)())
{
    if (entry) {
        entry();
    }
}

}  // namespace game
