#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"

namespace qelResource {
class TuningData;
}

namespace game {

/// The tuning data that lists the effects.
inline const Symbol kRumbleDataBaseName = "rumbleDataBase"_sym;

struct RumbleEffect {
    /// In seconds; 0 runs until it is stopped.
    float duration = 0.0f;
    bool smallMotorOn = false;
    /// Of the large motor, from 0 to 1.
    float strength = 0.0f;
};

/// Plays named vibrations on the first controller. The interface's effects run in its own time, and
/// silence the game's. Names may be in any case.
class RumbleManager : public Singleton<RumbleManager, AllocKind::Game> {
public:
    /// Without a database it has no effects.
    explicit RumbleManager(const TuningData* database);
    ~RumbleManager() { StopAll(); }
    RumbleManager(const RumbleManager&) = delete;
    RumbleManager& operator=(const RumbleManager&) = delete;

    /// While it is disabled, effects run out unfelt.
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }

    /// Null for an unknown name.
    const RumbleEffect* FindEffect(const Symbol& name) const;

    // False for an unknown name. An effect that is running starts again.
    bool PlayEffect(const Symbol& name) { return Play(name, m_gameList); }
    bool PlayUIEffect(const Symbol& name) { return Play(name, m_uiList); }
    bool StopEffect(const Symbol& name);
    void StopAll();

    /// Once per frame. While game time stands still, so do the game's effects and their motors.
    void Update(float gameDt, float uiDt);

private:
    friend void LoadRumbleDataBase();
    friend void DestroyRumbleManager();
    using Singleton::Create;
    using Singleton::Destroy;

    struct Playing {
        const RumbleEffect* effect;
        float remaining;
    };
    using PlayList = Array<Playing>;

    static void ApplyList(const PlayList& list);
    static void StopMotors() { ApplyList({}); }
    static void Advance(PlayList& list, float dt);

    void CreateEffects(const TuningData& database);
    bool Play(const Symbol& name, PlayList& list);

    bool m_enabled = true;
    Map<Symbol, RumbleEffect> m_effects;
    PlayList m_gameList{AllocKind::Game};
    PlayList m_uiList{AllocKind::Game};
};

/// Makes the manager, from the database if a bundle has brought it.
void LoadRumbleDataBase();
void DestroyRumbleManager();
/// Null while there is none.
RumbleManager* GetRumbleManager();

}  // namespace game
