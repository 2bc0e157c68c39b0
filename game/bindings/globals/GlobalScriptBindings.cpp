/*
 * Describes the three global scripts that hold options, per-level counters and player progress, so
 * that C++ and the scripts agree on their variables. Members that C++ works with are bound to
 * static handles of the script class; the rest are only required to exist under a given name and
 * type. The options and level descriptors do this directly in Describe(), while the player
 * descriptor spreads its long list over the Bind helpers, which add to the same binder. No natives
 * are registered here, only members and required events.
 */
#include "game/bindings/globals/GlobalScriptBindings.h"

#include "natives/render/TextureNatives.h"
#include "scene/Creature.h"

namespace game {
namespace {

using Options = BaseOptionsGlobalScript;
using Level = BaseLevelGlobalScript;
using Player = BasePlayerGlobalScript;

// Requires several members of one type in the order listed. T cannot be deduced from the names, so
// each call spells it out: RequireMembers<int32_t>(bind, {"micecollected", "combocount"}) makes
// two RequireMember<int32_t> calls. A name put in the wrong list is therefore required with the
// wrong type.
template <class T>
void RequireMembers(BinderBase& bind, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        bind.RequireMember<T>(name);
    }
}

// The current powerup, its charge and the maximum charge have C++ handles. The charge and
// discharge timing and the eight enable flags are required by name only, so a new powerup flag
// needs a new string here but no handle.
void BindPowerups(BinderBase& bind)
{
    bind.Member(Player::s_powerup, "powerup");
    RequireMembers<float>(bind, {"powerupchargetime", "powerupdischargepersec"});
    bind.Member(Player::s_powerupCharge, "powerupcharge");
    bind.Member(Player::s_maxPowerupCharge, "maxpowerupcharge");
    RequireMembers<bool>(bind,
                         {"powerupfireenabled", "powerupiceenabled", "powerupheliumenabled",
                          "poweruptoxicenabled", "poweruphyperenabled", "powerupelectroenabled",
                          "powerupdartenabled", "poweruplaserenabled"});
}

void BindHints(BinderBase& bind)
{
    bind.Member(Player::s_contextAction, "contextaction");
    bind.Member(Player::s_contextActionIcon, "contextactionicon");
    bind.Member(Player::s_contextActionCreature, "contextactioncreature");
    bind.Member(Player::s_combatActionIcon, "combatactionicon");
    bind.Member(Player::s_combatActionHintTextKey, "combatactionhinttextkey");
    bind.Member(Player::s_hintTextKey, "hinttextkey");
}

// Nothing here is tied to a handle: two counters and seven security card flags are checked by type
// and name alone.
void BindProgress(BinderBase& bind)
{
    RequireMembers<int32_t>(bind, {"chapternumber", "camerarecordingcount"});
    RequireMembers<bool>(bind, {"securitycardendurance", "securitycardrobotics",
                                "securitycardpower", "securitycardgenetics", "securitycardshipping",
                                "securitycardwaste", "securitycardmedical"});
}

void BindAbilities(BinderBase& bind)
{
    bind.Member(Player::s_abilityGlide, "abilityglide");
    bind.Member(Player::s_abilityHVGrapple, "abilityhvgrapple");
    bind.Member(Player::s_abilitySweepCombo, "abilitysweepcombo");
    bind.Member(Player::s_abilityContinuousSweep, "abilitycontinuoussweep");
    bind.Member(Player::s_abilitySweepFinisher, "abilitysweepfinisher");
    bind.Member(Player::s_abilityJuggleFinish, "abilityjugglefinish");
    // The one ability here without a handle, so its type has to be written out; for the others the
    // handle is passed in place of a type.
    bind.RequireMember<Ability>("abilityhypercharge");
    bind.Member(Player::s_abilitySwingKick, "abilityswingkick");
    bind.Member(Player::s_abilityNitro, "abilitynitro");
    bind.Member(Player::s_abilityMaps, "abilitymaps");
}

// The hyper snack variables are required but get no handles. Counts and levels are single
// integers, while the health and power levels are integer arrays.
void BindHyperSnacks(BinderBase& bind)
{
    bind.RequireMember<bool>("hypersnackautodistribute");
    RequireMembers<float>(bind, {"hypersnackautopoolpercent", "hypersnackautodorskpercent",
                                 "hypersnackautopellorypercent"});
    RequireMembers<int32_t>(bind, {"hypersnacktotalcount", "hypersnackpoolcount",
                                   "hypersnackdorskcount", "hypersnackdorsklevel",
                                   "hypersnackpellorycount", "hypersnackpellorylevel"});
    // The scripts spell "health" that way here.
    RequireMembers<ScriptArrayOf<int32_t>>(bind,
                                           {"hypersnackhealhlevels", "hypersnackmaxhealhlevels",
                                            "hypersnackpowerlevels", "hypersnackmaxpowerlevels"});
}

// Binds one saved place, made of a region, three coordinates and a single heading. The five names
// are plain strings in the order region, x, y, z, heading, so two swapped ones compile and tie a
// handle to the wrong variable. For the respawn place, location.x is bound to "respawnx" and
// location.heading to "respawnheading".
void BindLocation(BinderBase& bind, LocationMembers& location, const char* region, const char* x,
                  const char* y, const char* z, const char* heading)
{
    bind.Member(location.region, region);
    bind.Member(location.x, x);
    bind.Member(location.y, y);
    bind.Member(location.z, z);
    bind.Member(location.heading, heading);
}

// Besides health and lives, this binds three separate places of the same shape: death surface,
// respawn and checkpoint. Each has its own LocationMembers, so setting up one leaves the others
// alone.
void BindLives(BinderBase& bind)
{
    bind.Member(Player::s_maxHealth, "maxhealth");
    bind.Member(Player::s_health, "health");
    bind.Member(Player::s_lives, "lives");
    BindLocation(bind, Player::s_deathSurface, "deathsurfaceregion", "deathsurfacex",
                 "deathsurfacey", "deathsurfacez", "deathsurfaceheading");
    BindLocation(bind, Player::s_respawn, "respawnregion", "respawnx", "respawny", "respawnz",
                 "respawnheading");
    BindLocation(bind, Player::s_checkpoint, "checkpointregion", "checkpointx", "checkpointy",
                 "checkpointz", "checkpointheading");
}

void BindMapSwitches(BinderBase& bind)
{
    bind.Member(Player::s_mapAnimalsShown, "mapanimalsshown");
    bind.Member(Player::s_mapPowerupsShown, "mappowerupsshown");
    bind.Member(Player::s_mapDoorsShown, "mapdoorsshown");
    bind.Member(Player::s_mapEnemiesShown, "mapenemiesshown");
    bind.Member(Player::s_mapSwitchesShown, "mapswitchesshown");
    bind.Member(Player::s_mapMiceShown, "mapmiceshown");
    bind.Member(Player::s_mapSecurityShown, "mapsecurityshown");
    bind.Member(Player::s_mapSignalsShown, "mapsignalsshown");
    bind.Member(Player::s_mapStationsShown, "mapstationsshown");
}

}  // namespace

// The remember and restore events are required without handles. The settings come first, then a
// second set of the same settings under names that start with "hold".
void BaseOptionsGlobalScriptDescriptor::Describe(Binder& bind) const
{
    bind.RequireEvent("rememberoptions");
    bind.RequireEvent("restoreoptions");

    bind.Member(Options::s_mainVolume, "mainvolume");
    bind.Member(Options::s_musicVolume, "musicvolume");
    bind.Member(Options::s_sfxVolume, "sfxvolume");
    bind.Member(Options::s_uiVolume, "uivolume");
    bind.Member(Options::s_voiceVolume, "voicevolume");
    bind.Member(Options::s_dolbyProLogic, "dolbyprologic");
    // The only live setting in this list without a C++ handle.
    bind.RequireMember<int32_t>("aidifficulty");
    bind.Member(Options::s_invertLookX, "invertlookxaxis");
    bind.Member(Options::s_invertLookY, "invertlookyaxis");
    bind.Member(Options::s_autoCombatCam, "autocombatcam");
    bind.Member(Options::s_rumbleEnabled, "rumbleenabled");

    // The hold names match the eleven settings above one for one, from the five volumes to the
    // rumble flag, and with the same types where those are written out. A new setting that is to
    // be held needs a second entry here.
    RequireMembers<float>(bind, {"holdmainvolume", "holdmusicvolume", "holdsfxvolume",
                                 "holduivolume", "holdvoicevolume"});
    bind.RequireMember<bool>("holddolbyprologic");
    bind.RequireMember<int32_t>("holdaidifficulty");
    RequireMembers<bool>(bind, {"holdinvertlookxaxis", "holdinvertlookyaxis", "holdautocombatcam",
                                "holdrumbleenabled"});
}

// The damage and animal counters have handles because the GameState natives sum them over the
// levels, for example s_totalDamage for companyworth. Heart capsules and security use the same
// total and current naming but are required by name only.
void BaseLevelGlobalScriptDescriptor::Describe(Binder& bind) const
{
    bind.RequireEvent("definemissionstatus");

    bind.Member(Level::s_totalDamage, "numtotaldamage");
    bind.Member(Level::s_currentDamage, "numcurrentdamage");
    bind.Member(Level::s_totalAnimals, "numtotalanimals");
    bind.Member(Level::s_currentAnimals, "numcurrentanimals");
    RequireMembers<int32_t>(bind, {"numtotalheartcapsules", "numcurrentheartcapsules",
                                   "numtotalsecurity", "numcurrentsecurity"});
    bind.Member(Level::s_mapDownloaded, "mapdownloaded");
    // Mission keys and statuses are two separate arrays with different element types, symbols and
    // integers, and not one array of records.
    bind.RequireMember<ScriptArrayOf<Symbol>>("missionkeys");
    bind.RequireMember<ScriptArrayOf<int32_t>>("missionstatus");
}

// The three events that distribute hyper snacks are required first, then each helper adds its
// group of members. The helpers take a BinderBase and so do not depend on the player class's own
// binder type.
void BasePlayerGlobalScriptDescriptor::Describe(Binder& bind) const
{
    bind.RequireEvent("distributedorskhypersnacks");
    bind.RequireEvent("distributepelloryhypersnacks");
    bind.RequireEvent("autodistributehypersnacks");

    BindPowerups(bind);
    BindHints(bind);
    BindProgress(bind);
    BindAbilities(bind);
    BindHyperSnacks(bind);
    BindLives(bind);
    RequireMembers<int32_t>(bind, {"micecollected", "combocount"});
    BindMapSwitches(bind);
}

}  // namespace game
