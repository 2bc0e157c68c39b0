#pragma once

#include "qelSound/SoundInst.h"
#include "qelSound/SoundType.h"
#include "qelSound/music/MusicBank.h"

// The sound type "music", whose sounds start and stop a bank in the music player. They take no
// notice of parameters: the music's volume is that of the `MusicMasterGroup`.

namespace qelSound {

class MusicInst;

class MusicSoundType final : public SoundType {
public:
    MusicSoundType() : SoundType("music"_sym) {}

    RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable& properties) override;
    void OnGroupPaused(bool paused, const SoundGroup& group) override;
    void StopAll() override;

    bool IsPaused() const { return m_paused; }

private:
    friend class MusicInst;

    bool m_paused = false;
    ServiceList<MusicInst> m_playing;
};

class MusicDef final : public SoundDef {
public:
    MusicDef(const Symbol& name, MusicSoundType& type);

    void Read(const KeywordTable& properties) override;
    /// The bank must have been loaded before.
    bool Load() override;
    /// All users get the same instance.
    SoundInst* CreateInst() override;

private:
    friend class MusicInst;

    RefPtr<MusicSoundType> m_type;
    Symbol m_bankName;
    RefPtr<MusicBank> m_bank;
    MusicInst* m_instance = nullptr;
};

/// Lives until each of its users has killed or activated it. Once its bank has been unloaded it
/// no longer plays.
class MusicInst final : public SoundInst {
public:
    explicit MusicInst(MusicDef& def) : m_def(&def) {}
    ~MusicInst() override;

    void OnParameterChanged(SoundParamCode, const SoundParams&) override {}
    SoundDef* GetDef() const override { return m_def; }
    void Kill() override;
    void Activate() override;
    void Start() override;
    void Stop() override;
    /// Stays true when the music comes to its end, until it is stopped.
    bool IsPlaying() const override { return GetSlot() && m_playingLink.IsLinked(); }

private:
    friend class MusicDef;

    MusicSlot* GetSlot() const { return m_def->m_bank->GetSlot(); }
    void AddUser();
    void DropUser();

    RefPtr<MusicDef> m_def;
    ServiceList<MusicInst>::Link m_playingLink{*this};
    int m_userCount = 0;
    /// The manager is among the users, and gets the instance back when it is the last one.
    bool m_takenFromManager = false;
};

}  // namespace qelSound
