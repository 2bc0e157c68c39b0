/*
 * Saves the light modulation when a directed cinematic starts and restores it at the stop, when
 * the game's time scale also goes back to 1. Ambient cinematics are passed over.
 */
#include "cinematic/EngineListeners.h"

#include "cinematic/CinematicPlayer.h"
#include "core/tasks/TimeGroup.h"
#include "scene/lighting/LightModulation.h"

namespace qelScene {
namespace {

class TimeScaleResetListener final : public CinematicListener {
public:
    void OnStop(CinematicPlayer&) override { TimeGroups::Get().GetGame().SetScale(1); }
};

}  // namespace

void LightModulationListener::OnStart(CinematicPlayer& player)
{
    if (player.IsDirected()) {
        m_savedColour = NTLighting::GetGlobalLightModulation();
    }
}

void LightModulationListener::OnStop(CinematicPlayer& player)
{
    // A player is directed or not from its construction on, so this test agrees with the one in
    // `OnStart`.
    if (player.IsDirected()) {
        NTLighting::SetGlobalLightModulation(m_savedColour);
    }
}

void TimeScaleListener::OnStart(CinematicPlayer& player)
{
    if (player.IsDirected()) {
        player.AddListener(MakeRef<TimeScaleResetListener>(AllocKind::RefCountObj));
    }
}

}  // namespace qelScene
