#pragma once

#include "cinematic/commands/CinematicCommand.h"
#include "files/loaders/StringTable.h"
#include "game/Namespace.h"
#include "natives/values/VectorValues.h"
#include "render/pixmap/Font.h"

// The game's own cinematic commands: they reach the heroes' chain, the effects of the game and the
// cinematic screen of the user interface.

namespace game {

/// Hands the chain's ends to the doubles of the two heroes, and back when the player stops.
class EnableChainCommand final : public BasicCommand<EnableChainCommand> {
public:
    void Execute(const CommandCue& cue) const override;
};

/// Points the game effect of one of the actor's effect channels at one of the double's bones.
class EffectBoneCommand final : public BasicCommand<EffectBoneCommand> {
public:
    void Execute(const CommandCue& cue) const override;

private:
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_channel, m_bone); }

    int32_t m_channel = 0;
    int32_t m_bone = 0;
};

/// Fades a directed cinematic's screen to a colour.
class ScreenFadeCommand final : public BasicCommand<ScreenFadeCommand> {
public:
    void Execute(const CommandCue& cue) const override;

private:
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_colour, m_duration); }

    Vec4 m_colour{0, 0, 0, 1};
    float m_duration = 1;  ///< Seconds.
};

/// Puts a text of a string table on the cinematic screen. The screen's script decides what the
/// name and the numbers mean.
class TextCommand final : public BasicCommand<TextCommand> {
public:
    TextCommand();

    void Execute(const CommandCue& cue) const override;

private:
    void ReadParameters(ResourceInput& input) override;
    void Resolve(CinematicData& cinematic, CinematicTrack& track) override;

    Symbol m_partName;
    Symbol m_stringTableName;
    Symbol m_fontName;
    Vec4 m_colour{1, 1, 1, 1};
    std::array<float, 8> m_numbers = {0.25f, 0.5f, 0, 0, -1, 1, 1, 1};
    /// Null until found; a text without both shows nothing.
    RefPtr<StringTable> m_stringTable;
    RefPtr<Font> m_font;
};

/// Takes a text that a `TextCommand` put up off the cinematic screen.
class TextDeleteCommand final : public BasicCommand<TextDeleteCommand> {
public:
    TextDeleteCommand();

    void Execute(const CommandCue& cue) const override;

private:
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_partName); }

    Symbol m_partName;
};

/// Adds the game's listener and command factories to the cinematic manager, which must exist.
/// Called once at start-up.
void RegisterGameCinematicCommands();

}  // namespace game
