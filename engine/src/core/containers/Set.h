/*
 * Gives std::set the engine's memory, with nodes from the size-class pools.
 */
#pragma once

#include "core/containers/StdAllocator.h"

#include <set>

namespace qelSys {

template <class T, class Less = std::less<T>>
using Set = std::set<T, Less, StdAllocator<T>>;

}  // namespace qelSys
