/*
 * Plays one instance of a sound definition for a script and moves it along with a creature.
 * Starting stops left-over threads, gets or makes the instance, places it, starts it and hands it
 * to the manager. Follow threads and volume ramps register themselves in the sound's list, so that
 * stopping the sound also stops them. The instance is held weakly and can vanish at any time, so
 * it is tested before each use.
 */
#include "natives/sound/ScriptSoundInst.h"

#include "natives/sound/SoundSensorManager.h"
#include "qelSound/SoundRamp.h"
#include "qelSound/types/LipStreamSound.h"
#include "scene/Creature.h"
#include "scene/CreatureMessage.h"
#include "script/ScriptHolders.h"

namespace qelNatives {
namespace {

const Vec4& GetWorldPosition(const Creature& creature)
{
    return creature.GetWorldMatrix().GetTranslation();
}

}  // namespace

/// A thread that is in its sound's list until it stops. The sound stops it before it dies.
template <class Base>
class ScriptSoundInst::ListedTask : public Base {
public:
    template <class... Arguments>
    explicit ListedTask(ScriptSoundInst& sound, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), m_sound(sound)
    {
        // The list holds a reference from construction on, so a caller may drop its own, and a
        // ramp that has not been started yet is stopped with the rest.
        sound.m_threads.PushBack(this);
    }

protected:
    void OnStop() override
    {
        Base::OnStop();
        // The index is negative when StopThreads has already taken the whole list away.
        if (const int index = m_sound.m_threads.IndexOf(this); index >= 0) {
            m_sound.m_threads.RemoveAt(index);
        }
    }

    ScriptSoundInst& m_sound;
};

/// Runs for as long as the sound plays.
class ScriptSoundInst::SoundThread final : public ListedTask<Thread> {
public:
    using ListedTask::ListedTask;

    float GetInterval() const override { return 0.1f; }
    const char* GetName() const override { return "SoundThread"; }

private:
    bool Update(float) override
    {
        if (!m_sound.UpdateFollow()) {
            Stop();
        }
        return false;
    }
};

class ScriptSoundInst::FadeRamp final : public ListedTask<SoundRamp> {
public:
    FadeRamp(ScriptSoundInst& sound, float seconds)
        : ListedTask(sound, *sound.m_instance, SoundParamCode::Volume, seconds, 0.0f)
    {
    }

private:
    void OnStop() override
    {
        // The ramp leaves the list first, so the Stop that follows does not come back to it. This
        // also runs when the ramp is cut short, so an interrupted fade still ends the sound.
        ListedTask::OnStop();
        m_sound.Stop();
    }
};

void ScriptSoundInst::Follow(Creature* creature)
{
    m_followed = creature;
}

void ScriptSoundInst::SetNotify(float radius, int value)
{
    m_notifyRadius = radius;
    m_notifyValue = value;
}

void ScriptSoundInst::StartLipSound(Creature* speaker)
{
    if (!m_instance) {
        Start();
        // The start may have failed. Without a creature to follow there is no position to update,
        // so no thread is made.
        if (m_instance && m_followed) {
            MakeRef<SoundThread>(AllocKind::SoundInst, *this)->Start();
        }
    }
    if (SoundInst* line = m_instance && speaker ? m_instance->AsLipStreamInst() : nullptr) {
        speaker->SendMessage(SoundStartedMessage(line));
    }
}

void ScriptSoundInst::StartSound()
{
    StartLipSound(m_followed);
}

// Unlike StartLipSound this makes a thread even with nothing to follow, since the returned task
// lasts as long as that thread. If the sound already plays, Start changes nothing and the new
// thread simply waits for the same instance.
ScriptTask* ScriptSoundInst::PlaySound()
{
    Start();
    if (!m_instance) {
        return nullptr;
    }
    const auto thread = MakeRef<SoundThread>(AllocKind::SoundInst, *this);
    return new (AllocKind::ScriptInst) ThreadHolder(*thread, true);
}

void ScriptSoundInst::Spawn()
{
    // Without a creature there is no position, so the sensors are not told either.
    if (!m_followed) {
        m_def->Play();
        return;
    }
    m_def->PlayAt(GetWorldPosition(*m_followed));
    NotifySensors(GetWorldPosition(*m_followed));
}

void ScriptSoundInst::Stop()
{
    // The member is cleared before anything else because stopping a FadeRamp calls Stop again, and
    // that inner call must find no instance to release twice.
    if (SoundInst* instance = std::exchange(m_instance, nullptr)) {
        instance->Release();
        // An instance that was made by setting a parameter but never started still belongs to this
        // object, and is given up here.
        HandOver(*instance);
    }
    StopThreads();
}

void ScriptSoundInst::FadeAndStop(float seconds)
{
    if (!m_instance) {
        return;
    }
    if (seconds > 0.0f) {
        MakeRef<FadeRamp>(AllocKind::SoundInst, *this, seconds)->Start();
    } else {
        m_instance->SetVolume(0.0f);
        Stop();
    }
}

RefPtr<Thread> ScriptSoundInst::SetParameter(SoundParamCode code, float value, float seconds)
{
    if (seconds > 0.0f) {
        // The ramp is in the list before the caller starts it, so Stop reaches it in either case.
        return m_instance ? new (AllocKind::SoundInst)
                                ListedTask<SoundRamp>(*this, *m_instance, code, seconds, value)
                          : nullptr;
    }
    // The instance made here is the one that a later Start uses. Setting the volume to 0.5 over 0
    // seconds before the first start therefore makes the sound begin at 0.5.
    if (SoundInst* instance = GetOrCreateInstance()) {
        SetSoundParameter(*instance, code, value);
    }
    return nullptr;
}

SoundInst* ScriptSoundInst::GetOrCreateInstance()
{
    if (!m_instance) {
        m_instance = m_def->CreateInstance();
        m_ownsInstance = true;
    }
    return m_instance;
}

void ScriptSoundInst::Start()
{
    if (m_instance && m_instance->IsPlaying()) {
        return;
    }
    // This comes first, since a fade that is left over takes the instance with it.
    StopThreads();
    SoundInst* instance = GetOrCreateInstance();
    if (!instance) {
        return;
    }
    if (m_followed) {
        // The position is set before the start, so the sound does not begin somewhere else and
        // then jump.
        instance->SetPosition(GetWorldPosition(*m_followed));
        NotifySensors(instance->GetPosition());
    }
    instance->Start();
    HandOver(*instance);
}

/// Only once: music has one instance for all its users, and a second time would give up another's.
void ScriptSoundInst::HandOver(SoundInst& instance)
{
    if (std::exchange(m_ownsInstance, false)) {
        instance.Activate();
    }
}

void ScriptSoundInst::StopThreads()
{
    // The list is moved out first, because each thread's OnStop removes it from m_threads and
    // would otherwise change the array during the loop. A nested call finds the list empty.
    for (const Array<RefPtr<Thread>> threads = std::move(m_threads); Thread * thread : threads) {
        thread->Stop();
    }
}

void ScriptSoundInst::NotifySensors(const Vec4& position) const
{
    if (m_notifyRadius > 0.0f) {
        SoundSensorManager::Get().AddEmitter(m_notifyValue, position, m_notifyRadius);
    }
}

bool ScriptSoundInst::UpdateFollow()
{
    if (!m_instance || !m_instance->IsPlaying()) {
        return false;
    }
    if (m_followed) {
        const Vec4& position = GetWorldPosition(*m_followed);
        // A creature that stands still causes no position updates.
        if (AsPoint(position) != AsPoint(m_instance->GetPosition())) {
            m_instance->SetPosition(position);
        }
    }
    return true;
}

// Ends the wait by letting go of the sound. If there is an instance, its being ready decides. If
// there is none, the previous update decides: had there been one, it is gone and the wait is over;
// had there been none, the sound has yet to start and the wait goes on.
void SoundPlayWait::Update(float)
{
    const SoundInst* instance = m_sound ? m_sound->GetInstance() : nullptr;
    if (instance ? instance->IsReady() : m_hadInstance) {
        m_sound.Reset();
    }
    m_hadInstance = instance != nullptr;
}

}  // namespace qelNatives
