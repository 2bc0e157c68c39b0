#pragma once

#include "core/text/Symbol.h"

#include <optional>

namespace qelResource {
class ResourceInput;
}

namespace qelScript {

/// The initial value of the many types that are declared with just a name. Their values are
/// constructed from a `const Symbol&`.
struct NativeSymbolValue {
    /// Skips one leading '$'. It never fails.
    static std::optional<NativeSymbolValue> ParseText(const char* text);
    static NativeSymbolValue Read(ResourceInput& input);

    operator const Symbol&() const { return name; }

    Symbol name;
};

}  // namespace qelScript
