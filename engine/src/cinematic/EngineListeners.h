#pragma once

#include "cinematic/CinematicListener.h"
#include "core/math/Vec4.h"

// The listeners that undo what the commands of a directed cinematic have done to the world.

namespace qelScene {

/// Gives the global light modulation back the colour that it had at the start.
class LightModulationListener final : public CinematicListener {
public:
    void OnStart(CinematicPlayer& player) override;
    void OnStop(CinematicPlayer& player) override;

private:
    Vec4 m_savedColour{1, 1, 1, 1};
};

/// Has the player put the game's time scale back to 1, before the manager's listeners hear of its
/// stop.
class TimeScaleListener final : public CinematicListener {
public:
    void OnStart(CinematicPlayer& player) override;
};

}  // namespace qelScene
