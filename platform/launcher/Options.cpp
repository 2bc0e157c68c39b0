/*
 * Turns the command line into an Options value in one pass from left to right, and stops at the
 * first mistake with a message in `error`. The options that take a path share one branch driven by
 * two tables: one gives the field to fill, the other the extension that an output file must have.
 * A path is judged by its text alone, without a look at the file system.
 */
#include "platform/launcher/Options.h"

#include "platform/kernel/ParseNumber.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// A new path option needs a row here and a field in Options; Parse then takes it without a branch
// of its own.
constexpr std::pair<std::string_view, std::filesystem::path Options::*> kPathOptions[] = {
    {"--disc", &Options::disc},     {"--card", &Options::card},
    {"--pad", &Options::padScript}, {"--screenshot", &Options::screenshot},
    {"--audio", &Options::audio},
};

/// The format of the files that these write, which their name must say.
constexpr struct {
    std::string_view option, extension, format;
} kOutputFormats[] = {
    {"--screenshot", ".png", "PNG"},
    {"--audio", ".wav", "WAV"},
};

// Only the path's side is put in lower case, so `extension` must be in lower case already:
// "shot.PNG" matches ".png", and a name without an extension matches nothing.
bool HasExtension(const std::filesystem::path& path, std::string_view extension)
{
    const std::string actual = path.extension().string();
    return std::ranges::equal(actual, extension,
                              [](char a, char b) { return std::tolower(a) == b; });
}

std::filesystem::path* FindPathOption(Options& options, std::string_view name)
{
    for (const auto& [option, member] : kPathOptions) {
        if (name == option) {
            return &(options.*member);
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Options> Options::Parse(std::span<const char* const> arguments, std::string& error)
{
    Options options;
    std::vector<std::string> given;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string name = *next++;
        // Takes whatever comes next, even another option's name: "--disc --headless" names a
        // folder "--headless". At the end of the line it gives an empty string, which the path
        // options refuse below.
        const auto takeValue = [&] { return next != arguments.end() ? *next++ : ""; };
        const auto fail = [&](const std::string& reason) {
            error = name + " " + reason + " (see --help)";
            return std::nullopt;
        };

        if (name != "--" && std::ranges::find(given, name) != given.end()) {
            return fail("is given twice");
        }
        given.push_back(name);
        if (name == "--") {
            // These are the caller's pointers, not copies, so the argument strings must outlive
            // the result.
            options.gameArguments.assign(next, arguments.end());
            break;
        } else if (name == "--help") {
            // Parsing goes on, so a mistake after --help is still reported.
            options.help = true;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--frames") {
            // What is not a number is refused like 0, which leaves 0 in `frames` to mean that the
            // option was absent.
            options.frames = ParseNumber<uint64_t>(takeValue()).value_or(0);
            if (options.frames == 0) {
                return fail("needs a number above 0");
            }
        } else if (std::filesystem::path* path = FindPathOption(options, name)) {
            *path = takeValue();
            if (path->empty()) {
                return fail("needs a path");
            }
            for (const auto& [option, extension, format] : kOutputFormats) {
                if (name == option && !HasExtension(*path, extension)) {
                    return fail("writes " + std::string(format) + ": " + path->string() +
                                " must end in " + std::string(extension));
                }
            }
        } else {
            return fail("is not an option");
        }
    }
    return options;
}

const char* Options::GetUsage()
{
    return R"(Usage: vantorel [options] [-- game arguments]

  --disc DIR             the game disc (default: the sample, "disc" beside the program)
  --card DIR             where the memory card is kept (default: vantorel in the XDG data folder)
  --headless             no window, no audio device, and a virtual clock: runs repeat exactly
  --frames N             quit after N frames
  --pad FILE             play a pad script on the first controller, in place of the keyboard
                         and game controllers
  --screenshot FILE.png  write the last picture
  --audio FILE.wav       write the sound to a file instead of playing it
  --help                 print this

Each option may be given once. Messages for you go to the standard error; the standard output is
the console's log.
)";
}

}  // namespace host
