/*
 * Gives std::list the engine's memory, with nodes from the size-class pools.
 */
#pragma once

#include "core/containers/StdAllocator.h"

#include <list>

namespace qelSys {

template <class T>
using List = std::list<T, StdAllocator<T>>;

}  // namespace qelSys
