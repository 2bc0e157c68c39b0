/*
 * Runs the game inside the launcher's callback, where the Game object is built first and outlives
 * RunApplication.
 */
#include "game/app/Game.h"
#include "game/bindings/GameNativeTypes.h"
#include "platform/launcher/Launcher.h"

int main(int argc, char** argv)
{
    return host::Launch(argc, argv, [](int gameArgc, const char* const* gameArgv) {
        game::Game application({.registerNativeTypes = game::RegisterGameNativeTypes});
        return qelApp::RunApplication(gameArgc, gameArgv);
    });
}
