/*
 * Runs a script that plays a sound made of several layers. The layers are created from the
 * definition before the script starts and are given up to the sound manager after it stops; in
 * between the script starts, stops and adjusts them by index. Volume and pitch each have two
 * parts, one set by the script and one for the whole instance, which are combined whenever a layer
 * is set. Tasks returned to scripts watch the layers rather than drive them.
 */
#include "natives/sound/SoundScript.h"

#include "qelSound/SoundManager.h"

namespace qelNatives {
namespace {

class SoundLayerWait final : public ScriptTask {
public:
    explicit SoundLayerWait(SoundInst& layer) : m_layer(&layer) {}

    /// A layer that its script has given up is the manager's.
    bool IsRunning() const override
    {
        // The wait is over as soon as the layer has ended, is gone or has been given up.
        return m_layer && !m_layer->IsOwned() && m_layer->IsPlaying();
    }
    void Abort() override { m_layer.Reset(); }
    void Update(float) override {}

private:
    WeakPtr<SoundInst> m_layer;
};

class SoundAllLayersWait final : public ScriptTask {
public:
    explicit SoundAllLayersWait(SoundScript& script) : m_script(&script) {}

    // Asks the script anew each time, so layers started during the wait prolong it. It is over at
    // once if there are no layers.
    bool IsRunning() const override { return m_script && m_script->IsAnyLayerPlaying(); }
    void Abort() override {}
    void Update(float) override {}

private:
    GCHandle<SoundScript> m_script;
};

void Native_setmusicvar(int index, int value)
{
    // Values outside 0 to 255 are ignored, not clamped: 256 leaves the variable as it was.
    if (value >= 0 && value <= UINT8_MAX) {
        SoundManager::Get().SetMusicVar(index, value);
    }
}

}  // namespace

void SoundScript::StartObject()
{
    // Layers that are still there are kept, so starting twice does not create a second set. They
    // are made before the base class starts, so that what it runs finds them.
    if (m_def && m_layers.IsEmpty()) {
        CreateLayers();
    }
    BaseScript::StartObject();
}

void SoundScript::StopObject()
{
    // The reverse of the starting order: the script is stopped while its layers still exist.
    BaseScript::StopObject();
    GiveUpLayers();
}

void SoundScript::CreateLayers()
{
    m_layers.Reserve(m_def->GetLayers().size());
    for (const RefPtr<SoundDef>& def : m_def->GetLayers()) {
        // A definition that yields no instance is left out and the later layers move up. If the
        // second of three fails, the third becomes layer 1 and GetLayerCount returns 2.
        if (SoundInst* layer = def->CreateInstance()) {
            m_layers.PushBack(layer);
        }
    }
    // The distance is only set if the property exists, and is not read otherwise.
    if (float distance; m_def->GetProperties().GetFloat("maxdist"_sym, distance)) {
        SetLayersMaxDist(distance);
    }
}

void SoundScript::GiveUpLayers()
{
    // The list holds plain pointers, so it is emptied before the layers go to the manager; after
    // that the script must not touch them.
    for (const Array<SoundInst*> layers = std::move(m_layers); SoundInst * layer : layers) {
        layer->Release();
        layer->Activate();
    }
}

void SoundScript::StartPlaying()
{
    ChangeState(kPlayingState);
    // An update of no length follows at once, so the new state does not have to wait for the next
    // regular one.
    Update(0.0f);
}

void SoundScript::StopPlaying()
{
    // The layers are released but stay in the list, unlike in GiveUpLayers, so they can be started
    // again.
    std::ranges::for_each(m_layers, &SoundInst::Release);
    ChangeState(kStoppedState);
}

bool SoundScript::IsPlaying() const
{
    // A state thread that is still running counts as playing, even in another state.
    return GetState() == kPlayingState || GetStateThread();
}

void SoundScript::SetInstanceVolume(float volume)
{
    m_instanceVolume = volume;
    // Applies the script's own volume again, so that the layers take up the new factor. This
    // replaces volumes that were set for single layers.
    SetVolume(m_volume);
}

void SoundScript::SetInstancePitch(float semitones)
{
    m_instancePitch = semitones;
    SetPitch(m_pitch);
}

void SoundScript::SetLayersPosition(const Vec4& position)
{
    for (SoundInst* layer : m_layers) {
        layer->SetPosition(position);
    }
}

void SoundScript::SetLayersMaxDist(float distance)
{
    for (SoundInst* layer : m_layers) {
        layer->SetMaxDist(distance);
    }
}

void SoundScript::SetLayersReverb(float reverb)
{
    for (SoundInst* layer : m_layers) {
        layer->SetReverb(reverb);
    }
}

LipStreamSoundInst* SoundScript::GetLipSyncLayer()
{
    for (SoundInst* layer : m_layers) {
        // Layers that are not playing are passed over, so a line that has ended is not returned.
        // If several qualify, the first wins.
        if (LipStreamSoundInst* line = layer->IsPlaying() ? layer->AsLipStreamInst() : nullptr) {
            return line;
        }
    }
    return nullptr;
}

void SoundScript::SetVolume(float volume)
{
    m_volume = volume;
    for (int index = 0; index < GetLayerCount(); ++index) {
        SetLayerVolume(index, volume);
    }
}

void SoundScript::SetPitch(float semitones)
{
    m_pitch = semitones;
    for (int index = 0; index < GetLayerCount(); ++index) {
        SetLayerPitch(index, semitones);
    }
}

bool SoundScript::IsAnyLayerPlaying() const
{
    return std::ranges::any_of(m_layers, &SoundInst::IsPlaying);
}

SoundInst* SoundScript::FindLayer(int index) const
{
    // The one bounds check for the calls that take an index. With three layers, 0 to 2 are valid;
    // for other values the callers get null and do nothing.
    return index >= 0 && index < GetLayerCount() ? m_layers[index] : nullptr;
}

bool SoundScript::IsLayerPlaying(int index) const
{
    const SoundInst* layer = FindLayer(index);
    return layer && layer->IsPlaying();
}

void SoundScript::StartLayer(int index)
{
    if (SoundInst* layer = FindLayer(index)) {
        layer->Start();
    }
}

void SoundScript::StopLayer(int index)
{
    if (SoundInst* layer = FindLayer(index)) {
        layer->Release();
    }
}

void SoundScript::SetLayerVolume(int index, float volume)
{
    if (SoundInst* layer = FindLayer(index)) {
        // The parts are multiplied: a script volume of 0.5 and an instance volume of 0.5 give
        // 0.25.
        layer->SetVolume(volume * m_instanceVolume);
    }
}

void SoundScript::SetLayerPitch(int index, float semitones)
{
    if (SoundInst* layer = FindLayer(index)) {
        // Semitones add up: 3 from the script and -1 from the instance give 2.
        layer->SetPitch(semitones + m_instancePitch);
    }
}

ScriptTask* SoundScript::WaitForLayer(int index)
{
    SoundInst* layer = FindLayer(index);
    return layer ? new (AllocKind::ScriptInst) SoundLayerWait(*layer) : nullptr;
}

ScriptTask* SoundScript::WaitForAllLayers()
{
    return new (AllocKind::ScriptInst) SoundAllLayersWait(*this);
}

ScriptTask* SoundScript::PlayLayer(int index)
{
    // The start comes first, since a wait for a layer that is not playing is already over.
    StartLayer(index);
    return WaitForLayer(index);
}

ScriptTask* SoundScript::PlayRandomLayer()
{
    if (!m_def) {
        return nullptr;
    }
    // The index is kept because NextLayer moves the definition on. It is called only if the layer
    // really plays, so one that could not start is tried again next time.
    const int index = m_def->CurrentLayer();
    ScriptTask* wait = PlayLayer(index);
    if (IsLayerPlaying(index)) {
        m_def->NextLayer();
    }
    return wait;
}

void SoundScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SoundScript::GetLayerCount>("numlayers");
    bind.Native<&SoundScript::IsPlaying>("isplaying");
    bind.Native<&SoundScript::IsLayerPlaying>("islayerplaying");
    bind.Latent<&SoundScript::PlayRandomLayer>("playrandomlayer");
    bind.Latent<&SoundScript::WaitForAllLayers>("waitalllayers");
    bind.Latent<&SoundScript::WaitForLayer>("waitlayer");
    bind.Latent<&SoundScript::PlayLayer>("playlayer");
    bind.Native<&SoundScript::StartLayer>("startlayer");
    bind.Native<&SoundScript::StopLayer>("stoplayer");
    bind.Native<&SoundScript::SetVolume>("setvolume");
    bind.Native<&SoundScript::SetPitch>("setpitch");
    bind.Native<&SoundScript::SetLayerVolume>("setlayervolume");
    bind.Native<&SoundScript::SetLayerPitch>("setlayerpitch");
    bind.Native<&Native_setmusicvar>("setmusicvar");
}

}  // namespace qelNatives
