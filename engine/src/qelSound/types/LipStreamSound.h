#pragma once

#include "qelSound/types/LipSyncData.h"
#include "qelSound/types/StrStreamSound.h"

// The sound type "lipstream": a streamed line of speech, with a clock that a mouth can follow. Its
// instances share the stream type's lists and limits.

namespace qelSound {

class LipStreamSoundType final : public SoundType {
public:
    LipStreamSoundType() : SoundType("lipstream"_sym) {}

    RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable& properties) override;
    void Update(float elapsed) override;
    void Describe(KeywordTable& properties) override;

private:
    friend class LipStreamSoundInst;

    /// The lines that are being heard.
    ServiceList<LipStreamSoundInst> m_tracking;
};

/// The definition of a spoken line.
class LipStream final : public StrStreamSoundDef {
public:
    LipStream(const Symbol& name, LipStreamSoundType& type) : StrStreamSoundDef(name), m_type(&type)
    {
    }

    LipStream* AsLipStreamDef() override { return this; }
    /// Takes the lip-sync data of the sound's own name, if there is any.
    bool Load() override;
    SoundInst* CreateInst() override;

    LipStreamSoundType& GetType() const { return *m_type; }
    const LipSyncData* GetLipData() const { return m_lipData; }

private:
    RefPtr<LipStreamSoundType> m_type;
    RefPtr<LipSyncData> m_lipData;
};

class LipStreamSoundInst final : public StrStreamSoundInst {
public:
    explicit LipStreamSoundInst(LipStream& def) : StrStreamSoundInst(def) {}
    ~LipStreamSoundInst() override { Stop(); }

    LipStreamSoundInst* AsLipStreamInst() override { return this; }
    LipStream* GetDef() const override;
    void Start() override;
    void Stop() override;
    bool IsPlaying() const override;
    void Update(float elapsed) override;

    /// One of the mouth values at the lip clock: 0 to 1, -1 after the end, 0 without lip data.
    float GetLipValue(int index) const;
    /// In seconds; 0 without lip data.
    float GetLipLength() const;
    /// Seconds since the voices started.
    float GetLipClock() const { return m_lipClock; }

private:
    void OnStreamReady() override;
    void OnStreamDone() override { EndTracking(); }
    void EndTracking();

    float m_lipClock = 0;
    ServiceList<LipStreamSoundInst>::Link m_trackingLink{*this};
};

}  // namespace qelSound
