/*
 * Sets up the engine bindings before constructing the game object, which stays alive on the
 * callback's stack until the application run returns.
 */
#include "game/app/Game.h"
#include "game/program/GameProgram.h"
#include "natives/EngineBindingNames.h"
#include "platform/launcher/Launcher.h"

int main(int argc, char** argv)
{
    return host::Launch(argc, argv, [](int gameArgc, const char* const* gameArgv) {
        qelNatives::InitEngineBindingUnitStatics();
        game::Game application(game::GetGameExtensions());
        return qelApp::RunApplication(gameArgc, gameArgv);
    });
}
