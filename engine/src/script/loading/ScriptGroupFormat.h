#pragma once

#include "core/Namespaces.h"

#include <cstdint>

// The constants of a compiled script group; docs/scripts.md has the layout.

namespace qelScript {

inline constexpr uint16_t kScriptGroupVersion = 2;

/// In place of a list's next entry, or of a method's function index.
inline constexpr uint16_t kEndOfList = 0xFFFF;

/// What the linker writes into a word of code.
enum class ScriptFixup : uint16_t {
    PushSymbol,  ///< The whole instruction.
    Cast,        ///< The whole instruction.
    Class,
    Descriptor,
    Function,
    Method,
    ContainerMethod,  ///< A native of the built-in array or map.
    ClassFunction,    ///< Two words: one class's state tables, and a function.
    Struct,
};

/// Types and initial values that nest deeper than this are taken for damage.
inline constexpr int kMaxScriptNesting = 32;

}  // namespace qelScript
