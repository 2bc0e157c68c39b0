/*
 * Gives std::deque the engine's memory through StdAllocator.
 */
#pragma once

#include "core/containers/StdAllocator.h"

#include <deque>

namespace qelSys {

template <class T>
using Deque = std::deque<T, StdAllocator<T>>;

}  // namespace qelSys
