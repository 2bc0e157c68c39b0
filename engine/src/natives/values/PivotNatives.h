#pragma once

#include "anim/reel/AnimReel.h"
#include "scene/pivot/Pivot.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

struct PivotInit {
    /// "(x,y,z),(x,y,z)": the position, then the angles in degrees.
    static std::optional<PivotInit> ParseText(const char* text);
    static PivotInit Read(ResourceInput& input);

    /// A new node that stands there.
    operator RefPtr<Pivot>() const;

    Vec4 position;
    Vec4 angles;
};

/// Copies share their node. Every variable starts with one of its own, but may be assigned none.
class PivotDescriptor final : public ValueDescriptor<RefPtr<Pivot>, 4, 4, PivotInit> {
public:
    PivotDescriptor() : ValueDescriptor("Pivot") {}

    void Construct(void* place, const void* initial) override;

private:
    void Describe(Binder& bind) const override;
};

struct AnimReelInit {
    /// The reel's name, after one optional '$'. Fails unless there is such a reel.
    static std::optional<AnimReelInit> ParseText(const char* text);
    static AnimReelInit Read(ResourceInput& input);

    operator RefPtr<AnimReel>() const { return reel; }

    RefPtr<AnimReel> reel;
};

class AnimReelDescriptor final : public ValueDescriptor<RefPtr<AnimReel>, 4, 4, AnimReelInit> {
public:
    AnimReelDescriptor() : ValueDescriptor("AnimReel") {}
};

}  // namespace qelNatives
