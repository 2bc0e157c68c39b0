#include "game/player/cinematic/GameCinematicListeners.h"

#include "cinematic/CinematicPlayer.h"
#include "game/player/chain/Chain.h"
#include "game/ui/Render2D.h"
#include "game/ui/parts/UIScreenServices.h"

namespace game {

void GameCinematicListener::OnStart(CinematicPlayer& player)
{
    if (player.IsDirected()) {
        Render2D::SuspendFullColorAnim();
        OpenCinematicScreen();
    }
}

void GameCinematicListener::OnStop(CinematicPlayer& player)
{
    if (player.IsDirected()) {
        Render2D::ResumeFullColorAnim();
        CloseCinematicScreen();
    }
}

ChainCinematicListener& ChainCinematicListener::Get()
{
    static ChainCinematicListener s_listener;
    return s_listener;
}

void ChainCinematicListener::OnLoop(CinematicPlayer&)
{
    GiveChainBack();
}

void ChainCinematicListener::OnStop(CinematicPlayer&)
{
    GiveChainBack();
}

/// Only while the chain is still lent: after a loop that did not link it again, the heroes may
/// have taken it into another state. A state that the chain entered while lent still has the
/// doubles for its ends, which are gone once the cinematic stops, and so it is given back too.
void ChainCinematicListener::GiveChainBack()
{
    const bool lent = Chain::GetState() == ChainState::Cinematic ||
                      Chain::GetPlayerEnd() != Chain::GetPlayerCreature() ||
                      Chain::GetRabbitEnd() != Chain::GetRabbitCreature();
    if (lent) {
        Chain::ExitCinematic();
    }
}

}  // namespace game
