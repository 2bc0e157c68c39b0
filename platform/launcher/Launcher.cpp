#include "platform/launcher/Launcher.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Frames.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/Process.h"
#include "platform/launcher/Options.h"
#include "platform/pad/PadScript.h"
#include "platform/pad/devices/PadDevices.h"
#include "platform/sound/SoundSystem.h"
#include "platform/storage/DeviceFiles.h"
#include "platform/storage/Disc.h"
#include "platform/storage/MemoryCard.h"
#include "platform/window/Screenshot.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;

/// Apart from the game's own exit codes, which are 0 to 5.
constexpr int kCannotStartStatus = 64;

constexpr const char* kBootPath = "cdrom0:\\VANTOREL.ELF;1";
/// The game finds its scripts through the one or in the other. Without both there is nothing to
/// run.
constexpr const char* kConfigurationPath = "cdrom0:\\VANTOREL\\GAME.INI;1";
constexpr const char* kCodeBundlePath = "cdrom0:\\CODE.BG2;1";
constexpr size_t kMaxGameArguments = 64;

/// Static, so that its address, which the game logs, is the same in every run.
const char* g_gameArguments[kMaxGameArguments + 2];

fs::path GetDefaultDisc()
{
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path() / "disc";
}

fs::path GetDefaultCard()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const fs::path data = dataHome && fs::path(dataHome).is_absolute()
                              ? dataHome
                              : fs::path(home ? home : ".") / ".local/share";
    return data / "vantorel";
}

bool SetUpStorage(const Options& options, std::string& error)
{
    const fs::path disc = options.disc.empty() ? GetDefaultDisc() : options.disc;
    if (std::error_code ignored; !fs::is_directory(disc, ignored)) {
        error = "there is no disc folder at " + disc.string();
        return false;
    }
    SetDiscFolder(disc.native());
    if (!OpenDeviceFile(kConfigurationPath) && !OpenDeviceFile(kCodeBundlePath)) {
        error = disc.string() + " is no game disc: it has no vantorel/game.ini";
        return false;
    }
    SetHostFolder(".");
    // Formatting empties a card's folder, so that is one of our own inside the user's.
    const fs::path cards = options.card.empty() ? GetDefaultCard() : options.card;
    SetCardFolder(0, (cards / "card0").native());
    return true;
}

bool SetUpPad(const Options& options, std::string& error)
{
    if (options.padScript.empty()) {
        SetPadInput(0, {});
        return true;
    }
    std::ifstream file(options.padScript);
    if (std::error_code ignored; !file || fs::is_directory(options.padScript, ignored)) {
        error = "cannot read the pad script " + options.padScript.string();
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<PadScript> script = PadScript::Parse(text.str(), error);
    if (!script) {
        error = options.padScript.string() + ": " + error;
        return false;
    }
    PlayPadScript(std::move(script));
    return true;
}

bool SetUpAudioFile(const Options& options, std::string& error)
{
    if (options.audio.empty()) {
        return true;
    }
    std::unique_ptr<SoundOutput> file = CreateWavFile(options.audio, error);
    if (!file) {
        return false;
    }
    SetSoundOutput(std::move(file));
    return true;
}

int CannotStart(const std::string& error)
{
    std::fprintf(stderr, "vantorel: %s\n", error.c_str());
    return kCannotStartStatus;
}

int RunGame(const Options& options, GameMain gameMain, const std::function<void()>& serve)
{
    g_gameArguments[0] = kBootPath;
    std::ranges::copy(options.gameArguments, g_gameArguments + 1);
    const int count = static_cast<int>(options.gameArguments.size()) + 1;

    SetFrameLimit(options.frames);
    QuitOnSignals();
    return RunOnGameThread(
        [&] {
            const int status = gameMain(count, g_gameArguments);
            RunExitHandlers();
            return status;
        },
        serve);
}

int RunGameInWindow(const Options& options, GameMain gameMain)
{
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(error);
    if (!window) {
        return CannotStart(error);
    }
    std::optional<PadDevices> pads;
    if (options.padScript.empty()) {
        pads.emplace();
    }
    if (options.audio.empty()) {
        SetSoundOutput(OpenAudioDevice());
    }
    SetClockMode(ClockMode::Real);
    return RunGame(options, gameMain, [&] {
        window->Update();
        if (pads) {
            pads->Update();
        }
    });
}

}  // namespace

int Launch(int argc, const char* const* argv, GameMain gameMain)
{
    std::string error;
    const std::optional<Options> options = Options::Parse({argv + 1, argv + argc}, error);
    if (!options) {
        return CannotStart(error);
    }
    if (options->help) {
        std::fputs(Options::GetUsage(), stdout);
        return EXIT_SUCCESS;
    }
    if (options->gameArguments.size() > kMaxGameArguments) {
        return CannotStart("too many game arguments");
    }
    if (!SetUpStorage(*options, error) || !SetUpPad(*options, error) ||
        !SetUpAudioFile(*options, error)) {
        return CannotStart(error);
    }
    if (!options->screenshot.empty() && !WriteScreenshotAtExit(options->screenshot, error)) {
        return CannotStart(error);
    }
    return options->headless ? RunGame(*options, gameMain, {})
                             : RunGameInWindow(*options, gameMain);
}

}  // namespace host
