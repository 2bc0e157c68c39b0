#pragma once

#include "cinematic/tracks/KeyCurves.h"
#include "tests/support/files/ChunkWriter.h"

#include <deque>
#include <map>
#include <variant>

namespace support {

/// A command's name and parameters. The type of each decides how it is written, so mind `1` and
/// `1.0f`: a text is a symbol, a bool a byte, and a `Vec4` four floats.
///
///     {"soundplay", 0, "bell", true}    {"timescale", 0.5f, 2.0f}
struct CommandSpec {
    using Parameter = std::variant<std::string, bool, int32_t, float, Vec4>;

    template <class... Parameters>
    CommandSpec(const char* commandName, Parameters... values)
        : name(commandName), parameters{Parameter(values)...}
    {
    }

    std::string name;
    std::vector<Parameter> parameters;
};

/// The commands of one track. They may be added in any order of time; those of one time fire in the
/// order in which they were added.
class CommandListWriter {
public:
    void Add(float time, CommandSpec command) { m_lists[time].push_back(std::move(command)); }
    void Write(ChunkWriter& out) const;

private:
    std::map<float, std::vector<CommandSpec>> m_lists;
};

/// One actor of a `CinematicWriter`. Keys must be added in the order of time.
class ActorWriter {
public:
    explicit ActorWriter(std::string name) : m_name(std::move(name)) {}

    /// It passes the position at that time, with that velocity.
    ActorWriter& Key(float time, const Vec4& position, const Vec4& velocity = {});
    /// Two keys, between which it moves straight and at a steady speed.
    ActorWriter& Line(float start, const Vec4& from, float end, const Vec4& to);
    /// In radians. These two ease from key to key.
    ActorWriter& Roll(float time, float angle);
    ActorWriter& Scale(float time, float scale);
    ActorWriter& At(float time, CommandSpec command);

    /// Gives it a double of that class, which may stand in for a creature of the level.
    ActorWriter& Double(std::string creatureClass, std::string replacedCreature = {});
    /// It faces that actor, and not along its path.
    ActorWriter& LookAt(std::string actor);
    /// The double keeps the rotation of the creature that it replaces.
    ActorWriter& KeepRotation();

    void Write(ChunkWriter& out) const;

private:
    std::string m_name;
    std::vector<TransformKey> m_path;
    std::vector<ScalarKey> m_roll;
    std::vector<ScalarKey> m_scale;
    CommandListWriter m_commands;
    std::string m_lookAt;
    std::string m_class;
    std::string m_replaced;
    bool m_orient = true;
};

/// Writes a "cinematc" resource. It is directed once it has a cut. What its commands name, and its
/// doubles' classes, must be loaded before it.
///
///     CinematicWriter scene;
///     scene.Cut(0, "camera").Fov(0, 60).Fov(3, 40).At(1, {"soundplay", 0, "bell", true});
///     scene.Actor("camera").Line(0, {-200, 0, 80}, 3, {-100, 100, 60}).LookAt("hero");
///     scene.Actor("hero").Double("dorsk", "hero").Line(0, {}, 3, {90, 0, 0})
///         .At(0, {"animloop", "run", true});
///     bundle.Add("cinematc", "intro", scene.Payload());
class CinematicWriter {
public:
    /// The paths are in that creature's space.
    CinematicWriter& Anchor(std::string creature);
    CinematicWriter& Loop();

    /// From then on the camera is that actor.
    CinematicWriter& Cut(float time, const std::string& actor);
    /// A key of the field of view, in the order of time.
    CinematicWriter& Fov(float time, float degrees);
    /// On the command track.
    CinematicWriter& At(float time, CommandSpec command);
    /// Adds one. The reference stays good.
    ActorWriter& Actor(std::string name) { return m_actors.emplace_back(std::move(name)); }

    ChunkWriter Payload() const;

private:
    std::string m_anchor;
    bool m_loop = false;
    CommandListWriter m_cuts;
    std::vector<ScalarKey> m_fov;
    CommandListWriter m_commands;
    std::deque<ActorWriter> m_actors;
};

}  // namespace support
