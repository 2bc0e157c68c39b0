/*
 * Makes a symbol's initial value from script text or from a resource.
 */
#include "script/binding/NativeSymbolValue.h"

#include "files/resource/ResourceInput.h"

namespace qelScript {

std::optional<NativeSymbolValue> NativeSymbolValue::ParseText(const char* text)
{
    // Both "$door" and "door" give door.
    return NativeSymbolValue{Symbol(*text == '$' ? text + 1 : text)};
}

NativeSymbolValue NativeSymbolValue::Read(ResourceInput& input)
{
    return {input.ReadSymbol()};
}

}  // namespace qelScript
