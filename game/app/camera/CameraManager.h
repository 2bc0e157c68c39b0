#pragma once

#include "core/object/GCPtr.h"
#include "game/Namespace.h"
#include "render/view/View.h"

namespace game {

class BaseCameraScript;

/// The game's main view, which the camera script drives. It keeps the player's controls in step
/// with the camera.
class CameraManager final : public View {
public:
    /// The view's modes, which are also its kinds of preset.
    enum Mode {
        kOther = 0,
        kChase = 1,
        kCheat = 2,
        kFree = 3,
        kParkedFree = 4,
        kCombat = 5,  ///< This and the next come only with presets.
        kSpline = 6,
        kCinematic = View::kCinematicMode,
    };

    /// Null when there is none.
    static CameraManager* Get();

    CameraManager();
    ~CameraManager() override;

    /// Starts the script with a free camera. Without the script's class, the camera never moves.
    void LoadCameraScript();
    /// May be null.
    BaseCameraScript* GetScript() const;

    /// `target` is a creature or null.
    int SetMode(int mode, RefCounted* target = nullptr, bool hold = false) override;
    void PushPreset(int kind, const Symbol& name) override;
    void PopPreset(int kind, const Symbol& name) override;
    /// That of the camera that runs, if a preset can have started it; else `kOther`.
    int GetMode() const override;
    int GetMode(Symbol& topPreset) const;
    /// What was last set, or last came of a preset.
    Mode GetManagerMode() const { return m_mode; }

    /// Between the chase and the cheat camera. False in any other mode.
    bool ToggleCheatCamera(bool hold);
    /// From the chase to the free camera, then, unless held, to the parked one, and back.
    void CycleMode(bool hold);

private:
    void OnPresetChanged();

    Mode m_mode = kOther;
    bool m_hold = false;
    GCRootPtr<BaseCameraScript> m_script;
};

/// Makes the manager the main view, which `DestroyMainView` ends.
void CreateCameraManager();

/// Null without a manager or a script.
BaseCameraScript* GetCameraScript();

}  // namespace game
