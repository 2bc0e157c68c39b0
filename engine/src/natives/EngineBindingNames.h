#pragma once

#include <cstdint>
#include <span>

namespace qelNatives {

/// Interns every name that the engine's bindings use, in the order that scripts' data was made
/// with, so that those names take the same symbol indices on every start. Call it first thing,
/// before the game object is made; the symbols live until the program ends.
void InitEngineBindingUnitStatics();

/// The same, as a unit's static initialiser is called: it works only for `initialise` with the
/// highest priority, and the destruction call does nothing.
void InternEngineBindingSymbols(bool initialise, uint32_t priority);

/// In the order in which they are interned. A name that several types use comes once, where the
/// first of them uses it.
std::span<const char* const> GetEngineBindingNames();

}  // namespace qelNatives
