#pragma once

#include "game/Namespace.h"
#include "script/binding/Descriptor.h"
#include "script/binding/NativeSymbolValue.h"

// Small services for scripts that belong to no object: values without data, whose natives ignore
// the value that they are called on. Texts are symbols; a text that a native makes is interned.

namespace game {

/// Typed reads of the settings: the override table, then the base table, then the default.
struct Args : Unassignable {
    static bool GetBool(const Symbol& key, bool fallback);
    static int32_t GetInt(const Symbol& key, int32_t fallback);
    static Symbol GetString(const Symbol& key, const Symbol& fallback);
};

/// The scale of the "game" time group.
struct SimSpeed : Unassignable {
    SimSpeed() = default;
    explicit SimSpeed(const Symbol&) {}

    /// Ignored unless 0 < scale < 6.
    static void SetSimSpeed(float scale);
    static float GetSimSpeed();
};

/// Markers that scripts declare; they do nothing.
struct BunnySphere : Unassignable {};
struct GrappleSphere : Unassignable {};

/// Text operations. Formatted numbers are cut to fit the buffers that the scripts were written
/// for, and a format from a script only ever formats its one number (see `FormatNumber`).
struct StringManipulator : Unassignable {
    static constexpr uint32_t kBufferSize = 128;
    static constexpr uint32_t kGroupedBufferSize = 256;

    static Symbol Concat(const Symbol& first, const Symbol& second);
    static int32_t Size(const Symbol& text);
    /// Unchanged when `position` is at or past the end; `count` is clipped to the end.
    static Symbol Erase(const Symbol& text, int32_t position, int32_t count);
    static Symbol IntToString(int32_t value);
    /// With `group`, commas every three characters from the end, up to a space or a sign.
    static Symbol IntToFormattedString(int32_t value, const Symbol& format, bool group);
    static Symbol FloatToString(float value);
    static Symbol FloatToFormattedString(float value, const Symbol& format);
    /// The rest of `text` when it is longer than `head` and starts with it; else empty.
    static Symbol IfMatchHeadGetTail(const Symbol& head, const Symbol& text);
    /// The difference of the first bytes that differ once ASCII letters are folded to lower case.
    static int32_t StrCmpI(const Symbol& first, const Symbol& second);

    /// Inserts the thousands separators into formatted text, keeping it below `bufferSize`.
    static String GroupThousands(const String& text, uint32_t bufferSize);
};

class ArgsDescriptor final : public ValueDescriptor<Args, 1, 4> {
public:
    ArgsDescriptor() : ValueDescriptor("Args") {}

private:
    void Describe(Binder& bind) const override;
};

class SimSpeedDescriptor final : public ValueDescriptor<SimSpeed, 1, 4, NativeSymbolValue> {
public:
    SimSpeedDescriptor() : ValueDescriptor("SimSpeed") {}

private:
    void Describe(Binder& bind) const override;
};

class BunnySphereDescriptor final : public ValueDescriptor<BunnySphere, 1, 4> {
public:
    BunnySphereDescriptor() : ValueDescriptor("BunnySphere") {}
};

class GrappleSphereDescriptor final : public ValueDescriptor<GrappleSphere, 1, 4> {
public:
    GrappleSphereDescriptor() : ValueDescriptor("GrappleSphere") {}
};

class StringManipulatorDescriptor final : public ValueDescriptor<StringManipulator, 1, 4> {
public:
    StringManipulatorDescriptor() : ValueDescriptor("StringManipulator") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
