#include "natives/creature/CreatureScriptNatives.h"

#include "core/time/FrameNumber.h"
#include "natives/Ignore.h"
#include "natives/render/TextureNatives.h"
#include "natives/values/VectorValues.h"
#include "render/Bendies.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/components/ShadowComponents.h"
#include "scene/components/TextureBlendComponent.h"
#include "world/cells/TerrainInstance.h"

namespace qelNatives {
namespace {

// Shadows and detail

void Native_setuptextureshadow(Creature& creature, const NTTexture& texture, float width,
                               float length)
{
    creature.SetComponent<ShadowComponent>(
        MakeComponent<GroundTextureShadow>(texture.GetPixmap(), width, length));
}

void Native_clearshadow(Creature& creature)
{
    creature.SetComponent<ShadowComponent>(nullptr);
}

bool Native_wasdrawnlastframe(const Creature& creature)
{
    return g_frameNumber - creature.GetLastDrawnFrame() <= 1;
}

void Native_cancelforcedmodellod(Creature& creature)
{
    creature.ForceLod(-1);
}

// Fades

/// Takes no more keys than both lists have.
void Native_startscreencut(int count, ScriptArrayOf<float> durationList,
                           ScriptArrayOf<NTColor> colourList)
{
    // Copies, since a receiver's script may change the lists.
    Array<float> durations;
    Array<Vec4> colours;
    const int keyCount = std::min<int>(
        count, std::min(GetElements(durationList).size(), GetElements(colourList).size()));
    for (int key = 0; key < keyCount; ++key) {
        durations.PushBack(GetElements(durationList)[key]);
        colours.PushBack(GetElements(colourList)[key]);
    }
    ScreenCutMessage message(durations, colours);
    BroadcastCreatureMessage(message);
}

void Native_startfade(Creature& creature, float seconds, const NTColor& colour)
{
    const Vec4 key = colour;
    creature.SendMessage(FadeMessage({&seconds, 1}, {&key, 1}, FadeEnd::Stop));
}

void Native_startcreaturefade(Creature* creature, float seconds, const NTColor& colour)
{
    if (creature) {
        Native_startfade(*creature, seconds, colour);
    }
}

void Native_startcreaturehilit(Creature* creature, float seconds, const NTColor& colour,
                               float value)
{
    const Vec4 key = colour;
    if (creature) {
        creature->SendMessage(HiliteMessage({&seconds, 1}, {&key, 1}, {&value, 1}, FadeEnd::Stop));
    }
}

// Textures

int Native_getnummaterials(const Creature& creature)
{
    return creature.GetModelInst().GetTextureTrackCount();
}

/// A track that has no frame in the second list is left out.
void Native_starttextureblend(Creature& creature, float seconds, ScriptArrayOf<int> trackList,
                              ScriptArrayOf<int> frameList, float startAlpha, float endAlpha)
{
    const std::span<const int> tracks = GetElements(trackList);
    const std::span<const int> frames = GetElements(frameList);
    Array<TextureBlendComponent::Layer> layers(AllocKind::Creature);
    for (size_t i = 0; i < std::min(tracks.size(), frames.size()); ++i) {
        layers.PushBack({tracks[i], frames[i]});
    }
    creature.SetComponent(
        MakeComponent<TextureBlendComponent>(std::move(layers), seconds, startAlpha, endAlpha));
}

void Native_stoptextureblend(Creature& creature)
{
    creature.SetComponent<TextureBlendComponent>(nullptr);
}

void Native_settextureblend(Creature& creature, int track, const NTColor& colour)
{
    if (track < Native_getnummaterials(creature)) {
        creature.GetModelInst().SetTextureColor(track, colour);
    }
}

void Native_settexture(Creature& creature, int track, const NTTexture& texture)
{
    if (Pixmap* pixmap = texture.GetPixmap()) {
        creature.GetModelInst().SetTexture(track, *pixmap);
    }
}

void Native_settextureindex(Creature& creature, int track, int index)
{
    creature.GetModelInst().SetTextureFrame(track, index);
}

}  // namespace

void BindAppearanceNatives(CreatureScriptBinder& bind)
{
    bind.Native<&Native_setuptextureshadow>("setuptextureshadow");
    bind.Native<&Native_clearshadow>("clearshadow");
    bind.Native<&Native_wasdrawnlastframe>("wasdrawnlastframe");
    bind.Native<&Creature::ForceLod>("forcemodellod");
    bind.Native<&Native_cancelforcedmodellod>("cancelforcedmodellod");
    bind.Native<&SetBendyData>("setbendydata");

    bind.Native<&Native_startscreencut>("startscreencut");
    bind.Native<&Native_startfade>("startfade");
    bind.Native<&Native_startcreaturefade>("startcreaturefade");
    bind.Native<&Native_startcreaturehilit>("startcreaturehilit");

    bind.Native<&Native_getnummaterials>("getnummaterials");
    bind.Native<&Native_starttextureblend>("starttextureblend");
    bind.Native<&Native_stoptextureblend>("stoptextureblend");
    bind.Native<&Native_settextureblend>("settextureblend");
    bind.Native<&Native_settexture>("settexture");
    bind.Native<&Native_settextureindex>("settextureindex");

    bind.Native<&Ignore<Creature*>>("setscrollingcreature");
    bind.Native<&Ignore<TerrainInstance*>>("setscrollingterrain");
    bind.Native<&Ignore<float, float, float, int, int>>("scrolltexture");
    bind.Native<&Ignore<int, int>>("settextureframe");
    bind.Native<&Ignore<float, int, int>>("playtextureanim");
    bind.Native<&Ignore<bool>>("enablecreaturelighting");
}

}  // namespace qelNatives
