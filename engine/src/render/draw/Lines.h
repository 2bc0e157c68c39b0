#pragma once

#include "render/draw/Primitives.h"

namespace qelRender {

/// Clips and projects `count` lines here, and sends them straight to the GS.
void SubmitLines(Scene& scene, Space space, const LineVertex* vertices, size_t count,
                 MaterialFlags flags);

}  // namespace qelRender
