#pragma once

#include "cinematic/CinematicListener.h"
#include "game/Namespace.h"

namespace game {

/// Hands the screen to every directed cinematic and takes it back at its end. The cinematic
/// manager owns it.
class GameCinematicListener final : public CinematicListener {
public:
    void OnStart(CinematicPlayer& player) override;
    void OnStop(CinematicPlayer& player) override;
};

/// Gives the chain back to the heroes when a cinematic that lent it to their doubles stops, or
/// loops and so is about to delete those doubles. One instance lives for the whole program; the
/// references that players take never destroy it.
class ChainCinematicListener final : public CinematicListener {
public:
    static ChainCinematicListener& Get();

    void OnLoop(CinematicPlayer& player) override;
    void OnStop(CinematicPlayer& player) override;

private:
    ChainCinematicListener() { AddRef(); }

    static void GiveChainBack();
};

}  // namespace game
