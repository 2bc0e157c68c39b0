#pragma once

#include "natives/values/VectorValues.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

struct ColorInit : NTColor {
    /// "{r,g,b,a}"
    static std::optional<ColorInit> ParseText(const char* text);
    static ColorInit Read(ResourceInput& input);
};

struct PositionInit : Vec4 {
    /// "{x,y,z}", or the twelve bytes of those three in hexadecimal.
    static std::optional<PositionInit> ParseText(const char* text);
    static PositionInit Read(ResourceInput& input);
};

struct RotationInit : NTRotation {
    /// As a position. The angles in braces are degrees, all others radians.
    static std::optional<RotationInit> ParseText(const char* text);
    static RotationInit Read(ResourceInput& input);
};

class ColorDescriptor final : public ValueDescriptor<NTColor, 16, 4, ColorInit> {
public:
    ColorDescriptor() : ValueDescriptor("Color") {}

private:
    void Describe(Binder& bind) const override;
};

class PositionDescriptor final : public ValueDescriptor<Vec4, 16, 16, PositionInit> {
public:
    PositionDescriptor() : ValueDescriptor("Position") {}

private:
    void Describe(Binder& bind) const override;
};

class RotationDescriptor final : public ValueDescriptor<NTRotation, 16, 16, RotationInit> {
public:
    RotationDescriptor() : ValueDescriptor("Rotation") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
