#pragma once

#include "tests/support/files/BundleWriter.h"

namespace sample {
using namespace support;

inline constexpr const char* kCinematicName = "arrival";

/// The camera sinks from the rose window, past the fountain, to the entrance, while the greeter
/// comes to meet it and waves. The creature classes must be in the bundle already.
void AddCinematic(BundleWriter& bundle);

}  // namespace sample
