#include "sample/HeroFight.h"

#include "game/app/GameAnimFunctionTable.h"

#include <array>

namespace sample {
namespace {

/// What the hero's animation events tell its attacks to do (the first value of an attack event).
enum AttackEvent : int {
    kSpin = 0,
    kOverhead = 2,
    kWhip = 3,
    kAirSmash = 5,
    kJuggle = 6,
};

EventSpec Attack(float time, AttackEvent event)
{
    constexpr int kStraightWhip = 0;
    return {.time = time, .function = game::kEventAttack, .params = {int{event}, kStraightWhip}};
}

const std::vector<AttackState>& MakeAttackStates()
{
    static const std::vector<AttackState> states = {
        {8, "smash", 1.6f, {Attack(0.3f, kOverhead)}},
        {85, "smash", 1, {Attack(0.05f, kAirSmash)}},
        {90, "flip", 1.5f, {Attack(0.1f, kJuggle)}},
        {118, "spin", 1, {Attack(0.05f, kSpin)}},
        {119, "spin", 1, {}},
        {-1, "whip", 2, {Attack(0.1f, kWhip)}},
        {-1, "whip", 2, {Attack(0.1f, kWhip)}},
        {-1, "whip", 2, {Attack(0.1f, kWhip)}},
        {-1, "land", 1, {}},
    };
    return states;
}

/// The names of the states listed by name, in their order.
constexpr std::array<const char*, 4> kNamedStates = {"whip", "whipleft", "whipright", "smashland"};

/// One row of the hero's aim table: the states of the attack toward a foe ahead, to the left and
/// to the right, and the cone in which a foe is looked for. Degrees and units.
struct AimRow {
    const char* ahead;
    const char* left;
    const char* right;
    double coneAngle;
    double turnMargin;
    double minDistance;
    double maxDistance;
    double maxHeight;
    double keepAngle;
    double angleWeight;
    double distanceWeight;
    double sideAngle;
    double coneWidening;
};

/// Whip, overhead, juggle, nitro lunge and air smash. The whip reaches up to the lookout's tower.
constexpr AimRow kAimRows[] = {
    {"whip", "whipleft", "whipright", 50, 10, 0, 230, 260, 20, 100, 1, 35, 10},
    {"state8", "state8", "state8", 70, 10, 0, 170, 80, 20, 100, 1, 35, 10},
    {"state90", "state90", "state90", 60, 10, 0, 160, 80, 20, 100, 1, 35, 10},
    {"state0", "state0", "state0", 40, 10, 0, 400, 100, 20, 100, 1, 35, 10},
    {"smashland", "smashland", "smashland", 80, 10, 0, 220, 300, 20, 100, 1, 35, 10},
};

/// What each of the rabbit's attacks does to a foe: the code that the foe reads (see the yard's
/// scripts), and the damage, to which a charged swing adds up to as much again.
struct Blow {
    const char* start;
    const char* end;
    int code;
    double damage;
    bool charged;
};

constexpr Blow kBlows[] = {
    {"onstartwhipattack", "onendwhipattack", 1, 10, false},
    {"onstartoverheadattack", "onendoverheadattack", 2, 12, true},
    {"onstartsideattack", "onendsideattack", 3, 8, false},
    {"onstartjuggling", "onendjuggling", 4, 6, false},
    {"onstartairsmash", "onendairsmash", 5, 15, true},
};

constexpr double kHealth = 100;

}  // namespace

std::span<const AttackState> GetAttackStates()
{
    return MakeAttackStates();
}

std::string GetAttackStateName(const AttackState& state)
{
    const std::span<const AttackState> states = GetAttackStates();
    const auto first = std::ranges::find(states, -1, &AttackState::state);
    return kNamedStates.at(static_cast<size_t>(&state - &*first));
}

void SetHeroFightSettings(const NativePackages& natives)
{
    natives.GetNativeClass("baseplayerglobalscript")
        .SetInitial("maxhealth", kHealth)
        .SetInitial("health", kHealth)
        .SetInitial("lives", kHeroLives);
}

// The listings keep one statement of the script to a line.
// clang-format off

/// The hit data of the attack under way: the chain's attacks tell both heroes when each starts and
/// ends, and either may strike with it.
void AddBlows(AsmClass& hero)
{
    hero.Member("blow", kInt).Member("blowdamage", kFloat);
    for (const Blow& blow : kBlows) {
        AsmCode& start = blow.charged
            ? hero.Event(blow.start, std::string(blow.start) == "onstartairsmash"
                                         ? AsmClass::Variables{{"charge", kFloat}, {"value", kFloat}}
                                         : AsmClass::Variables{{"charge", kFloat}})
            : hero.Event(blow.start);
        start.Set("blow", blow.code).Push(blow.damage);
        if (blow.charged) {
            start.Get("charge").Push(blow.damage).Multiply().Add();
        }
        start.Set("blowdamage");
        hero.Event(blow.end).Set("blow", 0);
    }
    hero.Function("gethitdata", "hitdata").Local("hit", "hitdata")
        .Get("hit").FieldRef("code").Get("blow").Store()
        .Get("hit").FieldRef("damage").Get("blowdamage").Store()
        .Get("hit").ReturnValue();
}

void AddHeroFight(AsmClass& hero)
{
    AsmCode& aim = hero.Function("aim");
    for (int kind = 0; kind < static_cast<int>(std::size(kAimRows)); ++kind) {
        const AimRow& row = kAimRows[kind];
        const auto put = [&](const char* field, const AsmValue& value) {
            aim.Get("targetinfo").Push(kind).AtRef().FieldRef(field).Push(value).Store();
        };
        put("aheadstate", row.ahead);
        put("leftstate", row.left);
        put("rightstate", row.right);
        put("coneangle", row.coneAngle);
        put("turnmargin", row.turnMargin);
        put("mindistance", row.minDistance);
        put("maxdistance", row.maxDistance);
        put("maxheight", row.maxHeight);
        put("keepangle", row.keepAngle);
        put("angleweight", row.angleWeight);
        put("distanceweight", row.distanceWeight);
        put("sideangle", row.sideAngle);
        put("conewidening", row.coneWidening);
    }
    AddBlows(hero);
}

void AddRabbitFight(AsmClass& rabbit)
{
    AddBlows(rabbit);
}

// clang-format on

}  // namespace sample
