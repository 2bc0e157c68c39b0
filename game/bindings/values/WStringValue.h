#pragma once

#include "core/text/WString.h"
#include "game/Namespace.h"
#include "script/binding/Descriptor.h"

namespace game {

/// The initial value of a script's wide text: its ASCII text, as a name.
struct WStringText {
    static std::optional<WStringText> ParseText(const char* text);
    static WStringText Read(ResourceInput& input);

    operator WString() const { return WString(name.GetText()); }

    Symbol name;
};

/// Scripts' wide texts, such as a memory card's titles, are engine `WString`s.
struct WStringNatives {
    static Symbol GetString(const WString& self);
    static void SetString(WString& self, const Symbol& text);
    /// Nothing without the other.
    static void SetWString(WString& self, const WString* other);
};

class WStringDescriptor final : public ValueDescriptor<WString, 8, 4, WStringText> {
public:
    WStringDescriptor() : ValueDescriptor("WString") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
