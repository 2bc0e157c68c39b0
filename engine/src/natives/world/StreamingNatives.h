#pragma once

#include "script/binding/Descriptor.h"

namespace qelNatives {

/// The scripts' handle on the predictor and the cell scheduler. It has no data.
struct NTWorldStreaming {
    // These withdraw what any script has asked for.
    static void ClearRegionPredictions();
    static void ClearCellPredictions();
};

class WorldStreamingDescriptor final : public ValueDescriptor<NTWorldStreaming, 1, 4> {
public:
    WorldStreamingDescriptor() : ValueDescriptor("WorldStreaming") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
