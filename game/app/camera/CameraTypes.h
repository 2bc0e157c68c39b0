#pragma once

#include "game/app/camera/CamSeq.h"
#include "game/app/camera/SettingsRecord.h"
#include "script/BaseScript.h"
#include "script/binding/ScriptForm.h"

// The script classes that only carry the cameras' data.

namespace game {

/// Declares the five settings structs.
class CameraTypes : public BaseScript {
public:
    using BaseScript::BaseScript;
};

/// Holds the presets, which only scripts read.
class BaseCameraPresets final : public CameraTypes {
public:
    using CameraTypes::CameraTypes;
};

struct JitterRecord : ScriptRecord<JitterRecord> {
    struct Channel {
        ScriptField<float> duration;
        ScriptField<float> fadeStart;
        ScriptField<float> amplitude;
        /// In degrees per second.
        ScriptField<float> rate;
    };

    static inline ScriptField<int32_t> kind;
    static inline ScriptField<bool> enabled;
    /// By `JitterAxis`.
    static inline std::array<Channel, 3> channels;
};

/// Holds the jitters that have names.
class BaseCameraJitters final : public BaseScript {
public:
    using BaseScript::BaseScript;

    static inline ScriptMember<ScriptMapOf<JitterRecord>> s_jitters;
};

}  // namespace game
