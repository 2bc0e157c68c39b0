/*
 * Checks the move input's stick scaling on its own, with plain numbers and no pad or fixture.
 */
#include "game/player/PlayerMoveInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(PlayerMoveInput, ScalesTheStickBetweenTheDeadZoneAndFullDeflection)
{
    // Magnitude: 0 inside 0.35, 1 from 0.9, else (m - 0.35) / 0.55; the pad's y points down.
    const struct {
        // For (-0.3, -0.4) the magnitude is 0.5, so the scale is 0.15 / 0.55 = 0.2727; x becomes
        // -0.6 * 0.2727 = -0.16364 and y flips its sign.
        float x, y, expectedX, expectedY;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},    {0.34f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.625f, 0.0f, -0.5f}, {0.625f, 0.0f, 0.5f, 0.0f},
        {0.9f, 0.0f, 1.0f, 0.0f},    {0.0f, -2.0f, 0.0f, 1.0f},
        {0.6f, 0.8f, 0.6f, -0.8f},   {-0.3f, -0.4f, -0.16364f, 0.21818f},
    };
    for (const auto& c : cases) {
        PlayerMoveInput input(nullptr);
        input.SetStick(c.x, c.y);
        EXPECT_NEAR(input.GetX(), c.expectedX, 1e-4f) << c.x << ", " << c.y;
        EXPECT_NEAR(input.GetY(), c.expectedY, 1e-4f) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace game
