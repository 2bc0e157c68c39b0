#pragma once

#include "tests/support/script/NativePackages.h"

namespace support {

/// A camera's settings: field names with their values.
using CameraFields = std::vector<AsmEntry>;

/// Presets by name.
using CameraPresets = std::vector<std::pair<std::string, CameraFields>>;

struct CameraTuning {
    CameraFields free;
    CameraFields cheat;
    CameraPresets chase;
    CameraPresets combat;
    CameraPresets spline;
    CameraPresets jitters;
    /// Each chase preset event copies "ascombatcamera", as it stands then, to "flagatpreset".
    bool notesCombatFlag = false;
};

/// Completes the native camera class with a state for each mode, and adds "camerascript" in the
/// package "camera", which stays the assembler's current one.
void AssembleCameraScript(ScriptAssembler& scripts, const NativePackages& natives,
                          const CameraTuning& tuning);

}  // namespace support
