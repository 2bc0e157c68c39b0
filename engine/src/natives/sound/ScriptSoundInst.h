#pragma once

#include "core/containers/Array.h"
#include "core/object/WeakPtr.h"
#include "core/tasks/Thread.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundInst.h"
#include "scene/CreatureHandle.h"
#include "script/ScriptTask.h"

namespace qelNatives {

/// What the copies of a script's `Sound` share: at most one instance of a definition, and the tasks
/// that work on it. The sound stops when this dies.
class ScriptSoundInst final : public RefCounted {
public:
    explicit ScriptSoundInst(SoundDef& def) : m_def(&def) {}
    ~ScriptSoundInst() override { Stop(); }

    /// Null before the first start or setting, and again once the sound has ended.
    SoundInst* GetInstance() const { return m_instance; }
    /// Also true of an instance that has not been started.
    bool IsRunning() const { return static_cast<bool>(m_instance); }

    /// The creature at which it sounds from now on; null for none.
    void Follow(Creature* creature);
    /// With a radius above 0, the sound sensors within it hear `value` whenever the sound starts at
    /// a creature.
    void SetNotify(float radius, int value);

    /// Starts it unless there is an instance, playing or not. Either way the speaker, if any, is
    /// given a spoken line to move its lips to.
    void StartLipSound(Creature* speaker);
    /// The same, with the creature that it follows as the speaker.
    void StartSound();
    /// Starts it unless it plays, and returns a task that lasts until it ends; null if it cannot.
    ScriptTask* PlaySound();
    /// Plays one more instance, of which it keeps no track.
    void Spawn();
    void Stop();
    void FadeAndStop(float seconds);

    /// Over a time above 0 this needs an instance, and returns the ramp for the caller to start.
    /// Otherwise it makes an instance if it must, sets the value at once and returns null.
    RefPtr<Thread> SetParameter(SoundParamCode code, float value, float seconds);

private:
    template <class Base>
    class ListedTask;
    class SoundThread;
    class FadeRamp;

    SoundInst* GetOrCreateInstance();
    void Start();
    void HandOver(SoundInst& instance);
    void StopThreads();
    void NotifySensors(const Vec4& position) const;
    /// Keeps the instance at the creature, and returns whether it is still playing.
    bool UpdateFollow();

    RefPtr<SoundDef> m_def;
    WeakPtr<SoundInst> m_instance;
    bool m_ownsInstance = false;  ///< From making it until it is handed to the manager.
    WeakPtr<Creature> m_followed;
    Array<RefPtr<Thread>> m_threads{AllocKind::SoundInst};
    float m_notifyRadius = 0;
    int m_notifyValue = 0;
};

/// Runs until a sound can be heard, which takes a streamed one some time. It waits for a sound that
/// has yet to be started, but not for one that has ended unheard or is gone.
class SoundPlayWait final : public ScriptTask {
public:
    explicit SoundPlayWait(ScriptSoundInst& sound)
        : m_sound(&sound), m_hadInstance(sound.IsRunning())
    {
    }

    bool IsRunning() const override { return static_cast<bool>(m_sound); }
    void Abort() override { m_sound.Reset(); }
    void Update(float) override;

private:
    WeakPtr<ScriptSoundInst> m_sound;
    bool m_hadInstance;
};

}  // namespace qelNatives
