/*
 * Maps allocation kinds to display names through one table of pointers, which starts with the
 * engine's names in the order of the enum and can be changed entry by entry at run time.
 */
#include "core/memory/AllocKind.h"

namespace qelSys {
namespace {

// clang-format off
constinit const char* s_names[kAllocKindCount] = {
    "Misc", "Debug", "String", "Symbol", "ETune", "Keyword", "RefCount Ptr", "RefCount Obj",
    "qelSys", "qelApp", "qelRender", "qelAnim", "qelInput", "qelScene", "qelSound", "qelScript",
    "qelFile", "qelMovie", "qelResource", "qelThread",
    "Garbage Collect", "Model", "R.Model", "C.Model Main", "C.Model Vert", "C.Model Normal",
    "C.Model Face", "C.Model BSP", "C.Model Attr", "C.Model Misc",
    "Coll CDs", "Coll cd lists", "Coll cd constr", "Coll terr tree", "Coll manager", "Coll attr",
    "Coll nbody", "Coll misc", "Coll temp", "Texture",
    "AnimReel", "Animation", "Terrain", "Cell", "Sound", "Sound Inst", "Effect Type", "Effect Inst",
    "Script ID", "Script Type",
    "Script Source", "Script Inst", "Render Buffers", "Render List", "DD Render", "Render Object",
    "Render Inst", "Sprite", "XBox Textures", "XBox Vertices",
    "XBox InstVtxCol", "XBox Indices", "XBox RenderData", "Animation Inst", "Entities", "Msg",
    "Replay", "LevelMap",
};
// clang-format on

}  // namespace

void SetAllocKindName(AllocKind kind, const char* name)
{
    // Kinds that differ by a multiple of 256 share an entry. The text must stay alive for as long
    // as the table points to it.
    s_names[GetAllocKindIndex(kind)] = name;
}

const char* GetAllocKindName(AllocKind kind)
{
    const char* name = s_names[GetAllocKindIndex(kind)];
    // Entries 68 to 255 have no initial name and start out null.
    return name ? name : "";
}

}  // namespace qelSys
