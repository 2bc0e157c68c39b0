/*
 * Keeps instances on one global list while the manager owns them or they want updates, and gives
 * them an optional envelope. Both flags share a single membership, so clearing one leaves the
 * instance listed while the other is set.
 */
#include "qelSound/SoundInst.h"

#include "qelSound/SoundEnvelope.h"
#include "qelSound/SoundManager.h"

namespace qelSound {

constinit ServiceList<SoundInst> SoundInst::s_listed;

SoundInst::SoundInst(bool updating, const SoundParams& params) : SoundNode(params)
{
    SetUpdating(updating);
}

// Defined here because deleting the envelope needs its complete type.
SoundInst::~SoundInst() = default;

void SoundInst::Activate()
{
    m_owned = true;
    UpdateListing();
}

void SoundInst::Deactivate()
{
    m_owned = false;
    UpdateListing();
}

void SoundInst::SetUpdating(bool updating)
{
    m_updating = updating;
    if (updating && SoundManager::Exists()) {
        // Keeps the first update from counting the time before updating was switched on.
        m_stamp = SoundManager::Get().GetClock();
    }
    UpdateListing();
}

void SoundInst::UpdateListing()
{
    if (m_owned || m_updating) {
        s_listed.Add(m_link);
    } else {
        m_link.Leave();
    }
}

SoundEnvelope* SoundInst::CreateEnvelope(float attack, float peak, float decay, float release)
{
    // The new envelope exists before the old one is deleted, so both are briefly on the envelope
    // list.
    m_envelope.reset(new (AllocKind::SoundInst) SoundEnvelope(*this, attack, peak, decay, release));
    return m_envelope.get();
}

void SoundInst::ReleaseEnvelope()
{
    if (m_envelope) {
        m_envelope->Release();
    }
}

void SoundInst::DeleteEnvelope()
{
    m_envelope.reset();
}

float SoundInst::GetEnvelopeLevel() const
{
    return m_envelope ? m_envelope->GetLevel() : 1;
}

}  // namespace qelSound
