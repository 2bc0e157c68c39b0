/*
 * Starts and stops banks in the music player through one shared instance for each definition.
 * `CreateInst` counts a user at each call, `Kill` and `Activate` each end one use, and only the
 * last use leads to deletion or to the manager. Started instances stand in the type's list, which
 * `StopAll` walks.
 */
#include "qelSound/types/MusicSound.h"

#include "qelSound/SoundGroup.h"
#include "qelSound/SoundManager.h"
#include "qelSound/music/musplay.h"

namespace qelSound {

RefPtr<SoundDef> MusicSoundType::CreateDef(const Symbol& name, const KeywordTable& properties)
{
    return ReadDef<MusicDef>(name, properties, *this);
}

void MusicSoundType::OnGroupPaused(bool paused, const SoundGroup& group)
{
    if (group.IsAncestor(*SoundManager::Get().FindGroup(SoundManager::kMusicGroup))) {
        m_paused = paused;
        (paused ? MUSIC_Pause : MUSIC_Resume)();
    }
}

void MusicSoundType::StopAll()
{
    m_playing.ForEach([](MusicInst& music) { music.Stop(); });
}

MusicDef::MusicDef(const Symbol& name, MusicSoundType& type)
    : SoundDef(name, SoundManager::kMusicGroup), m_type(&type)
{
}

void MusicDef::Read(const KeywordTable& properties)
{
    properties.GetSymbol("music"_sym, m_bankName);
    SoundDef::Read(properties);
}

bool MusicDef::Load()
{
    m_bank = MusicManager::Get().FindBank(m_bankName);
    return static_cast<bool>(m_bank);
}

SoundInst* MusicDef::CreateInst()
{
    if (!m_instance) {
        m_instance = new (AllocKind::SoundInst) MusicInst(*this);
    }
    if (m_instance) {
        m_instance->AddUser();
    }
    return m_instance;
}

MusicInst::~MusicInst()
{
    Stop();
    // The definition has only a plain pointer to its instance. Clearing it makes the next
    // `CreateInst` build a new one.
    m_def->m_instance = nullptr;
}

void MusicInst::Kill()
{
    if (m_userCount > 1) {
        DropUser();
    } else {
        delete this;
    }
}

void MusicInst::Activate()
{
    if (m_userCount > 1) {
        DropUser();
    } else {
        SoundInst::Activate();
    }
}

void MusicInst::Start()
{
    if (GetSlot() && !IsPlaying()) {
        MUSIC_Start(*GetSlot());
        m_def->m_type->m_playing.Add(m_playingLink);
    }
}

void MusicInst::Stop()
{
    if (IsPlaying()) {
        MUSIC_Stop(*GetSlot());
    }
    // The link is left in any case: once the bank is unloaded `IsPlaying` is false, though the
    // instance may still be in the list.
    m_playingLink.Leave();
}

void MusicInst::AddUser()
{
    // The manager must not go on owning an instance that someone else now uses as well. It stays
    // in the count as a user, and the flag remembers that.
    if (IsOwned()) {
        m_takenFromManager = true;
        Deactivate();
        SetUpdating(false);
    }
    ++m_userCount;
}

void MusicInst::DropUser()
{
    // If the manager has the instance and a second user comes, the count is 2 and the flag is set.
    // When one use ends, the count falls to 1 and the manager takes over again. The exchange
    // clears the flag for the next round.
    if (--m_userCount == 1 && std::exchange(m_takenFromManager, false)) {
        SoundInst::Activate();
    }
}

}  // namespace qelSound
