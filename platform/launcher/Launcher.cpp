#include "platform/launcher/Launcher.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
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
#include <pwd.h>
#include <unistd.h>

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
/// A pad script has a short line for each change, and even a long game changes the pad no more
/// than a few times a frame.
constexpr size_t kMaxPadScriptLine = 4096;
constexpr size_t kMaxPadScriptSize = size_t{64} << 20;

/// Static, so that its address, which the game logs, is the same in every run.
const char* g_gameArguments[kMaxGameArguments + 2];

fs::path GetDefaultDisc()
{
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path() / "disc";
}

/// The user's home: $HOME, or else the password database's, as other programs take it; the
/// working folder only when neither names one.
fs::path GetHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) {
        return user->pw_dir;
    }
    return ".";
}

fs::path GetDefaultCard()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const fs::path data =
        dataHome && fs::path(dataHome).is_absolute() ? dataHome : GetHomeFolder() / ".local/share";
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

/// Reads one line, without its end, up to one character beyond the longest that is allowed.
/// False at the end of the file.
bool ReadLine(std::streambuf& file, std::string& line)
{
    line.clear();
    for (int next = file.sbumpc(); next != std::char_traits<char>::eof(); next = file.sbumpc()) {
        if (next == '\n' || line.size() > kMaxPadScriptLine) {
            return true;
        }
        line += static_cast<char>(next);
    }
    return !line.empty();
}

/// Reads a pad script a line at a time, so that an endless one is refused early.
std::optional<std::string> ReadPadScript(const fs::path& path, std::string& error)
{
    // Anything else, such as a pipe that nobody writes to, could keep the start waiting for ever.
    if (std::error_code ignored; fs::exists(path, ignored) && !fs::is_regular_file(path, ignored)) {
        error = "cannot read the pad script " + path.string() + ": it is not a regular file";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the pad script " + path.string();
        return std::nullopt;
    }
    std::string text;
    std::string line;
    for (int number = 1; ReadLine(*file.rdbuf(), line); ++number) {
        if (line.size() > kMaxPadScriptLine) {
            error = path.string() + ": line " + std::to_string(number) + " is longer than " +
                    std::to_string(kMaxPadScriptLine) + " characters";
            return std::nullopt;
        }
        if (text.size() + line.size() + 1 > kMaxPadScriptSize) {
            error = path.string() + " is longer than a pad script may be (" +
                    std::to_string(kMaxPadScriptSize >> 20) + " MB)";
            return std::nullopt;
        }
        text += line;
        text += '\n';
    }
    return text;
}

bool SetUpPad(const Options& options, std::string& error)
{
    if (options.padScript.empty()) {
        SetPadInput(0, {});
        return true;
    }
    const std::optional<std::string> text = ReadPadScript(options.padScript, error);
    if (!text) {
        return false;
    }
    std::optional<PadScript> script = PadScript::Parse(*text, error);
    if (!script) {
        error = options.padScript.string() + ": " + error;
        return false;
    }
    PlayPadScript(std::move(script));
    return true;
}

/// Every output is checked before any is made, so that a refused start leaves them all as they
/// were.
bool CheckOutputs(const Options& options, std::string& error)
{
    return (options.audio.empty() || CheckWavFile(options.audio, error)) &&
           (options.screenshot.empty() || CheckScreenshotTarget(options.screenshot, error));
}

bool OpenOutputs(const Options& options, std::string& error)
{
    if (!options.audio.empty()) {
        std::unique_ptr<SoundOutput> file = CreateWavFile(options.audio, error);
        if (!file) {
            return false;
        }
        SetSoundOutput(std::move(file));
    }
    WriteScreenshotAtExit();
    return true;
}

int CannotStart(const std::string& error)
{
    TellUser(error);
    return kCannotStartStatus;
}

/// Said once the game is sure to start, so that a refused start makes no folder.
void WarnOfAnUnwritableCard(const Options& options)
{
    if (CanWriteCard(0)) {
        return;
    }
    const fs::path cards = options.card.empty() ? GetDefaultCard() : options.card;
    const std::vector<std::string> folders = ListWritableCardFolders(0);
    if (folders.empty()) {
        TellUser("the memory card at " + cards.string() +
                 " cannot be written: nothing will be saved");
        return;
    }
    std::string names;
    for (const std::string& folder : folders) {
        names += (names.empty() ? "" : ", ") + folder;
    }
    TellUser("the memory card at " + cards.string() + " can be written only in " + names +
             ": what is saved there is kept, and nothing else can be saved");
}

int RunGame(const Options& options, GameMain gameMain, const std::function<void()>& serve)
{
    g_gameArguments[0] = kBootPath;
    std::ranges::copy(options.gameArguments, g_gameArguments + 1);
    const int count = static_cast<int>(options.gameArguments.size()) + 1;

    SetFrameLimit(options.frames);
    QuitOnSignals();
    WarnOfAnUnwritableCard(options);
    return RunOnGameThread(
        [&] {
            const int status = gameMain(count, g_gameArguments);
            RunExitHandlers();
            return GetExitStatus(status);
        },
        serve);
}

int RunGameInWindow(const Options& options, Window& window, GameMain gameMain)
{
    std::optional<PadDevices> pads;
    if (options.padScript.empty()) {
        pads.emplace();
    }
    if (options.audio.empty()) {
        SetSoundOutput(OpenAudioDevice());
    }
    SetClockMode(ClockMode::Real);
    return RunGame(options, gameMain, [&] {
        window.Update();
        if (pads) {
            pads->Update();
        }
    });
}

}  // namespace

int Launch(int argc, const char* const* argv, GameMain gameMain)
{
    IgnoreOutputSignals();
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
        !CheckOutputs(*options, error)) {
        return CannotStart(error);
    }
    std::unique_ptr<Window> window;
    if (!options->headless && !(window = Window::Open(error))) {
        return CannotStart(error);
    }
    if (!OpenOutputs(*options, error)) {
        return CannotStart(error);
    }
    return window ? RunGameInWindow(*options, *window, gameMain) : RunGame(*options, gameMain, {});
}

}  // namespace host
