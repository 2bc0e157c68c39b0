#pragma once

#include "platform/pad/PadSocket.h"

#include <array>
#include <span>

// The controller library: the engine's side of the sockets. Game thread only. Only slot 0 of each
// port exists, and a port that is not open reads as disconnected.

namespace host {

inline constexpr size_t kPadBufferSize = 256;
inline constexpr size_t kPadBufferAlignment = 64;

struct PadAddress {
    int port = 0;
    int slot = 0;
};

enum class PadStatus {
    Disconnected = 0,
    Finding = 1,
    StableWithoutCommands = 2,
    ExecutingCommand = 5,
    Stable = 6,
};

enum class PadMode {
    None = 0,
    Mouse = 1,
    Digital = 4,
    FlightStick = 5,
    Analog = 7,
};

/// What a pad reports.
struct PadData {
    uint8_t error = 0;
    uint8_t id = 0;
    /// The high and the low byte of the buttons word, with 0 for a button that is down.
    uint8_t buttonsHigh = 0xff;
    uint8_t buttonsLow = 0xff;
    PadStick right;
    PadStick left;
    uint8_t pressures[24] = {};
};

static_assert(sizeof(PadData) == 32);

using PadActuatorBytes = std::array<uint8_t, 6>;
inline constexpr uint8_t kNoActuator = 0xff;

void PadInit();
/// Closes every port and stills the motors.
void PadEnd();
bool PadOpenPort(PadAddress address, void* buffer);

/// Each call moves the pad on: it is busy for one call after being plugged in or given a command.
PadStatus PadGetStatus(PadAddress address);

/// The modes that a pad can be switched to; empty when it has only the one it is in.
std::span<const PadMode> PadGetModeTable(PadAddress address);
PadMode PadGetMode(PadAddress address);
/// The mode of a pad that has a mode table, else none.
PadMode PadGetExtendedMode(PadAddress address);
/// Switches to an entry of the mode table, and locks the pad in it.
bool PadSetMainMode(PadAddress address, int tableIndex);

int PadGetActuatorCount(PadAddress address);
/// Whether an actuator is driven by a value, rather than switched on and off.
bool PadIsActuatorVariable(PadAddress address, int actuator);
/// Says which actuator each byte of the values drives.
bool PadSetActuatorAlignment(PadAddress address, const PadActuatorBytes& alignment);
bool PadSetActuators(PadAddress address, const PadActuatorBytes& values);

bool PadRead(PadAddress address, PadData& data);

}  // namespace host
