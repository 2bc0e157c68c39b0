/*
 * Turns a text script into a list of steps and plays it into port 0. Parsing stops at the first
 * bad word and gives no script at all. Playing has no clock of its own: each call to
 * ApplyPlayingPadScript looks up the present frame and overwrites the socket's input, so frames
 * may be skipped or asked for twice without harm to the result.
 */
#include "platform/pad/PadScript.h"

#include "platform/kernel/Frames.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/ParseNumber.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace host {
namespace {

constexpr std::pair<std::string_view, PadButtons> kButtonNames[] = {
    {"up", kPadUp},
    {"down", kPadDown},
    {"left", kPadLeft},
    {"right", kPadRight},
    {"triangle", kPadTriangle},
    {"cross", kPadCross},
    {"square", kPadSquare},
    {"circle", kPadCircle},
    {"l1", kPadL1},
    {"l2", kPadL2},
    {"l3", kPadL3},
    {"r1", kPadR1},
    {"r2", kPadR2},
    {"r3", kPadR3},
    {"start", kPadStart},
    {"select", kPadSelect},
};

std::optional<PadScript> g_playing;

bool ApplyAxis(std::string_view word, PadInput& input)
{
    // The entries refer to the fields of the input, so assigning to an axis below changes the
    // input itself.
    const std::pair<std::string_view, uint8_t&> axes[] = {{"lx=", input.left.x},
                                                          {"ly=", input.left.y},
                                                          {"rx=", input.right.x},
                                                          {"ry=", input.right.y}};
    for (const auto& [prefix, axis] : axes) {
        if (!word.starts_with(prefix)) {
            continue;
        }
        const auto value = ParseNumber<float>(word.substr(prefix.size()));
        if (value && std::abs(*value) <= 1.0f) {
            // Maps -1 to 0, 0 to 128 and 0.25 to 160. A full 1 would give 256, which does not fit
            // a byte, hence the limit of 255.
            axis = static_cast<uint8_t>(std::min(std::lround((*value + 1) * kStickCentre), 255L));
            return true;
        }
    }
    return false;
}

bool ApplyWord(std::string_view word, PadInput& input)
{
    if (word == "unplugged") {
        input.kind = PadKind::None;
        return true;
    }
    for (const auto& [name, button] : kButtonNames) {
        if (word == name) {
            input.buttons |= button;
            return true;
        }
    }
    return ApplyAxis(word, input);
}

}  // namespace

std::optional<PadScript> PadScript::Parse(std::string_view text, std::string& error)
{
    const HostHeapScope hostHeap;
    PadScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a "#" the search gives npos, and the whole line is kept.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        const auto fail = [&](const char* reason) {
            error = "line " + std::to_string(number) + ": \"" + word + "\" " + reason;
            return std::nullopt;
        };
        if (!(words >> word)) {
            continue;
        }

        const auto frame = ParseNumber<uint64_t>(word);
        if (!frame) {
            return fail("is not a frame number");
        }
        // GetInput searches by halves and relies on this strict order, so an equal frame is
        // refused too.
        if (!script.m_steps.empty() && *frame <= script.m_steps.back().frame) {
            return fail("does not come after the frame before it");
        }
        // Each line starts from an untouched pad, and nothing carries over from the line before. A
        // frame number alone therefore lets go of everything.
        PadInput input;
        while (words >> word) {
            if (!ApplyWord(word, input)) {
                return fail("is neither a button nor a stick position");
            }
        }
        script.m_steps.push_back({*frame, input});
    }
    return script;
}

PadInput PadScript::GetInput(uint64_t frame) const
{
    // Finds the first step after the frame; the one before it applies. With steps at 30 and 32,
    // frame 31 takes the step of 30, and frame 29 gets a plugged-in pad with nothing pressed.
    const auto next = std::ranges::upper_bound(m_steps, frame, {}, &Step::frame);
    return next == m_steps.begin() ? PadInput{} : std::prev(next)->input;
}

void PlayPadScript(std::optional<PadScript> script)
{
    // Stopping leaves the last input in the socket until something else sets it.
    g_playing = std::move(script);
}

void ApplyPlayingPadScript()
{
    if (g_playing) {
        SetPadInput(0, g_playing->GetInput(GetFrameNumber()));
    }
}

}  // namespace host
