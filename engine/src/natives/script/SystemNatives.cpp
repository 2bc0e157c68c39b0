/*
 * Lets scripts leave the program for the launcher and ask which play mode it was given. Both work
 * through the shared launcher arguments, from which the mode is read and into which the exit code
 * is written.
 */
#include "natives/script/SystemNatives.h"

#include "core/app/LauncherArguments.h"
#include "core/app/PS2Platform.h"
#include "qelSound/SoundManager.h"

namespace qelNatives {
namespace {

ExitCode ChooseExitCode(bool quit)
{
    if (NTSystem::IsAttractMode()) {
        return quit ? ExitCode::AttractQuit : ExitCode::AttractReset;
    }
    return quit ? ExitCode::Quit : ExitCode::Reset;
}

}  // namespace

void NTSystem::Restart(bool quit)
{
    SoundManager::Get().Flush();
    // This has to come before Exec, which need not return. Quitting in attract mode gives
    // AttractQuit, and a reset outside it gives Reset.
    GetLauncherArguments().exitCode = ChooseExitCode(quit);
    PS2Platform::Get().Exec({}, {});
}

bool NTSystem::IsAttractMode()
{
    return GetLauncherArguments().playMode == LauncherArguments::kAttractMode;
}

void SystemDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTSystem::Restart>("restart");
    bind.Native<&NTSystem::IsAttractMode>("isattractmode");
    bind.Native<&NTSystem::IsDemoMode>("isdemomode");
}

}  // namespace qelNatives
