/*
 * Plays a sound by running a script object that drives other sounds as its layers. The definition
 * keeps the properties it reads; loading resolves the script class and the layers from them and
 * builds a shuffled order that the instances share. An instance creates its script object in the
 * constructor, fills the members whose names match properties, and then forwards starts, stops and
 * parameter changes through the control interface. Without a usable class the instance still
 * exists, but starting it does nothing.
 */
#include "qelSound/types/ScriptedSound.h"

#include "core/math/Random.h"
#include "core/text/StringList.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/SoundManager.h"
#include "script/ScriptArray.h"
#include "script/ScriptManager.h"
#include "script/ScriptMemberIterator.h"
#include "script/ScriptObject.h"
#include "script/ScriptPackage.h"

#include <numeric>

namespace qelSound {
namespace {

/// The shuffled order holds 8-bit indices.
constexpr uint32_t kMaxShuffledLayers = 256;

template <class T>
void FillArray(ScriptArray& array, std::span<const T> values)
{
    // An empty source leaves the array alone, so values that the script object already has stay.
    // The copy below is bounded by both sizes.
    if (!values.empty()) {
        array.Resize(static_cast<int>(values.size()));
        const std::span<T> elements = array.GetElements<T>();
        std::copy_n(values.begin(), std::min(values.size(), elements.size()), elements.begin());
    }
}

void CopyArrayProperty(const KeywordTable& properties, const Symbol& key,
                       ScriptTypeKind elementKind, ScriptArray* array)
{
    if (array && elementKind == ScriptTypeKind::Int) {
        FillArray(*array, properties.GetIntArray(key));
    } else if (array && elementKind == ScriptTypeKind::Float) {
        FillArray(*array, properties.GetFloatArray(key));
    }
}

/// Gives each member the property of its name, where there is one of its type.
void CopyProperties(const KeywordTable& properties, ScriptObject& object)
{
    for (TypedMemberIterator member(object); !member.IsDone(); member.Next()) {
        const Symbol& key = member.GetMember().GetName().key;
        void* address = member.GetAddress();
        switch (member.GetType().GetKind()) {
        case ScriptTypeKind::Bool:
            properties.GetBool(key, *static_cast<bool*>(address));
            break;
        case ScriptTypeKind::Int:
            properties.GetInt(key, *static_cast<int32_t*>(address));
            break;
        case ScriptTypeKind::Float:
            properties.GetFloat(key, *static_cast<float*>(address));
            break;
        case ScriptTypeKind::DynamicArray:
            CopyArrayProperty(properties, key, member.GetType().GetElementType().GetKind(),
                              *static_cast<ScriptRef<ScriptArray>*>(address));
            break;
        default:
            break;
        }
    }
}

}  // namespace

RefPtr<SoundDef> ScriptedSoundType::CreateDef(const Symbol& name, const KeywordTable& properties)
{
    return ReadDef<ScriptedSoundDef>(name, properties);
}

void ScriptedSoundDef::Read(const KeywordTable& properties)
{
    // Load takes "script" and "layers" from this table, and new instances take their members'
    // values from it. Class and layers are dropped, as they came from the properties read before.
    m_properties = properties;
    m_class = nullptr;
    m_layers.Clear();
    SoundDef::Read(properties);
}

bool ScriptedSoundDef::Load()
{
    m_package = ScriptManager::Get().GetPackage("sounds"_sym);
    FindScriptClass();
    FindLayers();

    // The order holds indices into the layers, so these must be found first. With 300 layers it
    // holds 0 to 255, the range of a byte, and the other 44 get no turn.
    m_order.Resize(std::min(m_layers.GetCount(), kMaxShuffledLayers));
    std::iota(m_order.begin(), m_order.end(), 0);
    ShuffleLayers();
    return true;
}

void ScriptedSoundDef::FindScriptClass()
{
    String script;
    m_properties.GetString("script"_sym, script);
    script.ToLower();
    StringList names;
    names.Split(script, "/");

    // "doors/creak" names the class "creak" in the package "doors"; any other number of parts
    // gives no class.
    m_class = names.GetCount() == 2
                  ? ScriptManager::Get().FindClass(Symbol(names[1]), Symbol(names[0]))
                  : nullptr;
    if (!m_class) {
        SoundDebugPrint("ERROR: Invalid or missing script '%s' in '%s.snd'\n", script.CStr(),
                        GetName().GetText());
    } else if (!m_class->IsA("soundscript"_sym)) {
        SoundDebugPrint("ERROR: Script '%s' is not derived from 'SoundScript' in '%s.snd'\n",
                        script.CStr(), GetName().GetText());
        m_class = nullptr;
    }
}

void ScriptedSoundDef::FindLayers()
{
    m_layers.Clear();
    Array<String> names;
    m_properties.GetStringList("layers"_sym, names);
    // Names that find no sound are dropped, so a layer's index can be lower than its place in the
    // property.
    for (const String& name : names) {
        // A sound that was its own layer would make instances without end.
        if (SoundDef* layer = SoundManager::Get().FindSound(Symbol(name)); layer && layer != this) {
            m_layers.PushBack(layer);
        }
    }
}

SoundInst* ScriptedSoundDef::CreateInst()
{
    return new (AllocKind::SoundInst) ScriptedSoundInst(*this);
}

ScriptClass* ScriptedSoundDef::GetScriptClass() const
{
    return m_class;
}

void ScriptedSoundDef::NextLayer()
{
    // With one layer or none this runs past the end at once, and the shuffle just sets the
    // position back to 0.
    if (++m_position >= m_order.GetCount()) {
        ShuffleLayers();
    }
}

void ScriptedSoundDef::ShuffleLayers()
{
    m_position = 0;
    const uint32_t count = m_order.GetCount();
    if (count < 2) {
        return;
    }
    // When NextLayer has run through the order, the last entry is the layer played last. Right
    // after Load it is the highest index.
    const uint8_t lastPlayed = m_order.Back();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        // Picks among the entries not yet placed: with 5 layers, i = 1 and a random 0.5, the pick
        // is 1 + 0.5 * 4 = 3. A random 1 would give 5, which the next line limits to 4.
        const uint32_t pick = i + FloatToInt(g_random.NextUnit() * (count - i));
        std::swap(m_order[i], m_order[std::min(pick, count - 1)]);
    }
    // The entries all differ, so after this swap the first is not the layer just played. Two
    // layers therefore simply alternate.
    if (m_order.Front() == lastPlayed) {
        std::swap(m_order.Front(), m_order.Back());
    }
}

ScriptedSoundInst::ScriptedSoundInst(ScriptedSoundDef& def) : m_def(&def)
{
    if (const ScriptClass* scriptClass = def.GetScriptClass()) {
        m_script = ScriptManager::Get().CreateObject(scriptClass->GetName().key,
                                                     scriptClass->GetPackage()->GetName());
    }
    // The definition and the members are set before StartObject, so the script starts with its
    // properties in place.
    if (SoundScriptControl* control = GetControl()) {
        control->SetSoundDef(def);
        CopyProperties(def.GetProperties(), *m_script);
        m_script->StartObject();
    }
}

ScriptedSoundInst::~ScriptedSoundInst()
{
    // The layers would otherwise play on until the collector gets round to the object.
    if (GetControl()) {
        m_script->StopObject();
    }
}

ScriptObject* ScriptedSoundInst::GetScriptObject() const
{
    return m_script;
}

SoundScriptControl* ScriptedSoundInst::GetControl() const
{
    // Null without an object, and also for an object that does not implement the control
    // interface. A control therefore proves that m_script is set.
    return dynamic_cast<SoundScriptControl*>(m_script.Get());
}

LipStreamSoundInst* ScriptedSoundInst::AsLipStreamInst()
{
    SoundScriptControl* control = GetControl();
    return control ? control->GetLipSyncLayer() : nullptr;
}

void ScriptedSoundInst::OnParameterChanged(SoundParamCode code, const SoundParams&)
{
    SoundScriptControl* control = GetControl();
    if (!control) {
        return;
    }
    switch (code) {
    case SoundParamCode::Volume:
        control->SetInstanceVolume(GetVolume());
        break;
    case SoundParamCode::Pitch:
        control->SetInstancePitch(GetPitch());
        break;
    case SoundParamCode::Position:
        control->SetLayersPosition(GetPosition());
        break;
    case SoundParamCode::MaxDist:
        control->SetLayersMaxDist(GetMaxDist());
        break;
    case SoundParamCode::Reverb:
        control->SetLayersReverb(GetReverb());
        break;
    case SoundParamCode::All:
    case SoundParamCode::Pan:
        break;
    }
}

void ScriptedSoundInst::Start()
{
    // A start while playing is ignored; it does not restart the layers.
    if (SoundScriptControl* control = GetControl(); control && !control->IsPlaying()) {
        control->StartPlaying();
        SetUpdating(true);
    }
}

void ScriptedSoundInst::Stop()
{
    // IsPlaying is true only with a control, so GetControl cannot give null here.
    if (IsPlaying()) {
        GetControl()->StopPlaying();
        SetUpdating(false);
    }
}

bool ScriptedSoundInst::IsPlaying() const
{
    const SoundScriptControl* control = GetControl();
    return control && control->IsPlaying();
}

void ScriptedSoundInst::Update(float elapsed)
{
    if (m_script) {
        m_script->Update(elapsed);
    }
    // Checked after the script's update, in which the script may have ended the sound without
    // Stop.
    if (!IsPlaying()) {
        SetUpdating(false);
    }
}

}  // namespace qelSound
