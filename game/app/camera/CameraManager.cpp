/*
 * Switches the game's main view between camera modes and passes each change on to the camera
 * script and the player's controls. A mode set directly is looked up in a table, sent to the
 * script and recorded in m_mode. A preset goes to the script first, and m_mode is then read back
 * from the camera that runs. A global pointer, set on creation and cleared by the destructor, lets
 * other code find the manager and its script. The script may be missing; the methods then skip it
 * and still run.
 */
#include "game/app/camera/CameraManager.h"

#include "game/app/camera/BaseCameraScript.h"
#include "scene/Creature.h"

namespace game {
namespace {

constexpr float kFieldOfView = kPi / 3;

CameraManager* g_manager = nullptr;

/// The modes that can be set directly.
constexpr struct SettableMode {
    // Modes without a row here, such as kCombat and kSpline, are refused by SetMode.
    CameraManager::Mode mode;
    CamMode scriptMode;
    bool playerMoves;
} kSettableModes[] = {
    {CameraManager::kChase, CamMode::Chase, true},
    {CameraManager::kCheat, CamMode::Cheat, true},
    {CameraManager::kFree, CamMode::Free, false},
    {CameraManager::kParkedFree, CamMode::ParkedFree, true},
    {CameraManager::kCinematic, CamMode::Cinematic, false},
};

}  // namespace

void CreateCameraManager()
{
    auto* manager = new (AllocKind::Camera) CameraManager;
    SetMainView(manager);
    // The destructor clears g_manager, so setting it after SetMainView holds even if that call
    // destroys an earlier manager. It comes before LoadCameraScript so that Get and
    // GetCameraScript already work while the script starts.
    g_manager = manager;
    manager->LoadCameraScript();
}

BaseCameraScript* GetCameraScript()
{
    return g_manager ? g_manager->GetScript() : nullptr;
}

CameraManager* CameraManager::Get()
{
    return g_manager;
}

CameraManager::CameraManager() : View(kFieldOfView) {}

CameraManager::~CameraManager()
{
    g_manager = nullptr;
    // Its camera must not outlive the view that it moves.
    if (Thread* thread = m_script ? m_script->GetThread() : nullptr) {
        thread->Stop();
    }
}

void CameraManager::LoadCameraScript()
{
    m_script = BaseCameraScript::New("camerascript"_sym, "camera"_sym);
    if (m_script) {
        m_script->StartObject();
    }
    // Runs without a script too: m_mode still becomes kFree, and the hero's input is turned off if
    // there is a hero.
    SetMode(kFree);
}

BaseCameraScript* CameraManager::GetScript() const
{
    return m_script;
}

int CameraManager::SetMode(int mode, RefCounted* target, bool hold)
{
    if (m_mode == kCinematic) {
        GetCamera()->SetFov(GetFieldOfView());
    }
    // Chase always clears the hold, which CycleMode reads later to choose the way out of the free
    // camera.
    m_hold = hold && mode != kChase;
    const SettableMode* row = std::ranges::find(kSettableModes, mode, &SettableMode::mode);
    if (row == std::end(kSettableModes)) {
        return m_mode;
    }

    if (m_script) {
        // The cast is unchecked, so a target given for these two modes must really be a Creature.
        // Other modes ignore it.
        const bool takesTarget = mode == kFree || mode == kParkedFree;
        m_script->GoToMode(row->scriptMode, takesTarget ? static_cast<Creature*>(target) : nullptr,
                           hold);
    }
    if (CameraHero* hero = CameraHero::Get()) {
        hero->SetInputEnabled(row->playerMoves);
        // Modes other than these two leave the cheat input as it was.
        if (mode == kChase || mode == kCheat) {
            hero->SetCheatInput(mode == kCheat);
        }
    }
    return m_mode = row->mode;
}

void CameraManager::PushPreset(int kind, const Symbol& name)
{
    // Without a script the kind becomes kOther, which matches no case, so only OnPresetChanged has
    // an effect.
    switch (m_script ? kind : kOther) {
    case kChase:
        m_script->PushChasePreset(name, /*forCombat=*/false, /*force=*/false);
        break;
    case kCombat:
        m_script->PushCombatPreset(name, /*forCombat=*/true);
        break;
    case kSpline:
        m_script->PushSplinePreset(name, /*forCombat=*/false);
        break;
    case kCinematic:
        m_script->PushCinematicPreset(name);
        break;
    }
    OnPresetChanged();
}

void CameraManager::PopPreset(int kind, const Symbol& name)
{
    switch (m_script ? kind : kOther) {
    case kChase:
        m_script->PopChasePreset(name);
        break;
    case kCombat:
        m_script->PopCombatPreset(name);
        break;
    case kSpline:
        m_script->PopSplinePreset(name);
        break;
    case kCinematic:
        m_script->PopCinematicPreset(name);
        break;
    }
    OnPresetChanged();
}

/// Sound is heard from the camera again.
void CameraManager::OnPresetChanged()
{
    // Read back from the script rather than taken from the preset's kind, so m_mode follows the
    // camera that really runs. A free or cheat camera gives kOther here.
    m_mode = static_cast<Mode>(GetMode());
    SetListenerCreature(nullptr);
}

int CameraManager::GetMode() const
{
    switch (m_script ? m_script->GetCamMode() : CamMode::ParkedFree) {
    case CamMode::Chase:
        return kChase;
    case CamMode::Combat:
        return kCombat;
    case CamMode::Spline:
        return kSpline;
    case CamMode::Cinematic:
        return kCinematic;
    default:
        return kOther;
    }
}

int CameraManager::GetMode(Symbol& topPreset) const
{
    topPreset = m_script ? m_script->GetTopPresetName() : kEmptySymbol;
    return GetMode();
}

bool CameraManager::ToggleCheatCamera(bool hold)
{
    if (m_mode == kChase) {
        SetMode(kCheat, nullptr, hold);
        return true;
    }
    if (m_mode == kCheat) {
        SetMode(kChase);
        return true;
    }
    return false;
}

void CameraManager::CycleMode(bool hold)
{
    if (m_mode == kChase || m_mode == kCinematic) {
        SetMode(kFree, nullptr, hold);
    } else if (m_mode == kFree) {
        // Without a hold, calls go chase, free, parked, chase. A hold given now or when the free
        // camera was set leaves out the parked one: chase, free, chase.
        SetMode(hold || m_hold ? kChase : kParkedFree);
    } else if (m_mode == kParkedFree) {
        SetMode(kChase);
    }
}

}  // namespace game
