#pragma once

#include "qelSound/music/musscript.h"
#include "tests/support/sound/SoundWriter.h"

#include <map>

namespace support {

/// The events of one track. Each comes at the time reached by the `Wait`s before it.
///
///     TrackWriter().Note(60, 48).Wait(48).Note(64, 96).End()
class TrackWriter {
public:
    TrackWriter& Wait(uint32_t ticks);
    /// The channel of the messages that follow; 0 at first.
    TrackWriter& OnChannel(uint8_t channel);

    TrackWriter& NoteOn(uint8_t key, uint8_t velocity = 127)
    {
        return Message(0x90, {key, velocity});
    }
    TrackWriter& NoteOff(uint8_t key) { return Message(0x80, {key, 0}); }
    /// Holds the key, and waits, for that long.
    TrackWriter& Note(uint8_t key, uint32_t ticks, uint8_t velocity = 127);
    TrackWriter& Controller(uint8_t number, uint8_t value)
    {
        return Message(0xB0, {number, value});
    }
    TrackWriter& Program(uint8_t program) { return Message(0xC0, {program}); }
    /// -8192 to 8191.
    TrackWriter& Bend(int bend);

    TrackWriter& Command(MusicCommand command, const Bytes& data = {});
    TrackWriter& End() { return Command(MusicCommand::EndTrack); }
    /// Gives the label to the next event, and to the waits since the last one.
    TrackWriter& Label(uint8_t label);
    /// An event as it stands, with or without a status.
    TrackWriter& Event(const Bytes& bytes);

    const Bytes& GetBytes() const { return m_bytes; }
    const std::map<uint8_t, uint32_t>& GetLabels() const { return m_labels; }

private:
    TrackWriter& Message(uint8_t kind, Bytes data);

    Bytes m_bytes;
    std::map<uint8_t, uint32_t> m_labels;
    uint32_t m_delta = 0;
    uint8_t m_channel = 0;
};

/// Writes a ".mus" image and the "musicbnk" resource around it.
class MusicWriter {
public:
    static constexpr uint32_t kTicksPerBeat = 96;

    /// The effect of core 0; its volume is 0 to 0x7FFF.
    MusicWriter& SetEffect(int32_t type, int32_t volume);
    /// Samples are numbered as they are added. `rootKey` plays one at its own rate.
    MusicWriter& AddSample(const Wave& wave, uint8_t rootKey, const WaveOptions& options = {});
    /// An instrument of bank 0, with one zone that holds these regions.
    MusicWriter& AddInstrument(uint8_t program, const std::vector<MusicRegion>& regions,
                               const NoteRange& zone = {});
    /// The first one added is the one that starts.
    MusicWriter& AddSequence(uint32_t id, const std::vector<TrackWriter>& tracks,
                             uint32_t microsecondsPerBeat = 500'000);

    Bytes GetImage() const;
    ChunkWriter GetBank() const;

private:
    struct Instrument {
        uint8_t program;
        std::vector<MusicRegion> regions;
        NoteRange zone;
    };
    struct Sequence {
        uint32_t id;
        std::vector<TrackWriter> tracks;
        uint32_t microsecondsPerBeat;
    };

    static void WriteSequence(ChunkWriter& out, const Sequence& sequence);
    void WriteLabels(ChunkWriter& out) const;

    MusicHeader m_header;
    std::vector<MusicSampleEntry> m_samples;
    Bytes m_sampleData;
    std::vector<Instrument> m_instruments;
    std::vector<Sequence> m_sequences;
};

}  // namespace support
