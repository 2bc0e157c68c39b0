#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSys {

/// What an allocation is for. The memory reports group by it; no allocator acts on it.
enum class AllocKind : uint32_t {
    Misc,
    Debug,
    String,
    Symbol,
    ETune,
    Keyword,
    RefCountPtr,
    RefCountObj,

    // One for each namespace of the engine.
    QelSys = 8,
    QelApp,
    QelRender,
    QelAnim,
    QelInput,
    QelScene,
    QelSound,
    QelScript,
    QelFile,
    QelMovie,
    QelResource,
    QelThread,

    GarbageCollect = 20,
    Model,
    RModel,
    CModelMain,
    CModelVert,
    CModelNormal,
    CModelFace,
    CModelBsp,
    CModelAttr,
    CModelMisc,
    CollCds = 30,
    CollCdLists,
    CollCdConstr,
    CollTerrTree,
    CollManager,
    CollAttr,
    CollNBody,
    CollMisc,
    CollTemp,
    Texture,
    AnimReel = 40,
    Animation,
    Terrain,
    Cell,
    Sound,
    SoundInst,
    EffectType,
    EffectInst,
    ScriptId,
    ScriptType,
    ScriptSource = 50,
    ScriptInst,
    RenderBuffers,
    RenderList,
    DdRender,
    RenderObject,
    RenderInst,
    Sprite,
    XBoxTextures,
    XBoxVertices,
    XBoxInstVtxCol = 60,
    XBoxIndices,
    XBoxRenderData,
    AnimationInst,
    Entities,
    Msg,
    Replay,
    LevelMap,

    // The game's kinds, which have no names until its start-up gives them.
    Creature = 68,
    CreatureFactories,
    CreatureGroups = 70,
    CreatureLighting,
    Behaviors,
    Camera,
    ScriptNativeType,
    Planner,
    PlannerNode,
    PlannerConnect,
    PlannerExtra,
    PlannerEci,
    PlannerManager = 80,
    Region,
    SenseLosMap,
    UI,
    Cinematic,
    GGCommon,
    Player,
    GameSensor,
    Game,
    Radar,

    /// What allocators take for their own use.
    Bookkeeping = 255,
};

/// Only the low 8 bits of a kind count.
inline constexpr uint32_t kAllocKindCount = 256;

constexpr uint32_t GetAllocKindIndex(AllocKind kind)
{
    return static_cast<uint32_t>(kind) % kAllocKindCount;
}

/// Keeps the pointer, not a copy of the text.
void SetAllocKindName(AllocKind kind, const char* name);

/// The empty text for a kind without a name.
const char* GetAllocKindName(AllocKind kind);

/// Blocks do not record their kind, so each counts as "Misc".
constexpr AllocKind AllocKindOfBlock(const void*)
{
    return AllocKind::Misc;
}

}  // namespace qelSys
