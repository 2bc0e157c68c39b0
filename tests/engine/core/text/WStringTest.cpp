/*
 * Exercises strings of two-byte Shift-JIS codes: conversion from ASCII and back, and edits that
 * share or reuse the buffer.
 */
#include "core/text/WString.h"

#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(WString, ConvertsAsciiToFullWidthCodesLeadByteFirst)
{
    EXPECT_EQ(AsciiToSjis('z'), 0x829A);
    // Zero marks a character with no full-width code, such as a control character or a byte above
    // 0x7F.
    EXPECT_EQ(AsciiToSjis('\t'), 0);
    EXPECT_EQ(AsciiToSjis('\xC1'), 0);
    const WString text("A 5");
    // Eight bytes cover three codes and the two-byte terminator, whose second zero is the
    // literal's own.
    EXPECT_EQ(std::memcmp(text.GetCodes(), "\x82\x60\x81\x40\x82\x54\0", 8), 0);
}

TEST(WString, PrintableAsciiComesBackAndOtherCodesBecomeDots)
{
    String printable;
    for (char ch = ' '; ch <= '~'; ++ch) {
        printable += ch;
    }
    WString wide(printable.CStr());
    // The code is written with its bytes swapped, so that a little-endian machine stores the lead
    // byte 0x82 first.
    const uint16_t kana = 0xA082;
    wide.Append(&kana, 1);

    String back;
    wide.ToString(back);
    EXPECT_EQ(back, printable + ".");
}

TEST(WString, EditsKeepItTerminated)
{
    const support::LeakCheck leaks;
    const uint16_t codes[] = {1, 2, 1, 2, 9, 9, 0};
    WString text(codes, 3);
    const WString copy = text;
    text.Resize(2);
    // The source is the string's own buffer, which growing may replace: 1, 2 becomes 1, 2, 1, 2.
    text.Append(text.GetCodes(), 2);
    EXPECT_EQ(text.GetCodes()[4], 0);
    text.Resize(6, 9);
    EXPECT_EQ(std::memcmp(text.GetCodes(), codes, sizeof(codes)), 0);
    EXPECT_TRUE(copy.Equals(codes, 3));
    EXPECT_FALSE(copy.Equals(codes, 2) || copy.Equals(codes + 1, 3));
}

}  // namespace
}  // namespace qelSys
