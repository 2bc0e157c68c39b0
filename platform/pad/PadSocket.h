#pragma once

#include <cstdint>

// The player's side of the two controller sockets: what is plugged in, and what the hands do to it.
// Safe on any thread. PadLibrary.h is the engine's side.

namespace host {

inline constexpr int kPadPortCount = 2;
inline constexpr uint8_t kStickCentre = 128;

/// Bits of the buttons word.
enum PadButtons : uint16_t {
    kPadL2 = 0x0001,
    kPadR2 = 0x0002,
    kPadL1 = 0x0004,
    kPadR1 = 0x0008,
    kPadTriangle = 0x0010,
    kPadCircle = 0x0020,
    kPadCross = 0x0040,
    kPadSquare = 0x0080,
    kPadSelect = 0x0100,
    kPadL3 = 0x0200,
    kPadR3 = 0x0400,
    kPadStart = 0x0800,
    kPadUp = 0x1000,
    kPadRight = 0x2000,
    kPadDown = 0x4000,
    kPadLeft = 0x8000,
};

enum class PadKind {
    None,
    Analog,   ///< Two sticks and two motors.
    Digital,  ///< Buttons only.
    Foreign,  ///< Something that is no game pad.
};

/// 0 is left or up, 255 right or down.
struct PadStick {
    uint8_t x = kStickCentre;
    uint8_t y = kStickCentre;

    bool operator==(const PadStick&) const = default;
};

struct PadInput {
    PadKind kind = PadKind::Analog;
    uint16_t buttons = 0;
    PadStick left;
    PadStick right;

    bool operator==(const PadInput&) const = default;
};

inline constexpr PadInput kNoPad = {.kind = PadKind::None};

struct PadRumble {
    bool smallMotor = false;
    uint8_t largeMotor = 0;

    bool operator==(const PadRumble&) const = default;
};

void SetPadInput(int port, const PadInput& input);
PadInput GetPadInput(int port);

void SetPadRumble(int port, PadRumble rumble);
PadRumble GetPadRumble(int port);

/// Whether a person holds the pads, so that a prompt may wait for an answer. False at first.
void SetPlayerPresent(bool present);
bool IsPlayerPresent();

}  // namespace host
