#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "game/Namespace.h"
#include "natives/values/VectorValues.h"
#include "regions/StreamEventListener.h"
#include "script/BaseScript.h"
#include "script/ScriptPackage.h"

namespace qelScene {
class RegionWaiter;
}

namespace game {

inline constexpr const char* kGameFlowPackage = "gameflow";

/// One entry of the game-flow script's table of levels.
struct LevelRecord : ScriptRecord<LevelRecord> {
    static inline ScriptField<ScriptArrayOf<Symbol>> regions;
    static inline ScriptField<Symbol> facilityMapSection;
};

/// The native side of the script that runs the game: which level is played, and what happens after
/// a death. It passes the game's requests on to the script, and follows streaming to know the
/// current level. Pausing the game does not stop it.
class GameFlowBase final : public BaseScript, public StreamEventListener {
public:
    /// Not started yet. Null when there is no such class, or it is no game flow.
    static GameFlowBase* New(const Symbol& className, const Symbol& packageName = kEmptySymbol);

    explicit GameFlowBase(ScriptClass* scriptClass);

    void StartObject() override;
    bool WantsTick() const override { return !m_request.level.IsEmpty(); }
    bool Tick(float dt) override;
    void OnLoadStarted(const String& region) override;

    // The script hears of a request at its next tick. A later one replaces an earlier one.

    /// May leave the program instead, if that is set to happen after so many visits to the front
    /// end.
    void RequestLevel(const Symbol& level);
    void RequestPlayerDeathLevel(int regionIndex, const Vec4& position, const Vec4& rotation);
    void RequestPlayerTeleportLevel(const Symbol& region, const Symbol& first,
                                    const Symbol& second);

    /// Changes the level's map with it. Ignores the empty name and that of the transitions.
    void SetCurrentLevelName(const Symbol& level);
    const Symbol& GetCurrentLevelName() const { return m_currentLevel; }
    /// From the program's arguments, or else the settings.
    const Symbol& GetArgsStartRegion() const { return m_startRegion; }

    Array<Symbol> GetLevelNames() const;
    // As of the start of the script; empty for what its table does not list.
    Symbol RegionToLevel(const Symbol& region) const { return Lookup(m_levelOfRegion, region); }
    Symbol LevelToFacilityMapSection(const Symbol& level) const;
    Symbol FacilityMapSectionToLevel(const Symbol& section) const;

    bool CanPause() const { return m_canPause; }
    void SetCanPause(bool canPause) { m_canPause = canPause; }
    /// In heaven, the player has no control.
    bool IsPlayerInHeaven() const { return m_playerInHeaven; }
    void SetPlayerInHeaven(bool inHeaven);

    /// Set while the hero comes back where it died, without being sent to a spawner.
    bool IsRespawnInPlace() const { return m_respawnInPlace; }
    void SetRespawnInPlace(bool inPlace) { m_respawnInPlace = inPlace; }

    /// Replaces the interface with that of a bundle and package of this name, unless it is that.
    void LoadUI(const Symbol& packageName);
    /// Loads and locks the region in which the heroes are born after a death.
    void LoadDeathRegion();

    static inline ScriptEvent<void(const Symbol& level)> Send_onlevelrequest;
    static inline ScriptEvent<void(const Symbol& level, int regionIndex, const Vec4& position,
                                   const NTRotation& rotation)>
        Send_onlevelneededforplayerdeath;
    static inline ScriptEvent<void(const Symbol& region, const Symbol&, const Symbol&)>
        Send_onlevelneededforplayerteleport;

    static inline ScriptMember<ScriptMapOf<LevelRecord>> s_levels;
    static inline ScriptMember<Symbol> s_deathRegion;
    static inline ScriptMember<Symbol> s_uiManagerName;

private:
    struct Request {
        enum class Kind { Level, Death, Teleport };

        Kind kind = Kind::Level;
        Symbol level;  ///< Empty while nothing is asked for.
        int regionIndex = -1;
        Vec4 position;
        NTRotation rotation;
        Symbol first;
        Symbol second;
    };

    static Symbol ReadStartRegion();

    void ReadLevels();
    void Submit(const Request& request);
    void Deliver(const Request& request);
    void CountFrontEndVisit(const Symbol& level);

    Request m_request;
    int m_frontEndVisits = 0;
    bool m_canPause = false;
    bool m_playerInHeaven = false;
    bool m_respawnInPlace = false;
    Symbol m_currentLevel;
    Symbol m_startRegion = ReadStartRegion();
    Map<Symbol, Symbol> m_levelOfRegion;
    Map<Symbol, Symbol> m_sectionOfLevel;
    RefPtr<ScriptPackage> m_uiPackage;
};

/// Keeps it alive and has it follow streaming, in place of any earlier one. Null leaves none.
void SetGameFlow(GameFlowBase* flow);
/// Null while there is none.
GameFlowBase* GetGameFlow();

}  // namespace game
