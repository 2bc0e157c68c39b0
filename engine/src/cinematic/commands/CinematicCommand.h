#pragma once

#include "core/math/Vec4.h"
#include "core/object/RefPtr.h"
#include "files/resource/ResourceInput.h"

namespace qelScene {

class ActorTrack;
class CinematicData;
class CinematicPlayer;
class CinematicTrack;
class Creature;

enum class CommandMode {
    Running = 0,
    /// On the way to the end: set what is to last, and start nothing that takes time.
    Skipping = 1,
    /// An earlier command of this update has had the player stopped.
    NotRunning = 2,
};

/// The occasion on which a command is executed.
struct CommandCue {
    bool IsRunning() const { return mode == CommandMode::Running; }
    /// Null unless the command stands on an actor track.
    ActorTrack* GetActor() const;
    /// Null too when the actor has none.
    Creature* GetDouble() const;

    CinematicPlayer& player;
    CinematicTrack& track;
    CommandMode mode;
    float time;  ///< That of the command's list, which the player's clock has just passed.
};

/// A named action with parameters. Executing one never changes it: what it starts belongs to the
/// track, to the player or to a task of its own. Derive from `BasicCommand`.
class CinematicCommand : public RefCounted {
public:
    const Symbol& GetName() const { return m_name; }

    virtual RefPtr<CinematicCommand> Clone() const = 0;
    /// Reads the parameters and resolves them. The cinematic and the track are still being read.
    bool Read(ResourceInput& input, CinematicData& cinematic, CinematicTrack& track);
    virtual void Execute(const CommandCue& cue) const = 0;

protected:
    virtual void ReadParameters([[maybe_unused]] ResourceInput& input) {}
    /// Looks up the resources that the parameters name.
    virtual void Resolve(CinematicData&, CinematicTrack&) {}

    /// Reads one parameter into each member, in this order.
    static void ReadFields(ResourceInput& input, auto&... fields)
    {
        (ReadField(input, fields), ...);
    }

private:
    template <class Command>
    friend class CommandFactoryOf;

    static void ReadField(ResourceInput& input, Symbol& field) { field = input.ReadSymbol(); }
    static void ReadField(ResourceInput& input, bool& field) { field = input.ReadU8() != 0; }
    static void ReadField(ResourceInput& input, int32_t& field) { field = input.ReadS32(); }
    static void ReadField(ResourceInput& input, float& field) { field = input.ReadFloat(); }
    static void ReadField(ResourceInput& input, Vec4& field) { input.ReadVector4(field); }

    Symbol m_name;
};

/// The base of the command class `Self`, which it clones by copying.
template <class Self>
class BasicCommand : public CinematicCommand {
public:
    RefPtr<CinematicCommand> Clone() const final
    {
        return MakeRef<Self>(AllocKind::Cinematic, static_cast<const Self&>(*this));
    }
};

/// The tracks that a command is meant for. Nothing enforces it.
enum class CommandKind : uint16_t {
    Director = 1,
    Global = 2,  ///< Ignores its track.
    Actor = 4,
    Sound = Global | Actor,  ///< Uses the channels of an actor or of the command track.
};

/// Makes the commands of one name for the reader of cinematics.
class CinematicCommandFactory : public RefCounted {
public:
    CinematicCommandFactory(const Symbol& name, CommandKind kind) : m_name(name), m_kind(kind) {}

    const Symbol& GetName() const { return m_name; }
    CommandKind GetKind() const { return m_kind; }

    /// A command of this name, with the default parameters.
    virtual RefPtr<CinematicCommand> Create() const = 0;

private:
    Symbol m_name;
    CommandKind m_kind;
};

template <class Command>
class CommandFactoryOf final : public CinematicCommandFactory {
public:
    using CinematicCommandFactory::CinematicCommandFactory;

    RefPtr<CinematicCommand> Create() const override
    {
        RefPtr<CinematicCommand> command = MakeRef<Command>(AllocKind::Cinematic);
        command->m_name = GetName();
        return command;
    }
};

}  // namespace qelScene
