/*
 * Prints text at a creature's place on the screen and fills its row in a debug table. The print
 * functions project a bone's world position into the main view. The table is described by two
 * lists, headings and cells, which are matched by nothing but their order.
 */
#include "core/debug/DebugRegistry.h"
#include "core/log/DebugDraw.h"
#include "render/view/RenderWorld.h"
#include "render/view/View.h"
#include "scene/Creature.h"
#include "scene/classes/CreatureFactory.h"

#include <cstdarg>
#include <cstdio>

// What a creature tells the debug displays.

namespace qelScene {
namespace {

void PrintAt(const Vec4& position, const Vec4& colour, const char* format, va_list arguments)
{
    char text[256];
    // Text beyond 255 characters is cut off; the last byte is for the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    float screen[2];
    // Without a main view, or when the point cannot be projected, nothing is printed.
    if (GetMainView() && GetMainView()->WorldToScreen(position, screen)) {
        DebugPrintfStub(0, FloatToInt(screen[0]), FloatToInt(screen[1]), text, colour);
    }
}

}  // namespace

void Creature::PrintAtBone(const Vec4& colour, int bone, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    PrintAt(GetBonePosition(bone), colour, format, arguments);
    va_end(arguments);
}

void Creature::PrintAtCreature(const Vec4& colour, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    // GetBonePosition falls back to the creature's own origin, so this also works without an
    // animated skeleton.
    PrintAt(GetBonePosition(0), colour, format, arguments);
    va_end(arguments);
}

void Creature::DescribeDebugColumns(Array<DebugColumn>& columns)
{
    using enum DebugValue::Kind;
    // Order and kinds must match the cells in AddDebugRow one for one. A column added here alone
    // would shift later values under the wrong headings.
    const DebugColumn own[] = {
        {"name", Text},
        {"class", Text},
        {"pos.x", Float},
        {"pos.y", Float},
        {"pos.z", Float},
        {"dyn non-hud", Int},
        {"coll non-hud", Int},
        {"sim non-hud", Int},
        {"hud", Int},
        {"Registered VMO", Bool},
        {"Has VMO data (RMD)", Bool},
        {"addr", Int},
    };
    columns.InsertRange(columns.end(), std::begin(own), std::end(own));
}

void Creature::AddDebugRow(Array<DebugValue>& cells) const
{
    const bool inMainWorld = GetRenderWorld() == GetMainRenderWorld();
    const DebugValue own[] = {
        m_name.ToString(),
        m_factory ? m_factory->GetName() : String(),
        m_position.x,
        m_position.y,
        m_position.z,
        int{inMainWorld && !HasFlag(CreatureFlag::kNotDynamic)},
        int{inMainWorld && HasOrdinaryCollision()},
        0,
        int{!inMainWorld},
        HasFlag(CreatureFlag::kAnimatedMaterial),
        false,
        AddressToWord(this),
    };
    cells.InsertRange(cells.end(), std::begin(own), std::end(own));
}

}  // namespace qelScene
