#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"

#include <cstdint>

namespace qelScene {
class Creature;
}

namespace game {

/// Plays the hero's numbered animation states for its behaviours: looping states, and states
/// played once, after which the state that played before comes back. Owned by the `Player`.
class PlayerAnimRequester {
public:
    /// The animation status bits of an advance are the first layer's `LayerResult` bits.
    static constexpr uint8_t kStatusBits = 7;

    explicit PlayerAnimRequester(Creature& hero) : m_hero(&hero) {}

    /// Without `force`, asking for the current state again does not restart it, and answers the
    /// status bits that its last advance did not report.
    uint8_t Play(int32_t state, bool force, bool once);
    /// While a state plays once, the looping state becomes the one to come back to.
    void PlayLoop(int32_t state);
    /// Returns 1.
    uint8_t PlayOnce(int32_t state);
    /// Ends a state played once and goes back; false when none was.
    bool EndOnce();
    /// State 0 when the hero's animation has none of that name. Returns 0.
    uint8_t PlayByName(const Symbol& name);
    /// Plays the other creature's animation of that name, when it has one, on the hero.
    void PlayExternal(const Symbol& name, Creature& owner);

    /// Advances the hero's animation by `dt` (scaled by its script's sim speed) and returns the
    /// status bits. With root motion the animation moves the hero. Either way `dt` becomes the
    /// time that the animation did not use.
    uint8_t Advance(float& dt, bool rootMotion);

    static bool HasEnded(uint8_t status);

    int32_t GetCurrentState() const { return m_currentState; }
    int32_t GetSavedState() const { return m_savedState; }
    bool IsPlayingOnce() const { return m_playingOnce; }
    uint8_t GetLastStatus() const { return m_lastStatus; }

private:
    Creature* m_hero;
    bool m_playingOnce = false;
    bool m_onceFinished = false;
    int32_t m_currentState = 0;
    int32_t m_savedState = 0;
    uint8_t m_lastStatus = 0;
};

}  // namespace game
