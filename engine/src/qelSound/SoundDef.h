#pragma once

#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"

namespace qelSys {
class KeywordTable;
struct Vec4;
}  // namespace qelSys

namespace qelSound {

class EffectSoundDef;
class LipStream;
class SoundGroup;
class SoundInst;
class StrStreamSoundDef;

/// What a sound is, as read from its ".snd" properties. The manager finds it by name for as long as
/// something holds it.
class SoundDef : public RefCounted {
public:
    ~SoundDef() override;

    const Symbol& GetName() const { return m_name; }
    /// The path of the group that its instances join unless told otherwise.
    const Symbol& GetGroupName() const { return m_groupName; }

    /// A new instance in the group, not started; null when there is no group to put it in.
    SoundInst* CreateInstance(SoundGroup* group = nullptr);
    /// Plays an instance and leaves it to the manager.
    void Play(SoundGroup* group = nullptr, float volume = 1);
    /// The same in 3D. Volume 1 leaves the instance at the definition's volume.
    void PlayAt(const Vec4& position, SoundGroup* group = nullptr, float volume = 1);

    virtual EffectSoundDef* AsEffectDef() { return nullptr; }
    virtual StrStreamSoundDef* AsStrStreamDef() { return nullptr; }
    virtual LipStream* AsLipStreamDef() { return nullptr; }

    virtual void Read(const KeywordTable& properties);
    /// Finds what the sound is made of; false discards the definition.
    virtual bool Load() = 0;
    /// The bytes of its data file for platform 0, 1 or 2.
    virtual int32_t GetFileSize([[maybe_unused]] int platform) const { return 0; }
    /// A new instance, in no group.
    virtual SoundInst* CreateInst() = 0;

protected:
    /// The group is "sfx" unless one is given.
    explicit SoundDef(const Symbol& name, const Symbol& groupName = kEmptySymbol);

private:
    SoundGroup* ChooseGroup(SoundGroup* wanted) const;
    SoundInst* CreateInstIn(SoundGroup* group);

    Symbol m_name;
    Symbol m_groupName;
};

/// The name in lower case, under which samples and lip-sync data are filed.
Symbol ToLowerCase(const Symbol& name);

}  // namespace qelSound
