/*
 * Gives scripts a cinematic variable and the methods to run it. The declared name is resolved to
 * loaded data, and the variable then makes a player for that data inside a share that its copies
 * hold together. The natives work on that player directly, while `play` wraps it in a task for the
 * script. When the last copy goes, the share stops the player.
 */
#include "natives/cinematic/CinematicNatives.h"

#include "cinematic/CinematicManager.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/ScriptHolders.h"

namespace qelNatives {
namespace {

void Native_moverelative(CinematicPlayer& player, BaseCreatureScript* script)
{
    if (script && script->GetCreature()) {
        player.MoveRelative(script->GetCreature()->GetWorldMatrix());
    }
}

void Native_startcinematic(CinematicPlayer& player)
{
    player.Start();
}

ScriptTask* Native_play(CinematicPlayer& player)
{
    return new ThreadHolder(player, true);
}

void Native_skip(CinematicPlayer& player)
{
    player.Skip();
}

bool Native_isplaying(CinematicPlayer& player)
{
    return player.IsRunning();
}

}  // namespace

std::optional<CinematicInitial> CinematicInitial::ParseText(const char* text)
{
    if (RefPtr<CinematicData> data = CinematicManager::Get().DemandLoad(Symbol(text))) {
        return CinematicInitial{data};
    }
    return std::nullopt;
}

CinematicInitial CinematicInitial::Read(ResourceInput& input)
{
    // Unlike `ParseText`, this does not fail for a name that is not found: the data is null, and
    // the variable made from it has no player.
    return {CinematicManager::Get().DemandLoad(input.ReadSymbol())};
}

NTCinematic::NTCinematic(const CinematicInitial& initial)
{
    if (initial.data) {
        m_share = MakeRef<Share>(AllocKind::Cinematic, *initial.data);
    }
}

NTCinematic::Share::Share(CinematicData& data)
    : player(MakeRef<CinematicPlayer>(AllocKind::Cinematic, data))
{
}

void NTCinematic::Share::OnLastRelease()
{
    // Stopped explicitly, because deleting the share only drops one reference, and another holder
    // could keep the player running.
    player->Stop();
    delete this;
}

void CinematicDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_moverelative>("moverelative");
    bind.Native<&Native_startcinematic>("startcinematic");
    bind.Latent<&Native_play>("play");
    bind.Native<&Native_skip>("skip");
    bind.Native<&Native_isplaying>("isplaying");
}

}  // namespace qelNatives
