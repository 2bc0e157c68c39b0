#pragma once

#include "core/containers/Map.h"
#include "render/textureanim/RenderAnimData.h"
#include "scene/CreatureHandle.h"
#include "script/binding/Descriptor.h"
#include "world/cells/TerrainInstance.h"

// The two values that animate a model's textures. They work only as members of a creature script,
// and stay with the object that they first animate.

namespace qelNatives {

class TextureAnimator : public Unassignable {
public:
    /// In place of the owner's own creature.
    void SetCreature(Creature* creature) { m_creature = creature; }

protected:
    /// Takes the creature script whose data is being made, if any, as its owner.
    TextureAnimator();
    struct Ownerless {};
    explicit TextureAnimator(Ownerless) {}
    ~TextureAnimator();

    /// Null until it is first needed.
    RenderAnimData* GetAnimData() const { return m_animData.Get(); }
    /// Made for the terrain if there is one, or else for a creature. Null with nothing to animate.
    RenderAnimData* EnsureAnimData(TerrainInstance* terrain = nullptr);

private:
    RefPtr<RenderAnimData> m_animData;
    GCHandle<ScriptObject> m_owner;
    WeakPtr<Creature> m_creature;
};

struct TextureClips {
    /// Any text gives no clips.
    static std::optional<TextureClips> ParseText(const char*) { return TextureClips(); }
    static TextureClips Read(ResourceInput& input);

    Map<Symbol, TextureClip> byName;
};

/// Plays named runs of a texture track's frames. Names that are no clip's are ignored.
class NTTextureAnim : public TextureAnimator {
public:
    explicit NTTextureAnim(const TextureClips& clips = {});
    ~NTTextureAnim() { delete m_clips.Get(); }

    /// Replaces a clip of that name.
    void AddClip(const Symbol& name, const TextureClip& clip) { m_clips->byName[name] = clip; }
    void StartClip(const Symbol& name);
    /// Starts it, and waits until it has ended or is stopped.
    ScriptTask* PlayClip(const Symbol& name);
    void StartAllClips();
    void StopClip(const Symbol& name);

    void SetFrame(int32_t frame, int32_t track);
    int32_t GetFrameCount(int32_t track);

private:
    Ptr32<TextureClips> m_clips;  ///< Owned. A map does not fit into the value.
};

/// What a scroll starts out as: nothing, and a scroll made from it has no owner, so that it
/// animates nothing.
struct ScrollInitial {
    static std::optional<ScrollInitial> ParseText(const char*) { return ScrollInitial(); }
    static ScrollInitial Read(ResourceInput&) { return {}; }
};

/// Slides a texture track's coordinates.
class NTTextureScroll : public TextureAnimator {
public:
    NTTextureScroll() = default;
    explicit NTTextureScroll(const ScrollInitial&) : TextureAnimator(Ownerless()) {}

    /// In place of any creature. Null changes nothing.
    void SetTerrain(TerrainInstance* terrain);
    void Scroll(float period, float u, float v, TextureAnimMode mode, int32_t track);

private:
    WeakPtr<TerrainInstance> m_terrain;
};

class TextureAnimDescriptor final : public ValueDescriptor<NTTextureAnim, 36, 4, TextureClips> {
public:
    TextureAnimDescriptor() : ValueDescriptor("TextureAnim") {}

private:
    void Describe(Binder& bind) const override;
};

class TextureScrollDescriptor final
    : public ValueDescriptor<NTTextureScroll, 16, 4, ScrollInitial> {
public:
    TextureScrollDescriptor() : ValueDescriptor("TextureScroll") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
