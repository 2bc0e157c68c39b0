/*
 * Lets scripts hold wide text by converting between interned symbols and the engine's `WString`,
 * both for initial values and in the natives.
 */
#include "game/bindings/values/WStringValue.h"

#include "script/binding/NativeSymbolValue.h"

namespace game {

std::optional<WStringText> WStringText::ParseText(const char* text)
{
    return WStringText{NativeSymbolValue::ParseText(text)->name};
}

WStringText WStringText::Read(ResourceInput& input)
{
    return {NativeSymbolValue::Read(input).name};
}

Symbol WStringNatives::GetString(const WString& self)
{
    String text;
    self.ToString(text);
    return Symbol(text);
}

void WStringNatives::SetString(WString& self, const Symbol& text)
{
    self = text.GetText();
}

void WStringNatives::SetWString(WString& self, const WString* other)
{
    // A text that is set to itself is left alone, as it is for null, so neither call changes it.
    if (other && other != &self) {
        self = *other;
    }
}

void WStringDescriptor::Describe(Binder& bind) const
{
    bind.Native<&WStringNatives::GetString>("getstring");
    bind.Native<&WStringNatives::SetString>("setstring");
    bind.Native<&WStringNatives::SetWString>("setwstring");
}

}  // namespace game
