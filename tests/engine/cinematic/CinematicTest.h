#pragma once

#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/tracks/ActorTrack.h"
#include "cinematic/tracks/CommandTracks.h"
#include "cinematic/tracks/FovTrack.h"
#include "render/view/View.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/support/cinematic/CinematicWriter.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/effects/EffectFixture.h"
#include "tests/support/scene/SceneFixture.h"

namespace support {

/// It is in the cinematic mode while it has a preset.
class PresetView final : public View {
public:
    PresetView() : View(1) {}

    int SetMode(int mode, RefCounted*, bool) override { return mode; }
    void PushPreset(int kind, const Symbol&) override { presets += kind == kCinematicMode; }
    void PopPreset(int kind, const Symbol&) override { presets -= kind == kCinematicMode; }
    int GetMode() const override { return presets > 0 ? kCinematicMode : 0; }

    int presets = 0;
};

/// A stage with the model "hat", the effect "sparks", the command "note" and two creature classes.
/// A "puppet" has the animations "idle", "lift" and "reach" (which move its hand 10 units up and
/// left in a second), "blink" (without length) and "lipsync". A "guard" has a body, and a script
/// that keeps what cinematics tell it.
class CinematicTest : public testing::Test {
public:
    /// Notes its text, and the mode unless that is `Running`.
    class NoteCommand final : public BasicCommand<NoteCommand> {
        void ReadParameters(ResourceInput& input) override { ReadFields(input, m_text); }
        void Execute(const CommandCue& cue) const override;

        Symbol m_text;
    };

protected:
    static constexpr int kHand = 1, kJaw = 5, kNeck = 11, kHead = 18;
    static constexpr Vec4 kHandPivot{40, 0, 0};
    /// A frame, in which times add up exactly.
    static constexpr float kStep = 1.0f / 64;

    CinematicTest();
    ~CinematicTest() override;

    static CinematicManager& Manager() { return CinematicManager::Get(); }

    // The fixture holds what these make.
    CinematicData& Load(const CinematicWriter& cinematic);
    CinematicPlayer& MakePlayer(CinematicData& data);
    CinematicPlayer& Play(CinematicData& data);
    CinematicPlayer& Play(const CinematicWriter& cinematic) { return Play(Load(cinematic)); }

    Creature& Spawn(const char* name, const Vec4& position = {}, const char* className = "puppet");
    static ActorTrack& GetActor(const CinematicPlayer& player, const char* name = "hero");
    static Creature& GetDouble(const CinematicPlayer& player, const char* name = "hero");

    /// Frames of `kStep`, with sound.
    static void Run(float seconds);

    static void Note(const std::string& text);
    /// Those since the last call, with blanks between them.
    static std::string TakeNotes() { return std::exchange(s_notes, std::string()); }
    /// Called after each note.
    static inline std::function<void(const std::string&)> onNote;

    LeakCheck leaks;
    SceneFixture stage;
    EffectFixture effects;
    SoundFixture& sound = stage.sound;
    NativeWorld& world = stage.scripts;
    PresetView& view = *new PresetView;

private:
    void AddPuppet();
    void AddGuard();

    static inline std::string s_notes;

    std::vector<RefPtr<RefCounted>> m_held;
};

}  // namespace support
