/*
 * Implements three small script utilities: reading settings, changing the game's time scale and
 * handling strings. Settings and time scale live in shared objects reached through Get(), so a
 * change of speed affects everything that follows the game's time group. The string functions
 * leave their arguments alone and build a new Symbol for each text result.
 */
#include "game/bindings/values/UtilityValues.h"

#include "core/config/Settings.h"
#include "core/tasks/TimeGroup.h"
#include "core/text/NumberPattern.h"

namespace game {
namespace {

// An exclusive limit: 5.9 is accepted and 6 is not.
constexpr float kMaxSimSpeed = 6.0f;

/// Where the thousands separators stop.
constexpr std::string_view kGroupStops = " -+$";

// Folds only the letters A to Z, independent of locale; other bytes pass through unchanged.
char FoldCase(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace

// The setting is read as an integer, so any nonzero number counts as true. The fallback goes in as
// 1 or 0 and comes back out as the same bool.
bool Args::GetBool(const Symbol& key, bool fallback)
{
    return Settings::Get().GetInt(key, fallback ? 1 : 0) != 0;
}

int32_t Args::GetInt(const Symbol& key, int32_t fallback)
{
    return Settings::Get().GetInt(key, fallback);
}

Symbol Args::GetString(const Symbol& key, const Symbol& fallback)
{
    return Settings::Get().GetSymbol(key, fallback);
}

// A scale outside the open range is ignored and the old speed stays; it is not clamped. Zero is
// refused too, so this cannot pause the game, and NaN fails both comparisons.
void SimSpeed::SetSimSpeed(float scale)
{
    if (scale > 0 && scale < kMaxSimSpeed) {
        TimeGroups::Get().GetGame().SetScale(scale);
    }
}

float SimSpeed::GetSimSpeed()
{
    return TimeGroups::Get().GetGame().GetLocalScale();
}

Symbol StringManipulator::Concat(const Symbol& first, const Symbol& second)
{
    String text(first.GetText());
    text.AppendCStr(second.GetText());
    return Symbol(text);
}

// Counts bytes before the terminator, so a character encoded in several bytes counts more than
// once.
int32_t StringManipulator::Size(const Symbol& text)
{
    return static_cast<int32_t>(std::strlen(text.GetText()));
}

Symbol StringManipulator::Erase(const Symbol& text, int32_t position, int32_t count)
{
    String result(text.GetText());
    // A start outside the text, including one exactly at its end, or a count below 1 leaves the
    // text unchanged. The sign is tested before the cast to unsigned.
    if (position >= 0 && static_cast<uint32_t>(position) < result.GetLength() && count > 0) {
        result.Replace(position, count, "", 0);
    }
    return Symbol(result);
}

Symbol StringManipulator::IntToString(int32_t value)
{
    return Symbol(FormatNumber("%d", value, kBufferSize));
}

Symbol StringManipulator::IntToFormattedString(int32_t value, const Symbol& format, bool group)
{
    // Formatting comes first and grouping works on the finished text, so signs and padding from
    // the format are already present when the separators are placed.
    const String text = FormatNumber(format.GetText(), value, kGroupedBufferSize);
    return Symbol(group ? GroupThousands(text, kGroupedBufferSize) : text);
}

Symbol StringManipulator::FloatToString(float value)
{
    // Two decimals: 2.5 becomes "2.50".
    return Symbol(FormatNumber("%.2f", static_cast<double>(value), kBufferSize));
}

Symbol StringManipulator::FloatToFormattedString(float value, const Symbol& format)
{
    return Symbol(FormatNumber(format.GetText(), static_cast<double>(value), kBufferSize));
}

// Answers what follows the head, with case mattering: "ui_" and "ui_menu" give "menu". The head
// must be strictly shorter, so equal texts give the same default Symbol as a mismatch.
Symbol StringManipulator::IfMatchHeadGetTail(const Symbol& head, const Symbol& text)
{
    const std::string_view prefix = head.GetText();
    const std::string_view whole = text.GetText();
    if (prefix.size() < whole.size() && whole.starts_with(prefix)) {
        return Symbol(String(whole.substr(prefix.size())));
    }
    return {};
}

int32_t StringManipulator::StrCmpI(const Symbol& first, const Symbol& second)
{
    const char* a = first.GetText();
    const char* b = second.GetText();
    for (;; ++a, ++b) {
        const int difference =
            static_cast<unsigned char>(FoldCase(*a)) - static_cast<unsigned char>(FoldCase(*b));
        // With no difference, a terminator in one text means both have ended, so testing `a` is
        // enough. If one text is shorter, its 0 differs from the other's character and ends the
        // loop: "ab" against "ABC" gives 0 - 'c', which is -99.
        if (difference != 0 || *a == '\0') {
            return difference;
        }
    }
}

String StringManipulator::GroupThousands(const String& text, uint32_t bufferSize)
{
    String grouped = text;
    // Works from the right, so an insertion never shifts the positions still to come. "1234567"
    // gets a comma at 4, then at 1, and becomes "1,234,567".
    for (int at = static_cast<int>(text.GetLength()) - 3; at > 0; at -= 3) {
        // Looks at both sides of the gap, so no comma lands next to a sign or padding: "-123456"
        // becomes "-123,456" and stops at 1, where the minus is on the left.
        if (kGroupStops.find(grouped[at]) != std::string_view::npos ||
            kGroupStops.find(grouped[at - 1]) != std::string_view::npos) {
            break;
        }
        grouped.Replace(at, 0, ",", 1);
    }
    // The commas lengthen the text, so it is cut to the buffer size less one only after grouping.
    return grouped.Substr(0, bufferSize - 1);
}

void ArgsDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Args::GetBool>("getbool");
    bind.Native<&Args::GetInt>("getint");
    bind.Native<&Args::GetString>("getstring");
}

void SimSpeedDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SimSpeed::SetSimSpeed>("setsimspeed");
    bind.Native<&SimSpeed::GetSimSpeed>("getsimspeed");
}

// Scripts reach IntToFormattedString and the others by their lower-case names; GroupThousands is
// not bound and serves only as a helper.
void StringManipulatorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&StringManipulator::Concat>("concat");
    bind.Native<&StringManipulator::Size>("size");
    bind.Native<&StringManipulator::Erase>("erase");
    bind.Native<&StringManipulator::IntToString>("inttostring");
    bind.Native<&StringManipulator::IntToFormattedString>("inttoformattedstring");
    bind.Native<&StringManipulator::FloatToString>("floattostring");
    bind.Native<&StringManipulator::FloatToFormattedString>("floattoformattedstring");
    bind.Native<&StringManipulator::IfMatchHeadGetTail>("ifmatchheadgettail");
    bind.Native<&StringManipulator::StrCmpI>("strcmpi");
}

}  // namespace game
