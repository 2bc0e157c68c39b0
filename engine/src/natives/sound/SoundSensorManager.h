#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "core/object/Singleton.h"
#include "core/tasks/Thread.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// The ears of the creature script that has it as a member. Anywhere else it hears nothing.
class NTSoundSensor : public Unassignable {
public:
    NTSoundSensor();
    ~NTSoundSensor();

    const GCHandle<ScriptObject>& GetOwner() const { return m_owner; }

private:
    GCHandle<ScriptObject> m_owner;
};

/// At the end of a frame in which sounds have announced themselves, it tells each sensor's script
/// of the most important one within earshot.
class SoundSensorManager final : public Thread,
                                 public Singleton<SoundSensorManager, AllocKind::GameSensor> {
public:
    void AddSensor(const NTSoundSensor& sensor) { m_sensors.PushBack(&sensor); }
    void RemoveSensor(const NTSoundSensor& sensor);
    /// For this frame only. A higher value drowns out a lower one.
    void AddEmitter(int notifyValue, const Vec4& position, float radius);

    const char* GetName() const override { return "SoundSensorManager"; }

private:
    friend Singleton;
    friend void CreateSoundSensorManager();
    friend void DestroySoundSensorManager();
    using Singleton::Create;
    using Singleton::Destroy;

    struct SoundEmitter {
        Vec4 position;
        float radius;
        int notifyValue;
    };

    SoundSensorManager() = default;

    bool Update(float) override { return true; }
    void PostUpdate() override;
    void Listen(ScriptObject* owner) const;

    Array<SoundEmitter> m_emitters{AllocKind::GameSensor};  ///< By falling value.
    Array<const NTSoundSensor*> m_sensors{AllocKind::GameSensor};
};

void CreateSoundSensorManager();
void DestroySoundSensorManager();

}  // namespace qelNatives
