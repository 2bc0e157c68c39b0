/*
 * Collects a cinematic through chained calls and writes it as a version, an anchor, a loop flag
 * and a list of tracks. Three fixed tracks come first, followed by one for each actor. Keys and
 * commands are only stored until the payload is written. Keys go out in the order they were added,
 * with no sorting by time.
 */
#include "tests/support/cinematic/CinematicWriter.h"

#include "cinematic/CinematicData.h"

namespace support {
namespace {

/// The director, the field of view and the commands.
constexpr size_t kFixedTrackCount = 3;

// Picks the encoding by the type a parameter holds. No type tag is written, so the parameters must
// have the types and order that the named command expects.
struct ParameterWriter {
    void operator()(const std::string& name) const { out.Name(name); }
    void operator()(bool flag) const { out.U8(flag); }
    void operator()(int32_t number) const { out.S32(number); }
    void operator()(float number) const { out.Float(number); }
    void operator()(const Vec4& vector) const { out.Vector4(vector); }

    ChunkWriter& out;
};

void WriteCommand(ChunkWriter& out, const CommandSpec& command)
{
    const uint32_t lengthAt = out.ReserveU32();
    // Measured after the reserved word, so the length covers the name and parameters but not
    // itself.
    const uint32_t start = out.GetSize();
    out.Name(command.name);
    for (const CommandSpec::Parameter& parameter : command.parameters) {
        std::visit(ParameterWriter{out}, parameter);
    }
    out.PatchU32(lengthAt, out.GetSize() - start);
}

void WriteKeys(ChunkWriter& out, const std::vector<ScalarKey>& keys)
{
    out.U16(keys.size());
    for (const ScalarKey& key : keys) {
        out.Floats({key.value, key.slope, key.time});
    }
}

ChunkWriter& BeginTrack(ChunkWriter& out, TrackType type, const std::string& name)
{
    return out.U16(static_cast<uint16_t>(type)).Name(name);
}

}  // namespace

void CommandListWriter::Write(ChunkWriter& out) const
{
    out.U16(m_lists.size());
    for (const auto& [time, commands] : m_lists) {
        out.Float(time).U16(commands.size());
        // Commands that share a time are written last to first.
        std::for_each(commands.rbegin(), commands.rend(),
                      [&](const CommandSpec& command) { WriteCommand(out, command); });
    }
}

ActorWriter& ActorWriter::Key(float time, const Vec4& position, const Vec4& velocity)
{
    // The handle lies a third of the velocity ahead of the position: position 2 with velocity 3
    // puts it at 3.
    m_path.push_back({position, position + velocity / 3, time});
    return *this;
}

ActorWriter& ActorWriter::Line(float start, const Vec4& from, float end, const Vec4& to)
{
    // Both keys get the same constant velocity. Going from 0 at time 1 to 6 at time 3 gives
    // velocity 3 and handles at 1 and 7. The two times must differ.
    const Vec4 velocity = (to - from) / (end - start);
    return Key(start, from, velocity).Key(end, to, velocity);
}

ActorWriter& ActorWriter::Roll(float time, float angle)
{
    m_roll.push_back({.value = angle, .time = time});
    return *this;
}

ActorWriter& ActorWriter::Scale(float time, float scale)
{
    m_scale.push_back({.value = scale, .time = time});
    return *this;
}

ActorWriter& ActorWriter::At(float time, CommandSpec command)
{
    m_commands.Add(time, std::move(command));
    return *this;
}

ActorWriter& ActorWriter::Double(std::string creatureClass, std::string replacedCreature)
{
    m_class = std::move(creatureClass);
    m_replaced = std::move(replacedCreature);
    return *this;
}

ActorWriter& ActorWriter::LookAt(std::string actor)
{
    m_lookAt = std::move(actor);
    return *this;
}

ActorWriter& ActorWriter::KeepRotation()
{
    m_orient = false;
    return *this;
}

// The fields have no tags, so their order here is the format. Roll, scale and command lists are
// written even when empty, as a count of zero.
void ActorWriter::Write(ChunkWriter& out) const
{
    BeginTrack(out, TrackType::Actor, m_name).U16(m_path.size());
    for (const TransformKey& key : m_path) {
        out.Vector3(key.position).Vector3(key.handle).Float(key.time);
    }
    WriteKeys(out, m_roll);
    WriteKeys(out, m_scale);
    m_commands.Write(out);
    out.Name(m_lookAt).Name(m_class).Name(m_replaced).Vector3(g_vecZero).U8(m_orient);
}

CinematicWriter& CinematicWriter::Anchor(std::string creature)
{
    m_anchor = std::move(creature);
    return *this;
}

CinematicWriter& CinematicWriter::Loop()
{
    m_loop = true;
    return *this;
}

CinematicWriter& CinematicWriter::Cut(float time, const std::string& actor)
{
    // A cut is an ordinary command naming the actor, but it is kept apart from the other commands
    // so that it ends up in the director track.
    m_cuts.Add(time, {"cameraselect", actor});
    return *this;
}

CinematicWriter& CinematicWriter::Fov(float time, float degrees)
{
    m_fov.push_back({.value = degrees, .time = time});
    return *this;
}

CinematicWriter& CinematicWriter::At(float time, CommandSpec command)
{
    m_commands.Add(time, std::move(command));
    return *this;
}

ChunkWriter CinematicWriter::Payload() const
{
    ChunkWriter out;
    out.U32(CinematicData::kVersion).Name(m_anchor).U8(m_loop);
    // The count must match the tracks written below, which include the fixed ones even when they
    // are empty: two actors give 5. Another fixed track would need `kFixedTrackCount` raised.
    out.U16(kFixedTrackCount + m_actors.size());
    m_cuts.Write(BeginTrack(out, TrackType::Director, "Director"));
    WriteKeys(BeginTrack(out, TrackType::Fov, "FOV"), m_fov);
    m_commands.Write(BeginTrack(out, TrackType::Command, "Command"));
    for (const ActorWriter& actor : m_actors) {
        actor.Write(out);
    }
    return out;
}

}  // namespace support
