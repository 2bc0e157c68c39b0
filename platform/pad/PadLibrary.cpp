/*
 * Emulates a controller library on top of the sockets, with one record for each port. Status and
 * read calls first compare the socket with the pad last found there, and a change resets that
 * record and stills the motors. Commands such as choosing a mode or aligning actuators work only
 * on an analog pad in an open port, and they make the next status call report a busy pad. Since a
 * replug forgets the mode and the alignment, the caller has to set both again afterwards.
 */
#include "platform/pad/PadLibrary.h"

#include "platform/pad/PadScript.h"

#include <algorithm>
#include <utility>

namespace host {
namespace {

// These numbers are what the alignment bytes are matched against.
enum Actuator { kSmallMotor, kLargeMotor, kActuatorCount };

constexpr PadMode kAnalogPadModes[] = {PadMode::Digital, PadMode::Analog};
constexpr PadActuatorBytes kUnaligned = {kNoActuator, kNoActuator, kNoActuator,
                                         kNoActuator, kNoActuator, kNoActuator};

/// The pad that the library last found in a socket.
struct Pad {
    PadKind kind = PadKind::None;
    PadMode mode = PadMode::None;
    // Set by a command and cleared by the status call that reports it.
    bool executing = false;
    PadActuatorBytes alignment = kUnaligned;
};

struct Port {
    bool open = false;
    Pad pad;
};

Port g_ports[kPadPortCount];

bool Exists(PadAddress address)
{
    return address.port >= 0 && address.port < kPadPortCount && address.slot == 0;
}

bool IsOpen(PadAddress address)
{
    return Exists(address) && g_ports[address.port].open;
}

/// The pad at this address if it is of the kind that takes commands.
Pad* FindAnalogPad(PadAddress address)
{
    const bool found = IsOpen(address) && g_ports[address.port].pad.kind == PadKind::Analog;
    return found ? &g_ports[address.port].pad : nullptr;
}

PadMode GetPowerOnMode(PadKind kind)
{
    switch (kind) {
    case PadKind::Analog:
    case PadKind::Digital:
        return PadMode::Digital;
    case PadKind::Foreign:
        return PadMode::Mouse;
    default:
        return PadMode::None;
    }
}

/// Finds what the socket of an open port holds now, as the console's pad service does on its own
/// whether or not anyone asks. Returns whether the pad changed.
bool FollowSocket(PadAddress address)
{
    // The script must write its input first, or the kind read below would be that of an earlier
    // frame.
    ApplyPlayingPadScript();
    Pad& pad = g_ports[address.port].pad;
    const PadKind kind = GetPadInput(address.port).kind;
    if (kind == pad.kind) {
        return false;
    }
    // One pad cannot turn into another without the socket having been empty.
    const PadKind found = pad.kind == PadKind::None ? kind : PadKind::None;
    // An analog pad swapped for a digital one is first recorded as none, and the next call finds
    // the digital one. Everything not named here returns to its default, including the alignment.
    pad = {.kind = found, .mode = GetPowerOnMode(found)};
    SetPadRumble(address.port, {});
    return true;
}

}  // namespace

void PadInit()
{
    PadEnd();
}

void PadEnd()
{
    for (int port = 0; port < kPadPortCount; ++port) {
        g_ports[port] = {};
        SetPadRumble(port, {});
    }
}

bool PadOpenPort(PadAddress address, void* buffer)
{
    if (!Exists(address) || !buffer) {
        return false;
    }
    // Opening a port again forgets its pad, so the next status call finds it anew. The buffer is
    // only tested for null and is not kept.
    g_ports[address.port] = {.open = true};
    return true;
}

PadStatus PadGetStatus(PadAddress address)
{
    if (!IsOpen(address)) {
        return PadStatus::Disconnected;
    }
    Pad& pad = g_ports[address.port].pad;
    // For an analog pad just plugged in, the first call gives Finding and the next Stable. After a
    // command, one call gives ExecutingCommand before Stable returns.
    if (FollowSocket(address)) {
        return pad.kind == PadKind::None ? PadStatus::Disconnected : PadStatus::Finding;
    }
    const PadKind kind = pad.kind;
    if (kind == PadKind::None) {
        return PadStatus::Disconnected;
    }
    if (std::exchange(pad.executing, false)) {
        return PadStatus::ExecutingCommand;
    }
    return kind == PadKind::Analog ? PadStatus::Stable : PadStatus::StableWithoutCommands;
}

std::span<const PadMode> PadGetModeTable(PadAddress address)
{
    return FindAnalogPad(address) ? kAnalogPadModes : std::span<const PadMode>();
}

PadMode PadGetMode(PadAddress address)
{
    return IsOpen(address) ? g_ports[address.port].pad.mode : PadMode::None;
}

PadMode PadGetExtendedMode(PadAddress address)
{
    return FindAnalogPad(address) ? PadGetMode(address) : PadMode::None;
}

bool PadSetMainMode(PadAddress address, int tableIndex)
{
    Pad* pad = FindAnalogPad(address);
    if (!pad || tableIndex < 0 || tableIndex >= std::ssize(kAnalogPadModes)) {
        return false;
    }
    pad->mode = kAnalogPadModes[tableIndex];
    pad->executing = true;
    return true;
}

int PadGetActuatorCount(PadAddress address)
{
    // An analog pad in digital mode reports no actuators, so the mode has to be switched before
    // they are counted.
    return PadGetExtendedMode(address) == PadMode::Analog ? kActuatorCount : 0;
}

bool PadIsActuatorVariable(PadAddress address, int actuator)
{
    return actuator == kLargeMotor && actuator < PadGetActuatorCount(address);
}

bool PadSetActuatorAlignment(PadAddress address, const PadActuatorBytes& alignment)
{
    Pad* pad = FindAnalogPad(address);
    if (pad) {
        pad->alignment = alignment;
        pad->executing = true;
    }
    return pad != nullptr;
}

bool PadSetActuators(PadAddress address, const PadActuatorBytes& values)
{
    const Pad* pad = FindAnalogPad(address);
    if (!pad) {
        return false;
    }
    const auto valueOf = [&](Actuator actuator) -> uint8_t {
        // Finds which position of the values drives this motor. With the alignment {0, 1, 0xff,
        // ...} and the values {1, 0x80, ...}, the small motor is on and the large one gets 0x80. A
        // motor that is not aligned is not found and gets 0, so nothing moves before an alignment
        // is set.
        const size_t index = std::ranges::find(pad->alignment, actuator) - pad->alignment.begin();
        return index < values.size() ? values[index] : 0;
    };
    SetPadRumble(address.port, {valueOf(kSmallMotor) != 0, valueOf(kLargeMotor)});
    return true;
}

bool PadRead(PadAddress address, PadData& data)
{
    if (!IsOpen(address)) {
        return false;
    }
    // A movie reads the pad without ever asking for its status.
    FollowSocket(address);
    const PadMode mode = PadGetMode(address);
    if (mode == PadMode::None) {
        return false;
    }
    const PadInput input = GetPadInput(address.port);
    // The mode goes into the upper four bits, so analog gives 0x70 and digital 0x40. The buttons
    // are inverted: cross alone, 0x0040, becomes 0xff in the high byte and 0xbf in the low one.
    data = {.id = static_cast<uint8_t>(static_cast<int>(mode) << 4),
            .buttonsHigh = static_cast<uint8_t>(~input.buttons >> 8),
            .buttonsLow = static_cast<uint8_t>(~input.buttons)};
    // In other modes the sticks read as centred, whatever the socket holds.
    if (mode == PadMode::Analog) {
        data.left = input.left;
        data.right = input.right;
    }
    return true;
}

}  // namespace host
