/*
 * Runs a clock beside a streamed line and looks up mouth values at that clock. `Start` resets the
 * clock, `OnStreamReady` puts the line on the type's tracking list, and the type's `Update` passes
 * the elapsed time to the lines on it. The end of the stream or a `Stop` takes the line off again.
 */
#include "qelSound/types/LipStreamSound.h"

#include "qelSound/SoundManager.h"

namespace qelSound {
namespace {

/// A line whose stream goes on for this many seconds past its stated length is cut off.
constexpr float kMaxOverrun = 2;

}  // namespace

RefPtr<SoundDef> LipStreamSoundType::CreateDef(const Symbol& name, const KeywordTable& properties)
{
    return ReadDef<LipStream>(name, properties, *this);
}

void LipStreamSoundType::Update(float elapsed)
{
    m_tracking.ForEach([elapsed](LipStreamSoundInst& line) { line.Update(elapsed); });
}

void LipStreamSoundType::Describe(KeywordTable& properties)
{
    SoundManager::Get().GetStreamType().Describe(properties);
}

bool LipStream::Load()
{
    // Finding nothing is no failure, so a line without mouth data can still be heard.
    m_lipData = LipSyncLoader::Get().FindLipSync(GetName());
    return true;
}

SoundInst* LipStream::CreateInst()
{
    return new (AllocKind::SoundInst) LipStreamSoundInst(*this);
}

LipStream* LipStreamSoundInst::GetDef() const
{
    return static_cast<LipStream*>(StrStreamSoundInst::GetDef());
}

void LipStreamSoundInst::Start()
{
    StrStreamSoundInst::Start();
    // A start that led to neither output nor waiting leaves the clock as it was.
    if (HasOutput() || IsWaiting()) {
        m_lipClock = 0;
    }
}

void LipStreamSoundInst::Stop()
{
    StrStreamSoundInst::Stop();
    SetUpdating(false);
    EndTracking();
}

bool LipStreamSoundInst::IsPlaying() const
{
    // A tracked line of 5 seconds no longer counts as playing once its clock is past 7, and
    // `Update` then stops it.
    const bool overrun = m_trackingLink.IsLinked() && m_lipClock - kMaxOverrun > GetDuration();
    return StrStreamSoundInst::IsPlaying() && !overrun;
}

void LipStreamSoundInst::Update(float elapsed)
{
    if (IsPaused()) {
        return;
    }
    m_lipClock += elapsed;
    if (!IsPlaying()) {
        Stop();
    }
}

float LipStreamSoundInst::GetLipValue(int index) const
{
    const LipSyncData* data = GetDef()->GetLipData();
    return data ? data->GetValue(index, m_lipClock) : 0;
}

float LipStreamSoundInst::GetLipLength() const
{
    const LipSyncData* data = GetDef()->GetLipData();
    return data ? data->GetLength() : 0;
}

void LipStreamSoundInst::OnStreamReady()
{
    StrStreamSoundInst::OnStreamReady();
    GetDef()->GetType().m_tracking.Add(m_trackingLink);
}

void LipStreamSoundInst::EndTracking()
{
    if (m_trackingLink.IsLinked()) {
        m_trackingLink.Leave();
        // At its full length the data answers `kEnded`, so a mouth that follows the line sees the
        // end even if the line was stopped halfway.
        m_lipClock = GetLipLength();
    }
}

}  // namespace qelSound
