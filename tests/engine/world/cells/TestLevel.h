#pragma once

#include "tests/support/world/CellFixture.h"

namespace support {

inline constexpr float kRoomSize = 512;

/// Rooms stand in a row along the x axis, which runs along the middle of their floors.
inline Box3 RoomBox(int index)
{
    return {{index * kRoomSize, -256, 0}, {(index + 1) * kRoomSize, 256, 256}};
}

/// In the middle of a room, at half the height of a door.
inline Vec4 EyeIn(int room)
{
    return {(room + 0.5f) * kRoomSize, 0, 80, 1};
}

inline ModelSpec MakeCube(const Vec4& colour, float halfSize = 16, std::string texture = {})
{
    ModelWriter render(ModelType::Rigid, ModelFlag::kUnlit);
    render.Add({.mesh = Mesh::Box(g_vecOne * -halfSize, g_vecOne * halfSize).Painted(colour),
                .textures = {texture}});
    return {.render = render};
}

/// About the fewest bytes that render data can have.
inline ModelWriter MakeSheet()
{
    return ModelWriter().Add({Mesh::Grid({}, kAxisX, kAxisY)});
}

/// A red hall, a green vault and a blue cellar, joined by the doors "gate" and "hatch".
struct ThreeRooms : CellGroupWriter {
    ThreeRooms() : CellGroupWriter("lab")
    {
        Connect(hall, vault, {.name = "gate"});
        Connect(vault, cellar, {.name = "hatch"});
    }

    CellSpec& hall = AddRoom("hall", RoomBox(0), RoomStyle::Plain(ColorRed));
    CellSpec& vault = AddRoom("vault", RoomBox(1), RoomStyle::Plain(ColorGreen));
    CellSpec& cellar = AddRoom("cellar", RoomBox(2), RoomStyle::Plain(ColorBlue));
};

/// "hall vault", of a list of cells or of references to them.
template <class Cells>
std::string NamesOf(const Cells& cells)
{
    std::string names;
    for (const auto& cell : cells) {
        if constexpr (requires { cell->GetName(); }) {
            names += cell->GetName().GetText();
        } else if constexpr (requires { cell.GetName(); }) {
            names += cell.GetName().GetText();
        } else {
            names += cell.cell.GetName().GetText();
        }
        names += ' ';
    }
    return names.substr(0, names.size() - 1);
}

}  // namespace support
