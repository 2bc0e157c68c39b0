#pragma once

#include "tests/support/anim/AnimDefWriter.h"
#include "tests/support/script/NativePackages.h"

#include <span>

// How the heroes fight: the hero's health, the attack events in its animations, the way its aim
// picks a foe for each attack, and the hit data of the rabbit, which strikes for both.

namespace sample {
using namespace support;

/// One of the hero's numbered animation states that an attack plays: the move that shows it, how
/// fast it plays, and the attack events that it sends at their times (seconds into the move).
struct AttackState {
    int state;
    const char* move;
    float speed;
    std::vector<EventSpec> events;
};

/// The numbered states first; then the named whip states, which are added after the numbered ones
/// (state -1).
std::span<const AttackState> GetAttackStates();
/// The name of a state that `GetAttackStates` lists by name.
std::string GetAttackStateName(const AttackState& state);

/// The sphere of the rabbit's model that strikes while the chain attacks, and the hero's, which
/// takes the foes' blows.
inline constexpr uint32_t kRabbitStrikingSphere = 1;

/// The lives that the hero has when a run begins.
inline constexpr int kHeroLives = 3;

/// The hero's health and lives, and its aim.
void SetHeroFightSettings(const NativePackages& natives);
/// The hero's aim table, and the hit data of its spin.
void AddHeroFight(AsmClass& hero);
/// The rabbit's hit data: what each attack does to a foe that it strikes.
void AddRabbitFight(AsmClass& rabbit);

}  // namespace sample
