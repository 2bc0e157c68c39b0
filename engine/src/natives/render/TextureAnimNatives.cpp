/*
 * Lets scripts animate the textures of a model or a terrain through two values, one that plays
 * named frame clips and one that scrolls coordinates. Both get their RenderAnimData from
 * EnsureAnimData, which makes it at the first call that needs it and hands back the same object
 * from then on. A creature or terrain must therefore be set before that call to have an effect. A
 * value that was made outside the construction of a creature script has no owner, and its calls
 * animate nothing.
 */
#include "natives/render/TextureAnimNatives.h"

#include "files/resource/ResourceInput.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/ScriptNames.h"

namespace qelNatives {
namespace {

// The owner is found by looking at the object under construction, so this has to run while the
// script's data is being made. Any other object, or none, gives null.
ScriptObject* GetConstructingCreatureScript()
{
    ScriptObject* object = ScriptObject::GetConstructingObject();
    return object && object->IsA(names::kCreatureScript) ? object : nullptr;
}

void Native_addtextureclip(NTTextureAnim& self, const Symbol& name, int32_t start, int32_t end,
                           int32_t track, float rate, TextureAnimMode mode)
{
    self.AddClip(name, {start, end, track, rate, mode});
}

}  // namespace

TextureAnimator::TextureAnimator() : m_owner(GetConstructingCreatureScript()) {}

TextureAnimator::~TextureAnimator()
{
    // Dropping the reference alone might not end the animation, as the data is counted and may
    // have other holders.
    if (m_animData) {
        m_animData->Stop();
    }
}

RenderAnimData* TextureAnimator::EnsureAnimData(TerrainInstance* terrain)
{
    // Existing data is returned whatever the terrain argument says. Without an owner the result is
    // null, even if a creature or terrain has been set.
    if (m_animData || !m_owner) {
        return GetAnimData();
    }
    if (terrain) {
        m_animData = MakeRef<RenderAnimData>(AllocKind::QelThread, terrain);
    } else if (Creature* creature = m_creature ? m_creature.Get() : GetCreatureOf(*m_owner)) {
        const WeakFacet<TexturedModel> model(*creature, creature->GetModelInst());
        m_animData = MakeRef<RenderAnimData>(AllocKind::QelThread, model, &creature->GetThread());
    }
    return GetAnimData();
}

TextureClips TextureClips::Read(ResourceInput& input)
{
    TextureClips clips;
    for (uint32_t left = input.ReadCount(sizeof(Symbol) + sizeof(TextureClip)); left > 0; --left) {
        // A repeated name overwrites the earlier clip.
        TextureClip& clip = clips.byName[input.ReadSymbol()];
        clip.start = input.ReadS32();
        clip.end = input.ReadS32();
        clip.track = input.ReadS32();
        // The mode comes before the rate in the input, the reverse of the order in which
        // Native_addtextureclip fills the struct.
        clip.mode = static_cast<TextureAnimMode>(input.ReadS32());
        clip.rate = input.ReadFloat();
    }
    return clips;
}

// Each value gets its own copy of the clips, so AddClip on one does not change another.
NTTextureAnim::NTTextureAnim(const TextureClips& clips)
    : m_clips(new (AllocKind::Misc) TextureClips(clips))
{
}

void NTTextureAnim::StartClip(const Symbol& name)
{
    // Find does not insert, unlike the map's operator[], so an unknown name adds no empty clip. It
    // also creates no animation data.
    if (const TextureClip* clip = Find(m_clips->byName, name); clip && EnsureAnimData()) {
        GetAnimData()->AddFrameTrack(name, *clip);
    }
}

ScriptTask* NTTextureAnim::PlayClip(const Symbol& name)
{
    StartClip(name);
    // The data may still be null here, after an unknown name or without an owner, so the wait can
    // be handed null.
    return new TextureAnimWait(GetAnimData(), name);
}

void NTTextureAnim::StartAllClips()
{
    for (const auto& [name, clip] : m_clips->byName) {
        StartClip(name);
    }
}

void NTTextureAnim::StopClip(const Symbol& name)
{
    // If this is the first call to need the data, it already settles which creature is animated.
    if (m_clips->byName.contains(name) && EnsureAnimData()) {
        GetAnimData()->RemoveFrameTrack(name);
    }
}

void NTTextureAnim::SetFrame(int32_t frame, int32_t track)
{
    if (RenderAnimData* animData = EnsureAnimData()) {
        animData->SetFrame(frame, track);
    }
}

int32_t NTTextureAnim::GetFrameCount(int32_t track)
{
    // Asking for the count may create the data, which is why the method is not const.
    const RenderAnimData* animData = EnsureAnimData();
    return animData ? animData->GetTrackFrameCount(track) : 0;
}

void NTTextureScroll::SetTerrain(TerrainInstance* terrain)
{
    if (terrain) {
        m_terrain = terrain;
    }
}

void NTTextureScroll::Scroll(float period, float u, float v, TextureAnimMode mode, int32_t track)
{
    if (RenderAnimData* animData = EnsureAnimData(m_terrain.Get())) {
        // The braces follow the struct's order and not the parameters': mode and track come first.
        animData->AddScrollTrack({mode, track, period, u, v});
    }
}

void TextureAnimDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTTextureAnim::SetCreature>("setcreature");
    bind.Native<&Native_addtextureclip>("addtextureclip");
    bind.Native<&NTTextureAnim::SetFrame>("settextureframe");
    bind.Latent<&NTTextureAnim::PlayClip>("playtextureanim");
    bind.Native<&NTTextureAnim::StartClip>("starttextureanim");
    bind.Native<&NTTextureAnim::StartAllClips>("startalltextureanims");
    bind.Native<&NTTextureAnim::StopClip>("stoptextureanim");
    bind.Native<&NTTextureAnim::GetFrameCount>("getnummaterialtextures");
}

void TextureScrollDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTTextureScroll::SetCreature>("setscrollingcreature");
    bind.Native<&NTTextureScroll::SetTerrain>("setscrollingterrain");
    bind.Native<&NTTextureScroll::Scroll>("scrolltexture");
}

}  // namespace qelNatives
