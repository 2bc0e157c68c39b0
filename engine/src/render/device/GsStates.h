#pragma once

#include "render/device/RenderState.h"

// The GS register values that a render state's modes stand for.

namespace qelRender {

constexpr host::gs::Alpha GetGsAlpha(BlendMode mode)
{
    using enum host::gs::BlendColour;
    using enum host::gs::BlendFactor;

    // (a - b) * c + d
    switch (mode) {
    case BlendMode::Opaque:
        break;
    case BlendMode::DestAlpha:
        return {Source, Destination, DestinationAlpha, Destination};
    case BlendMode::Alpha:
        return {Source, Destination, SourceAlpha, Destination};
    case BlendMode::Additive:
        return {Source, Zero, SourceAlpha, Destination};
    case BlendMode::Subtractive:
        return {Zero, Source, SourceAlpha, Destination};
    case BlendMode::Multiply:
        return {Destination, Zero, SourceAlpha, Zero};
    case BlendMode::DestAlphaAdditive:
        return {Source, Zero, DestinationAlpha, Destination};
    case BlendMode::Half:
        return {Source, Destination, Fixed, Destination, host::gs::kFullIntensity / 2};
    }
    return {Zero, Zero, Fixed, Source};
}

/// What each scene starts from: the depth test, with the alpha test off.
inline constexpr host::gs::Test kSceneStartTest{.alphaTest = host::gs::AlphaTest::Greater,
                                                .testsDepth = true,
                                                .depthTest = host::gs::DepthTest::GreaterOrEqual};

/// The depth test on, and it and the alpha test passing every pixel. The alpha test's function
/// is written although the test is off.
inline constexpr host::gs::Test kPassEveryPixelTest{.alphaTest = host::gs::AlphaTest::Always,
                                                    .testsDepth = true,
                                                    .depthTest = host::gs::DepthTest::Always};

constexpr host::gs::Test GetGsTest(TestMode mode)
{
    using namespace host::gs;

    Test test{.testsDepth = true, .depthTest = DepthTest::GreaterOrEqual};
    switch (mode) {
    case TestMode::Depth:
        test.alphaTest = AlphaTest::Always;
        break;
    case TestMode::AlphaAndDepth:
        test.testsAlpha = true;
        test.alphaTest = AlphaTest::GreaterOrEqual;
        test.alphaReference = kFullIntensity / 2;
        break;
    case TestMode::DepthReadOnly:
        // Every pixel fails the alpha test, which lets its colour through but not its depth.
        test.testsAlpha = true;
        test.alphaTest = AlphaTest::Never;
        test.alphaFail = AlphaFail::FrameOnly;
        break;
    case TestMode::None:
        test.depthTest = DepthTest::Always;
        break;
    }
    return test;
}

}  // namespace qelRender
