/*
 * Implements the game's own cinematic commands and registers them with the cinematic manager.
 * Registration interns the shared names first, since the text commands copy their defaults from
 * them when constructed and the chain command compares class names against them. A text command
 * reads its parameters, resolves its font and string table from the names it read, and only then
 * has what it needs to execute. Apart from the bone command, the commands act only while their cue
 * is running.
 */
#include "game/player/cinematic/GameCinematicCommands.h"

#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/tracks/ActorTrack.h"
#include "core/math/Scalar.h"
#include "game/effects/GameEffectInst.h"
#include "game/player/chain/Chain.h"
#include "game/player/cinematic/GameCinematicListeners.h"
#include "game/ui/Render2D.h"
#include "game/ui/parts/UIScreenServices.h"
#include "natives/render/FontNatives.h"
#include "natives/values/StringNatives.h"
#include "scene/Creature.h"
#include "scene/classes/CreatureFactory.h"

namespace game {

namespace {

/// Interned by `RegisterGameCinematicCommands`, after the symbol table exists.
struct CinematicNames {
    Symbol dorsk;
    Symbol rabbit;
    Symbol defaultPart;
    Symbol defaultStringTable;
    Symbol defaultFont;
};

CinematicNames s_names;

// The initialisers must keep the order in which the fields are declared, as C++ requires.
void InternNames()
{
    s_names = {
        .dorsk = Symbol("dorsk"),
        .rabbit = Symbol("rabbit"),
        .defaultPart = Symbol("test"),
        .defaultStringTable = Symbol("ui/cinematic_strings"),
        .defaultFont = Symbol("console/console"),
    };
}

/// The name of the class of the creature that the track's double stands in for; empty when the
/// track replaces none, or that creature is gone.
Symbol GetReplacedClassName(ActorTrack& actor)
{
    // The name is tested before the creature is looked up, so a track that replaces nobody ends
    // here.
    if (actor.GetReplacedName().IsEmpty()) {
        return kEmptySymbol;
    }
    const Creature* replaced = actor.GetReplaced();
    const CreatureFactory* factory = replaced ? replaced->GetFactory() : nullptr;
    return factory ? Symbol(factory->GetName()) : kEmptySymbol;
}

}  // namespace

// Finds the two chain ends by the class of the creature each actor track replaces, not by track
// name, and hands over the doubles that stand in for them.
void EnableChainCommand::Execute(const CommandCue& cue) const
{
    if (!cue.IsRunning()) {
        return;
    }
    Creature* hero = nullptr;
    Creature* rabbit = nullptr;
    for (const CinematicTrackPtr& track : cue.player.GetData().GetTracks()) {
        ActorTrack* actor = track ? track->AsActorTrack() : nullptr;
        if (!actor) {
            continue;
        }
        const Symbol className = GetReplacedClassName(*actor);
        if (className.IsEmpty()) {
            continue;
        }
        if (className == s_names.dorsk) {
            // The loop does not stop at a match, so if two tracks replace creatures of the same
            // class, the later track's double is used.
            hero = actor->GetDouble();
        } else if (className == s_names.rabbit) {
            rabbit = actor->GetDouble();
        }
    }
    // A cinematic with only one of the pair leaves the chain as it is and gets no listener.
    if (hero && rabbit) {
        Chain::EnterCinematic(hero, rabbit);
        cue.player.AddListener(&ChainCinematicListener::Get());
    }
}

// Does not test whether the cue is running, unlike the other commands here, so the bone is set on
// every call that has an actor and a valid channel.
void EffectBoneCommand::Execute(const CommandCue& cue) const
{
    ActorTrack* actor = cue.GetActor();
    if (!actor || !IsChannel(m_channel)) {
        return;
    }
    // Changes only an effect already in the channel; one of another kind fails the cast and is
    // left alone.
    if (GameEffectInst* effect = GameEffectInst::Cast(actor->GetEffectChannels().Get(m_channel))) {
        effect->GetState().m_trackBone = m_bone;
    }
}

void ScreenFadeCommand::Execute(const CommandCue& cue) const
{
    // The fade covers the whole screen, so a player that is not directed does not start it.
    if (cue.IsRunning() && cue.player.IsDirected()) {
        Render2D::StartScreenFade(m_colour, m_duration);
    }
}

// Copies the interned names at construction, so a command built before `InternNames` has run would
// not get these defaults.
TextCommand::TextCommand()
    : m_partName(s_names.defaultPart),
      m_stringTableName(s_names.defaultStringTable),
      m_fontName(s_names.defaultFont)
{
}

void TextCommand::ReadParameters(ResourceInput& input)
{
    // The read order is the stored layout: three names, the colour, then the numbers. Reordering
    // the arguments would misread everything after the change.
    ReadFields(input, m_partName, m_stringTableName, m_fontName, m_colour);
    for (float& number : m_numbers) {
        ReadFields(input, number);
    }
}

void TextCommand::Resolve(CinematicData&, CinematicTrack&)
{
    // An empty name skips the lookup and leaves the pointer as it was; `Execute` does nothing
    // unless both font and table are set.
    if (!m_fontName.IsEmpty()) {
        m_font = FindFont(m_fontName);
    }
    if (!m_stringTableName.IsEmpty() && StringTableManager::Exists()) {
        m_stringTable = FindStringTable(StringTableManager::Get(), m_stringTableName);
    }
}

void TextCommand::Execute(const CommandCue& cue) const
{
    if (!cue.IsRunning() || !m_stringTable || !m_font) {
        return;
    }
    // The binding needs exactly eight numbers and names them by position, so it must follow the
    // order in which they were read. The two alignments are stored as floats and converted to
    // integers below.
    const auto& [x, y, width, height, alignX, alignY, scale, time] = m_numbers;
    const CinematicTextPlacement placement{
        .colour = m_colour,
        .x = x,
        .y = y,
        .width = width,
        .height = height,
        .alignX = FloatToInt(alignX),
        .alignY = FloatToInt(alignY),
        .scale = scale,
        .time = time,
    };
    AddCinematicTextPart(kCinematicScreenName, m_partName, NTFont::FromFont(*m_font),
                         NTStringTable::FromTable(*m_stringTable), placement);
}

TextDeleteCommand::TextDeleteCommand() : m_partName(s_names.defaultPart) {}

void TextDeleteCommand::Execute(const CommandCue& cue) const
{
    if (cue.IsRunning()) {
        // Text is removed by part name on the same screen `TextCommand` adds to, so the two
        // commands must name the same part; both start from the same default.
        RemoveCinematicTextPart(kCinematicScreenName, m_partName);
    }
}

void RegisterGameCinematicCommands()
{
    // Must come before the factories are added, because commands they create take their default
    // names from this table.
    InternNames();
    ChainCinematicListener::Get();
    CinematicManager& manager = CinematicManager::Get();
    manager.AddListener(MakeRef<GameCinematicListener>(AllocKind::RefCountObj));
    manager.AddCommandFactory<EnableChainCommand>(Symbol("enablechain"), CommandKind::Global);
    manager.AddCommandFactory<EffectBoneCommand>(Symbol("effectbone"), CommandKind::Actor);
    manager.AddCommandFactory<ScreenFadeCommand>(Symbol("screenfade"), CommandKind::Global);
    manager.AddCommandFactory<TextCommand>(Symbol("text"), CommandKind::Global);
    manager.AddCommandFactory<TextDeleteCommand>(Symbol("textdelete"), CommandKind::Global);
}

}  // namespace game
