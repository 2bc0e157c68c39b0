#pragma once

#include "qelSound/ServiceList.h"
#include "qelSound/SoundNode.h"

#include <memory>

namespace qelSound {

class LipStreamSoundInst;
class SoundDef;
class SoundEnvelope;

/// One sound that plays or is ready to. Whoever created it must either `Kill` it, or `Activate` it
/// and leave it to the manager; from then on only a `WeakPtr` to it is safe.
class SoundInst : public SoundNode {
public:
    ~SoundInst() override;

    SoundInst* AsSoundInst() override { return this; }
    virtual LipStreamSoundInst* AsLipStreamInst() { return nullptr; }
    virtual SoundDef* GetDef() const = 0;

    /// Stops at once, and gives the instance up.
    virtual void Kill() = 0;
    /// Hands the instance to the manager, which kills it as soon as it is not playing.
    virtual void Activate();
    /// Takes it back from the manager.
    void Deactivate();
    bool IsOwned() const { return m_owned; }

    virtual void Start() = 0;
    /// Stops after the release of its envelope, if it has one.
    virtual void Release() { Stop(); }
    virtual void Stop() = 0;
    /// Also true while it waits for a voice, or for the listener to come near.
    virtual bool IsPlaying() const = 0;
    /// False for a stream until it has first been heard.
    virtual bool IsReady() const { return true; }

    virtual void SetPaused(bool paused) { m_paused = paused; }
    virtual bool IsPaused() const { return m_paused; }

    /// Applies the present volume again.
    virtual void RefreshVolume() {}

    /// While set, the manager calls `Update` with the seconds since it last did.
    void SetUpdating(bool updating);
    virtual void Update([[maybe_unused]] float elapsed) {}

    /// Replaces any earlier envelope.
    SoundEnvelope* CreateEnvelope(float attack, float peak, float decay, float release);
    void ReleaseEnvelope();
    void DeleteEnvelope();
    const SoundEnvelope* GetEnvelope() const { return m_envelope.get(); }
    /// 1 without an envelope.
    float GetEnvelopeLevel() const;

protected:
    explicit SoundInst(bool updating = false, const SoundParams& params = {});

private:
    friend class SoundManager;

    /// The instances that are owned or updating. Some outlive the manager.
    static ServiceList<SoundInst> s_listed;

    void UpdateListing();

    bool m_updating = false;
    bool m_owned = false;
    bool m_paused = false;
    float m_stamp = 0;  ///< The sound clock at the last update.
    ServiceList<SoundInst>::Link m_link{*this};
    std::unique_ptr<SoundEnvelope> m_envelope;
};

/// Kills an instance at the end of its holder's life.
struct SoundInstKiller {
    void operator()(SoundInst* instance) const { instance->Kill(); }
};
using SoundInstPtr = std::unique_ptr<SoundInst, SoundInstKiller>;

}  // namespace qelSound
