#pragma once

#include "sample/Disc.h"
#include "tests/support/files/BundleWriter.h"

namespace sample {

/// The models that level maps show their markers and items by.
void AddMapIcons(BundleWriter& bundle);

}  // namespace sample
