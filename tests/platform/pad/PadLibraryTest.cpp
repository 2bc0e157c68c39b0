#include "platform/pad/PadLibrary.h"
#include "platform/pad/PadSocket.h"

#include <gtest/gtest.h>

namespace host {
namespace {

/// The buttons of a read, 1 for a button that is down.
uint16_t ReadButtons()
{
    PadData data;
    return PadRead({}, data) ? ~(data.buttonsHigh << 8 | data.buttonsLow) & 0xFFFF : 0;
}

TEST(PadLibrary, AReadFindsAPadThatNobodyAskedAfter)
{
    alignas(64) static uint8_t buffer[256];
    PadInit();
    SetPadInput(0, kNoPad);
    ASSERT_TRUE(PadOpenPort({}, buffer));
    EXPECT_EQ(ReadButtons(), 0);

    // As a movie reads the pad, with no call for its status.
    SetPadInput(0, {.buttons = kPadCross});
    EXPECT_EQ(ReadButtons(), kPadCross);
    EXPECT_EQ(PadGetStatus({}), PadStatus::Stable);

    SetPadInput(0, kNoPad);
    PadData data;
    EXPECT_FALSE(PadRead({}, data));
    EXPECT_EQ(PadGetStatus({}), PadStatus::Disconnected);

    // A pad that the status finds first is busy while it is found.
    SetPadInput(0, {});
    EXPECT_EQ(PadGetStatus({}), PadStatus::Finding);
    EXPECT_EQ(PadGetStatus({}), PadStatus::Stable);
    PadEnd();
}

}  // namespace
}  // namespace host
