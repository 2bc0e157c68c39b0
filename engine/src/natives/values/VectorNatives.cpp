/*
 * Parses, reads and binds the scripts' colors, positions and rotations. Rotations are stored in
 * radians, but scripts pass and receive degrees, so the functions bound for them convert both
 * ways. Positions and rotations share one text parser, which takes numbers in braces or the raw
 * bytes of three floats. Resource data is read without any conversion, so rotations there are
 * already in radians.
 */
#include "natives/values/VectorNatives.h"

#include "files/resource/ResourceInput.h"

#include <cstdio>

namespace qelNatives {
namespace {

/// Other characters are not refused: they count on from 'a'.
int GetHexDigit(char digit)
{
    // Both cases work: 'c' and 'C' give 12.
    return digit >= '0' && digit <= '9' ? digit - '0' : ToLowerAscii(digit) - 'a' + 10;
}

std::optional<Vec4> ParseHexVector(const char* text)
{
    std::array<uint8_t, 3 * sizeof(float)> bytes;
    // Three floats are 12 bytes, so exactly 24 digits are needed. This also keeps the loop below
    // within the text.
    if (std::strlen(text) != 2 * bytes.size()) {
        return std::nullopt;
    }
    for (uint8_t& byte : bytes) {
        // The high digit comes first: "3f" is 3 * 16 + 15 = 63.
        byte = static_cast<uint8_t>(GetHexDigit(text[0]) * 16 + GetHexDigit(text[1]));
        text += 2;
    }
    // The bytes are taken in memory order, so on a little-endian machine 1.0 is written as
    // "0000803f", not "3f800000".
    const auto [x, y, z] = std::bit_cast<std::array<float, 3>>(bytes);
    return Vec4{x, y, z};
}

/// The numbers in braces are multiplied by `unit`.
template <class Initial>
std::optional<Initial> ParseVector(const char* text, float unit)
{
    if (*text != '{') {
        const std::optional<Vec4> vector = ParseHexVector(text);
        return vector ? std::optional(Initial{*vector}) : std::nullopt;
    }
    Vec4 v;
    if (std::sscanf(text, "{%f,%f,%f}", &v.x, &v.y, &v.z) != 3) {
        return std::nullopt;
    }
    return Initial{v * unit};
}

Vec4 ReadVector(ResourceInput& input)
{
    // The order of reading matters, and braces guarantee x, y, z. The arguments of an ordinary
    // call could be evaluated in any order.
    return {input.ReadFloat(), input.ReadFloat(), input.ReadFloat()};
}

void SetColor(NTColor& self, float red, float green, float blue, float alpha)
{
    self = {red, green, blue, alpha};
}

void SetPosition(Vec4& self, float x, float y, float z)
{
    // Keeps w, which scripts have no function to set.
    self = {x, y, z, self.w};
}

void AddPosition(Vec4& self, const Vec4& offset)
{
    self += AsDirection(offset);
}

bool IsSamePosition(const Vec4& self, const Vec4& other)
{
    // An exact comparison without tolerance. It leaves out w, so a point and a direction with the
    // same coordinates are equal.
    return self.x == other.x && self.y == other.y && self.z == other.z;
}

// The member pointer selects the axis at compile time, so one body serves the getters of x, y and
// z.
template <float Vec4::*Angle>
float GetDegrees(const NTRotation& self)
{
    return RadiansToDegrees(self.*Angle);
}

template <float Vec4::*Angle>
void SetDegrees(NTRotation& self, float degrees)
{
    self.*Angle = DegreesToRadians(degrees);
}

void SetRotation(NTRotation& self, float x, float y, float z)
{
    self = NTRotation::FromDegrees(x, y, z);
}

void RotateZ(NTRotation& self, float degrees)
{
    // The sum is not wrapped: 350 degrees turned by 20 reads back as about 370.
    self.z += DegreesToRadians(degrees);
}

}  // namespace

std::optional<ColorInit> ColorInit::ParseText(const char* text)
{
    ColorInit c;
    if (std::sscanf(text, "{%f,%f,%f,%f}", &c.red, &c.green, &c.blue, &c.alpha) != 4) {
        return std::nullopt;
    }
    return c;
}

ColorInit ColorInit::Read(ResourceInput& input)
{
    // A statement of its own, so that the three colors are surely read before alpha.
    const Vec4 rgb = ReadVector(input);
    return {WithW(rgb, input.ReadFloat())};
}

std::optional<PositionInit> PositionInit::ParseText(const char* text)
{
    return ParseVector<PositionInit>(text, 1.0f);
}

PositionInit PositionInit::Read(ResourceInput& input)
{
    return {ReadVector(input)};
}

std::optional<RotationInit> RotationInit::ParseText(const char* text)
{
    // The factor turns degrees into radians: "{0,180,0}" gives a y of about 3.1416. Hexadecimal
    // text bypasses it.
    return ParseVector<RotationInit>(text, DegreesToRadians(1.0f));
}

RotationInit RotationInit::Read(ResourceInput& input)
{
    return {ReadVector(input)};
}

void ColorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SetColor>("setvalue");
    bind.Setter<&NTColor::red>("setred");
    bind.Setter<&NTColor::green>("setgreen");
    bind.Setter<&NTColor::blue>("setblue");
    bind.Setter<&NTColor::alpha>("setalpha");
    bind.Getter<&NTColor::red>("getred");
    bind.Getter<&NTColor::green>("getgreen");
    bind.Getter<&NTColor::blue>("getblue");
    bind.Getter<&NTColor::alpha>("getalpha");
}

void PositionDescriptor::Describe(Binder& bind) const
{
    bind.Getter<&Vec4::x>("getx");
    bind.Getter<&Vec4::y>("gety");
    bind.Getter<&Vec4::z>("getz");
    bind.Setter<&Vec4::x>("setx");
    bind.Setter<&Vec4::y>("sety");
    bind.Setter<&Vec4::z>("setz");
    bind.Native<&SetPosition>("setvalue");
    bind.Native<&AddPosition>("add");
    bind.Native<&IsSamePosition>("isequal");
    bind.Native<&Length>("length");
    bind.Native<&LengthSquared>("lengthsquared");
}

void RotationDescriptor::Describe(Binder& bind) const
{
    bind.Native<&GetDegrees<&Vec4::x>>("getx");
    bind.Native<&GetDegrees<&Vec4::y>>("gety");
    bind.Native<&GetDegrees<&Vec4::z>>("getz");
    bind.Native<&SetDegrees<&Vec4::x>>("setx");
    bind.Native<&SetDegrees<&Vec4::y>>("sety");
    bind.Native<&SetDegrees<&Vec4::z>>("setz");
    bind.Native<&SetRotation>("setvalue");
    bind.Native<&RotateZ>("rotatez");
}

}  // namespace qelNatives
