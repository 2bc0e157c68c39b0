/*
 * Gives scripts control of the global light modulation, of glow lights and of the ambient colour
 * of cells. The first two are passed on to NTLighting, with units and names converted on the way.
 * For ambient colours a cell is found by its name or through a creature, and one pair of templates
 * serves both kinds of key.
 */
#include "natives/render/LightingNatives.h"

#include "core/math/Colors.h"
#include "natives/values/VectorValues.h"
#include "scene/Creature.h"
#include "scene/lighting/GlowLights.h"
#include "scene/lighting/LightModulation.h"
#include "world/cells/Cell.h"
#include "world/cells/CellManager.h"

namespace qelNatives {
namespace {

constexpr NTColor kAmbientOfNoCell{1, 0, 0, 0.5f};

void Native_setgloballightmodulation(const NTColor& colour)
{
    NTLighting::SetGlobalLightModulation(colour);
}

void Native_animategloballightmodulation(const NTColor& from, const NTColor& to, float seconds)
{
    NTLighting::AnimateGlobalLightModulation(from, to, seconds);
}

void Native_stopgloballightmodulation()
{
    // Stopping is no separate state: it sets the modulation to white.
    NTLighting::SetGlobalLightModulation(ColorWhite);
}

NTColor Native_getgloballightmodulation()
{
    return NTLighting::GetGlobalLightModulation();
}

/// The bone is named, and bones are known by the index of their name's symbol.
int32_t Native_addcreatureglowlight(Creature* creature, const Symbol& bone, const Vec4& offset,
                                    const NTColor& colour, float radius, float seconds)
{
    // The number returned identifies the light, and is what flickerglowlight takes as its id.
    return NTLighting::AddCreatureGlowLight(creature, bone.GetIndex(), offset, colour, radius,
                                            seconds);
}

void Native_flickerglowlight(int32_t id, float amplitude, float degreesPerSecond)
{
    // Scripts give the speed in degrees, the engine takes radians: 180 becomes about 3.14.
    NTLighting::FlickerGlowLight(id, amplitude, DegreesToRadians(degreesPerSecond));
}

// The two ways of naming a cell.

Cell* FindCell(const Symbol& name)
{
    return CellManager::Get().FindCell(name);
}

Cell* FindCell(const Creature* creature)
{
    // A creature may lie in several cells, and only the first of them is used. Null, or a creature
    // in no cell, gives no cell.
    const bool liesInCell = creature && !creature->GetDrawable().GetCells().empty();
    return liesInCell ? creature->GetDrawable().GetCells().front() : nullptr;
}

// The type of the key picks the FindCell overload at compile time. Both overloads stand above the
// templates, so that lookup from here finds them. Without a cell the result is the fixed
// kAmbientOfNoCell, which a script can't tell from a cell that has that very colour.
template <class Key>
NTColor GetAmbient(Key key)
{
    const Cell* cell = FindCell(key);
    return cell ? NTColor(cell->GetAmbientColor()) : kAmbientOfNoCell;
}

template <class Key>
void SetAmbient(Key key, const NTColor& colour)
{
    // Without a cell the colour is dropped silently. Otherwise it changes the cell itself, not
    // just the light on the creature that led to it.
    if (Cell* cell = FindCell(key)) {
        cell->SetAmbientColor(colour);
    }
}

}  // namespace

void LightingDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_setgloballightmodulation>("setgloballightmodulation");
    bind.Native<&Native_animategloballightmodulation>("animategloballightmodulation");
    bind.Native<&Native_stopgloballightmodulation>("stopgloballightmodulation");
    bind.Native<&NTLighting::IsGlobalLightModulated>("isgloballightmodulated");
    bind.Native<&Native_getgloballightmodulation>("getgloballightmodulation");
    bind.Native<&Native_addcreatureglowlight>("addcreatureglowlight");
    bind.Native<&Native_flickerglowlight>("flickerglowlight");
    bind.Native<&NTLighting::RemoveGlowLight>("removeglowlight");
    bind.Native<&NTLighting::RemoveAllGlowLights>("removeallglowlights");
    bind.Native<&GetAmbient<Symbol>>("getcellambient");
    bind.Native<&GetAmbient<Creature*>>("getcellambientnearcreature");
    bind.Native<&SetAmbient<Symbol>>("setcellambient");
    bind.Native<&SetAmbient<Creature*>>("setcellambientnearcreature");
}

}  // namespace qelNatives
