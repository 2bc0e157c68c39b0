#include "platform/graphics/Vif1.h"
#include "platform/graphics/Vu1.h"
#include "platform/graphics/packets/PacketWriter.h"
#include "platform/kernel/Clock.h"
#include "tests/support/graphics/GsScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace host {
namespace {

using support::GsColour;
using support::GsScript;

/// Chains must lie in low memory.
Qword g_list[512];
Qword g_other[64];
Qword* g_shown = g_list;

std::string g_events;
std::vector<Qword> g_buffer;  ///< The start of the buffer that `Record` last had.

template <char Event>
void Note()
{
    g_events += Event;
}

void Record(Vu1& vu)
{
    g_events += (vu.IsContinued() ? " +" : " ") + std::to_string(vu.GetTop());
    g_buffer.assign(&vu.Input(0), &vu.Input(8));
}

constexpr Microprogram kPrograms[] = {Record};

class Transfer : public testing::Test {
protected:
    Transfer()
    {
        ResetGraphics();
        SetMicroprograms(kPrograms);
    }
    ~Transfer() override
    {
        ResetGraphics();
        SetMicroprograms({});
        std::string().swap(g_events);
        g_buffer = std::vector<Qword>();
    }

    /// Runs one tag's worth of codes and data.
    template <typename... Values>
    void RunCodes(Values... values)
    {
        PacketWriter writer(g_list);
        DmaTag& tag = writer.Tag(DmaTag::End());
        writer.Write(values...);
        writer.CloseTag(tag);
        StartDmaChain(DmaChannel::Vif1, g_list);
    }

    void LoadRecorder()
    {
        RunCodes(VifCode::Nop(), VifCode::LoadProgram(2, 2047), microcode::Marker(0),
                 microcode::Branch(0, 2047));
    }
};

TEST(Packets, AreLaidOutAsTheHardwareReadsThem)
{
    Qword packet[3];
    PacketWriter writer(packet);
    writer.Tag({.count = 2, .id = DmaTagId::Call, .address = 0x1230},
               VifCode::FlushAll().WithInterrupt(),
               VifCode::Unpack(UnpackFormat::V4x8, 3, 0xcc).Relative().Unsigned());
    writer.Write(GifTag::Packed(5, {.type = gs::PrimType::Sprite, .textured = true, .usesUv = true},
                                {GifRegister::Uv, GifRegister::Xyz}));
    writer.Write(packed::Addressed(gs::Test{true,
                                            gs::AlphaTest::GreaterOrEqual,
                                            0x40,
                                            {},
                                            false,
                                            false,
                                            true,
                                            gs::DepthTest::GreaterOrEqual},
                                   gs::Context::Second));
    EXPECT_EQ(packet[0], (Qword{{0x5000'0002, 0x1230, 0x9300'0000, 0x6e03'c0cc}}));
    EXPECT_EQ(packet[1], (Qword{{0x8005, 2 << 28 | 0x116 << 15 | 1 << 14, 0x53, 0}}));
    EXPECT_EQ(packet[2], (Qword{{0x5040b, 0, 0x48, 0}}));
    EXPECT_EQ(gs::FromBits<gs::Tex1>(0x0f08'0000'0060).lodOffset, -248);
}

TEST_F(Transfer, FollowsEveryKindOfTag)
{
    SetInterruptHandler(GraphicsInterrupt::Vif1, [] { g_events += char(GetVifStatus().mark); });
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, Note<'.'>);
    const auto say = [](char letter) { return VifCode::Mark(letter).WithInterrupt(); };
    const auto put = [&](Qword* at, DmaTag tag, char inTag, char inData = 0) {
        PacketWriter writer(at);
        writer.Tag(tag, say(inTag));
        if (inData) {
            writer.Write(say(inData));
            writer.Align();
        }
    };
    g_other[0] = {{std::bit_cast<uint32_t>(say('*'))}};
    put(g_list + 0, DmaTag::Continue(1), 'a', 'b');
    put(g_list + 2, DmaTag::Call(1, g_list + 20), 'c', 'd');
    put(g_list + 20, DmaTag::Call(0, g_list + 30), 'e');
    put(g_list + 30, DmaTag::Return(1), 'f', 'g');
    put(g_list + 21, DmaTag::Return(), 'h');
    put(g_list + 4, DmaTag::Ref(1, g_other), 'i');
    put(g_list + 5, DmaTag::Next(1, g_list + 10), 'j', 'k');
    put(g_list + 10, DmaTag::RefEnd(1, g_other), 'l');
    StartDmaChain(DmaChannel::Vif1, g_list);
    EXPECT_EQ(g_events, "abcdefghi*jkl*.");
    EXPECT_EQ(GetVifStatus().errors, 0u);
}

TEST_F(Transfer, ATransferStartedByAHandlerRunsWhenItReturns)
{
    PacketWriter(g_other).Tag(DmaTag::End());
    SetInterruptHandler(GraphicsInterrupt::Vif1, [] {
        StartDmaChain(DmaChannel::Gif, g_other);
        g_events += IsDmaBusy(DmaChannel::Gif) ? 'i' : '?';
    });
    SetInterruptHandler(GraphicsInterrupt::GifDmaDone, Note<'g'>);
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, Note<'v'>);

    SetDmaHeld(true);
    RunCodes(VifCode::Nop().WithInterrupt(), VifCode::FlushAll().WithInterrupt());
    EXPECT_TRUE(IsDmaBusy(DmaChannel::Vif1));
    EXPECT_EQ(g_events, "");
    SetDmaHeld(false);
    EXPECT_EQ(g_events, "igigv");
}

TEST_F(Transfer, ProgramsGetTheTwoBuffersInTurn)
{
    LoadRecorder();
    RunCodes(VifCode::Base(22), VifCode::Offset(448), VifCode::CallProgram(0),
             VifCode::ContinueProgram(), VifCode::CallProgram(2047), VifCode::Offset(100),
             VifCode::ContinueProgram());
    EXPECT_EQ(g_events, " 22 +470 22 +22");
}

TEST_F(Transfer, UnpacksEachFormat)
{
    using enum UnpackFormat;
    LoadRecorder();
    RunCodes(
        VifCode::Base(100), VifCode::Offset(0), VifCode::Unpack(S32, 1, 100), 7,
        VifCode::Unpack(V4x32, 1, 1).Relative(), 1, 2, 3, 4, VifCode::Unpack(V4x8, 1, 3).Relative(),
        0x80ff'0201, VifCode::Unpack(V4x8, 1, 4).Relative().Unsigned(), 0x80ff'0201,
        VifCode::Unpack(V2x16, 1, 6).Relative(), 0x0005'fffe,
        VifCode::Unpack(V2x16, 1, 7).Relative().Unsigned(), 0x0005'fffe, VifCode::SetCycle(3, 1),
        VifCode::Unpack(V3x32, 2, 2).Relative(), 5, 6, 7, 8, 9, 10, VifCode::CallProgram(0));
    const std::vector<Qword> expected = {{{7, 7, 7, 7}},       {{1, 2, 3, 4}},     {{5, 6, 7}},
                                         {{1, 2, -1u, -128u}}, {{1, 2, 255, 128}}, {{8, 9, 10}},
                                         {{-2u, 5}},           {{0xfffe, 5}}};
    EXPECT_EQ(g_buffer, expected);
}

/// Runs of vectors go on at the start of data memory, side by side or with vectors skipped.
TEST_F(Transfer, UnpacksWrapAtTheEndOfDataMemory)
{
    using enum UnpackFormat;
    LoadRecorder();
    std::array<Qword, 8> vectors;
    for (uint32_t index = 0; index < vectors.size(); ++index) {
        vectors[index] = {{index, index + 10, index + 20, index + 30}};
    }
    RunCodes(VifCode::Base(0), VifCode::Offset(0), VifCode::SetCycle(1, 1),
             VifCode::Unpack(V4x32, 8, Vu1::kDataSize - 3), vectors, VifCode::CallProgram(0));
    std::vector<Qword> expected(vectors.begin() + 3, vectors.end());
    expected.resize(8);
    EXPECT_EQ(g_buffer, expected);

    // Every other vector, from the last but one.
    RunCodes(VifCode::SetCycle(2, 1), VifCode::Unpack(S32, 4, Vu1::kDataSize - 2), 1, 2, 3, 4,
             VifCode::CallProgram(0));
    for (uint32_t index = 0; index < 3; ++index) {
        const uint32_t value = index + 2;
        expected[index * 2] = {{value, value, value, value}};
    }
    EXPECT_EQ(g_buffer, expected);

    // The last vector one stride past the end, which is the start.
    RunCodes(VifCode::Unpack(S32, 2, Vu1::kDataSize - 2), 5, 6, VifCode::CallProgram(0));
    expected[0] = {{6, 6, 6, 6}};
    EXPECT_EQ(g_buffer, expected);
}

/// Each cycle of `length` vectors gets the next `written` of the data, and keeps the rest.
TEST_F(Transfer, UnpacksWriteTheFirstVectorsOfEachCycle)
{
    using enum UnpackFormat;
    LoadRecorder();
    const struct {
        uint32_t length, written;
        std::array<uint32_t, 8> values;
    } cases[] = {
        {1, 1, {1, 2, 3, 4, 5, 0, 0, 0}}, {3, 1, {1, 0, 0, 2, 0, 0, 3, 0}},
        {3, 2, {1, 2, 0, 3, 4, 0, 5, 0}}, {4, 3, {1, 2, 3, 0, 4, 5, 0, 0}},
        {1, 2, {1, 2, 3, 4, 5, 0, 0, 0}},  // More than the cycle: nothing to skip.
    };
    for (const auto& [length, written, values] : cases) {
        RunCodes(VifCode::Base(0), VifCode::Offset(0), VifCode::SetCycle(1, 1),
                 VifCode::Unpack(S32, 8, 0), std::array<uint32_t, 8>{},
                 VifCode::SetCycle(length, written), VifCode::Unpack(S32, 5, 0), 1, 2, 3, 4, 5,
                 VifCode::CallProgram(0));
        std::vector<Qword> expected;
        for (const uint32_t value : values) {
            expected.push_back({{value, value, value, value}});
        }
        EXPECT_EQ(g_buffer, expected) << length << " " << written;
    }
}

TEST_F(Transfer, ListedRegistersAndImagesInPiecesReachTheGs)
{
    constexpr gs::Frame kFrame{.bufferWidth = 1};
    GsScript()
        .Set(kFrame, gs::Scissor{.right = 63, .bottom = 63}, gs::Prim{.type = gs::PrimType::Sprite})
        .Send();

    std::array<uint8_t, 32> bytes;
    std::ranges::generate(bytes, [next = 0]() mutable { return ++next; });
    std::memcpy(g_other, &bytes[16], 16);
    PacketWriter writer(g_list);
    DmaTag& tag = writer.Tag(DmaTag::Continue(0));
    writer.Write(GifTag::RegisterList(1, {GifRegister::Rgbaq, GifRegister::Xyz, GifRegister::Xyz}),
                 gs::ToBits(gs::Rgbaq{.alpha = 99}), gs::ToBits(gs::Xyz{}),
                 gs::ToBits(gs::Xyz{64 * 16, 64 * 16}), ~uint64_t{});
    writer.SetRegisters(gs::TransferBuffer{0, 1, gs::PixelFormat::Colour24},
                        gs::TransferPosition{1, 1}, gs::TransferSize{3, 2}, gs::TransferStart{});
    writer.Write(GifTag::Image(2));
    writer.WriteBytes(&bytes[0], 16);
    writer.CloseTag(tag);
    writer.Tag(DmaTag::RefEnd(1, g_other));
    StartDmaChain(DmaChannel::Gif, g_list);

    const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 4, 4);
    EXPECT_EQ(pixels[1 * 4 + 1], GsColour(1, 2, 3, 99));
    EXPECT_EQ(pixels[2 * 4 + 3], GsColour(16, 17, 18, 99));
    EXPECT_EQ(pixels[3 * 4 + 1], GsColour(0, 0, 0, 99));
}

TEST_F(Transfer, PackedRegistersInPiecesKeepTheirPlaceInTheList)
{
    constexpr gs::Frame kFrame{.bufferWidth = 1};
    GsScript().Set(kFrame, gs::Scissor{.right = 63, .bottom = 63}).Send();

    g_other[0] = packed::Xyz(2 * 16, 2 * 16, 0);
    PacketWriter writer(g_list);
    DmaTag& tag = writer.Tag(DmaTag::Continue(0));
    writer.Write(GifTag::Packed(2, gs::Prim{.type = gs::PrimType::Sprite},
                                {GifRegister::Rgbaq, GifRegister::Xyz}),
                 packed::Rgba(1, 2, 3, 4), packed::Xyz(0, 0, 0), packed::Rgba(5, 6, 7, 8));
    writer.CloseTag(tag);
    writer.Tag(DmaTag::RefEnd(1, g_other));
    StartDmaChain(DmaChannel::Gif, g_list);

    const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 3, 3);
    EXPECT_EQ(pixels[1 * 3 + 1], GsColour(5, 6, 7, 8));
    EXPECT_EQ(pixels[2 * 3 + 2], 0u);
}

/// A list of 16 registers, which its tag counts as 0, reaches each of them in turn.
TEST_F(Transfer, PackedListsNameUpToSixteenRegisters)
{
    using enum GifRegister;
    constexpr gs::Frame kFrame{.bufferWidth = 1};
    GsScript().Set(kFrame, gs::Scissor{.right = 63, .bottom = 63}).Send();

    std::vector<Qword> packet = {GifTag::Packed(1, gs::Prim{.type = gs::PrimType::Sprite},
                                                {Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop,
                                                 Nop, Nop, Nop, Rgbaq, Xyz, Xyz})
                                     .ToQword()};
    packet.insert(packet.end(), 13, packed::Rgba(9, 9, 9, 9));
    packet.insert(packet.end(),
                  {packed::Rgba(5, 6, 7, 8), packed::Xyz(0, 0, 0), packed::Xyz(2 * 16, 2 * 16, 0)});
    SendToGif(packet);

    const std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 3, 3);
    EXPECT_EQ(pixels[1 * 3 + 1], GsColour(5, 6, 7, 8));
    EXPECT_EQ(pixels[2 * 3 + 2], 0u);
}

/// Bits that a register's words may carry beyond its fields: above a colour's byte, above a
/// position's 16 bits, beside the depth's 24, and around the fog's byte and the no-draw bit.
constexpr Qword kBitsBeyondColours{{0xabcd'ef00, 0xffff'ff00, 0x8000'0000, 0x7fff'ff00}};
constexpr Qword kBitsBeyondPlacement{{0xffff'0000, 0x5a5a'0000, 0xf000'000f, 0xffff'700f}};

/// The vertices of the strip that `DrawVertexList` draws.
constexpr uint32_t kListVertices = 6;

/// Draws a textured, fogged strip of `kListVertices` vertices at several depths, sent in the
/// registers of `order` whole or in two pieces split after `split` quadwords, with `extraBits` set
/// in the words of its colours and positions, and gives the picture and then the depths. Q comes
/// with ST and holds until the next one, so it must reach the colour that follows; the strip's
/// second vertex does not draw.
std::vector<uint32_t> DrawVertexList(std::initializer_list<GifRegister> order, size_t split,
                                     bool extraBits = false)
{
    using enum GifRegister;
    constexpr gs::Frame kFrame{.bufferWidth = 1};
    constexpr gs::ZBuffer kDepths{.page = 8};
    constexpr gs::Prim kStrip{
        .type = gs::PrimType::TriangleStrip, .gouraud = true, .textured = true, .fogged = true};
    GsScript()
        .Set(kFrame, kDepths, gs::Test{.testsDepth = true, .depthTest = gs::DepthTest::Always},
             gs::Scissor{.right = 63, .bottom = 63})
        .Send();
    const std::vector<uint32_t> texels{0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff,
                                       0xff808080, 0xff000000, 0xff0000ff, 0xff00ff00,
                                       0xffff0000, 0xffffffff, 0xff808080, 0xff000000,
                                       0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff};
    GsScript()
        .Upload({0x800, 1}, 4, 4, texels)
        .Set(gs::Tex0{0x800, 1, gs::PixelFormat::Colour32, 2, 2, true})
        .Fill(0, 0, 64, 64, 0)
        .Send();
    const auto withExtraBits = [extraBits](Qword qword, const Qword& bits) {
        for (size_t word = 0; extraBits && word < std::size(qword.word); ++word) {
            qword.word[word] |= bits.word[word];
        }
        return qword;
    };
    std::vector<Qword> data;
    for (uint32_t i = 0; i < kListVertices; ++i) {
        for (const GifRegister name : order) {
            const float q = 1.0f + float(i) / 4;
            data.push_back(
                name == St ? packed::St(float(i % 2) * q, float(i) / 8 * q, q)
                : name == Rgbaq
                    ? withExtraBits(packed::Rgba(40 * i, 255 - 40 * i, 99, 128), kBitsBeyondColours)
                : name == Xyzf ? withExtraBits(packed::Xyzf((i / 2) * 24 * 16, (i % 2) * 60 * 16,
                                                            0xfe'dcba - 0x1111 * i, 30 * i, i != 1),
                                               kBitsBeyondPlacement)
                               : packed::Rgba(1, 2, 3, 4));
        }
    }
    PacketWriter writer(g_list);
    DmaTag& tag = writer.Tag(DmaTag::Continue(0));
    writer.Write(GifTag::Packed(kListVertices, kStrip, order));
    writer.WriteBytes(data.data(), split * sizeof(Qword));
    writer.CloseTag(tag);
    std::copy(data.begin() + split, data.end(), g_other);
    writer.Tag(DmaTag::RefEnd(data.size() - split, g_other));
    StartDmaChain(DmaChannel::Gif, g_list);
    std::vector<uint32_t> pixels = support::ReadGsBuffer(kFrame, 64, 64);
    const std::vector<uint32_t> depths =
        support::ReadGsBuffer({.page = kDepths.page, .bufferWidth = 1}, 64, 64);
    pixels.insert(pixels.end(), depths.begin(), depths.end());
    return pixels;
}

/// A strip sent in the list that models use, whole or in two pieces split anywhere, draws what the
/// same vertices do in a list that also names a register to skip.
TEST_F(Transfer, VertexListsInPiecesDrawAsInAnyOrder)
{
    using enum GifRegister;
    const std::vector<uint32_t> expected = DrawVertexList({St, Nop, Rgbaq, Xyzf}, 0);
    EXPECT_GT(std::ranges::count_if(expected, [](uint32_t pixel) { return pixel != 0; }), 500);
    for (size_t split = 0; split < 3 * kListVertices; ++split) {
        EXPECT_TRUE(DrawVertexList({St, Rgbaq, Xyzf}, split) == expected) << split;
    }
}

/// The bits of a packed colour's and position's words beyond their fields change nothing, in the
/// list that models use and in any other.
TEST_F(Transfer, PackedVerticesKeepOnlyTheirFields)
{
    using enum GifRegister;
    for (const auto order : {std::initializer_list<GifRegister>{St, Rgbaq, Xyzf},
                             std::initializer_list<GifRegister>{St, Nop, Rgbaq, Xyzf}}) {
        EXPECT_TRUE(DrawVertexList(order, 0, true) == DrawVertexList(order, 0))
            << order.size() << " registers";
    }
}

TEST_F(Transfer, DamagedChainsEndAndComplete)
{
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, Note<'.'>);
    const struct {
        const char* damage;
        DmaTag tag;
        VifCode code;
    } cases[] = {
        {"endless", DmaTag::Next(0, g_list)},
        {"recursive", DmaTag::Call(0, g_list)},
        {"null", DmaTag::Next(0)},
        {"wild", {.count = 1, .id = DmaTagId::Ref, .address = 0xffff'fff0}},
        {"misaligned", {.id = DmaTagId::Next, .address = DmaAddress(g_other) + 4}},
        {"unknown tag", {.id = DmaTagId(0x40)}},
        {"unknown code", DmaTag::End(), VifCode::Make(VifCommand(0x33))},
        {"short data", DmaTag::End(1), VifCode::Direct(2)},
        {"no program", DmaTag::End(), VifCode::CallProgram(5)},
    };
    for (const auto& [damage, tag, code] : cases) {
        ResetGraphicsPath();
        g_events.clear();
        PacketWriter(g_list).Tag(tag, VifCode::Nop(), code);
        StartDmaChain(DmaChannel::Vif1, g_list);
        EXPECT_EQ(g_events, ".") << damage;
        EXPECT_EQ(GetVifStatus().errors, 1u) << damage;
    }
}

/// A tag that a handler writes over one of the chain's when it meets the mark 'w'.
struct PlacedTag {
    uint32_t at;
    DmaTag tag;
    char mark;
};
PlacedTag g_rewrite;

void PlaceTag(const PlacedTag& placed)
{
    PacketWriter(g_list + placed.at).Tag(placed.tag, VifCode::Mark(placed.mark).WithInterrupt());
}

TEST_F(Transfer, FollowsTagsThatAHandlerRewritesWhileTheChainRuns)
{
    SetInterruptHandler(GraphicsInterrupt::Vif1, [] {
        const char mark = char(GetVifStatus().mark);
        g_events += mark;
        if (mark == 'w') {
            PlaceTag(g_rewrite);
        }
    });
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, Note<'.'>);
    const DmaTag unknown{.id = DmaTagId(0x40)};
    const struct {
        const char* change;
        std::array<PlacedTag, 3> chain;
        PlacedTag rewrite;
        const char* events;
        uint32_t errors;
    } cases[] = {
        {"kind",
         {{{0, DmaTag::Continue(0), 'w'}, {1, DmaTag::End(), 'a'}, {10, DmaTag::End(), 'b'}}},
         {1, DmaTag::Next(0, g_list + 10), 'n'},
         "wnb.",
         0},
        {"damage mended",
         {{{0, DmaTag::Continue(0), 'w'}, {1, unknown, 'a'}, {10, DmaTag::End(), 'b'}}},
         {1, DmaTag::End(), 'e'},
         "we.",
         0},
        {"damage made",
         {{{0, DmaTag::Continue(0), 'w'}, {1, DmaTag::End(), 'a'}, {10, DmaTag::End(), 'b'}}},
         {1, unknown, 'u'},
         "w.",
         1},
        // The live chain returns to where the call that the walk followed said.
        {"inside a call",
         {{{0, DmaTag::Call(0, g_list + 20), 'w'},
           {20, DmaTag::Return(), 'a'},
           {1, DmaTag::End(), 'c'}}},
         {20, DmaTag::Next(0, g_list + 30), 'n'},
         "wnrc.",
         0},
    };
    for (const auto& [change, chain, rewrite, events, errors] : cases) {
        ResetGraphicsPath();
        g_events.clear();
        std::ranges::fill(g_list, Qword{});
        std::ranges::for_each(chain, PlaceTag);
        PlaceTag({30, DmaTag::Return(), 'r'});
        g_rewrite = rewrite;
        StartDmaChain(DmaChannel::Vif1, g_list);
        EXPECT_EQ(g_events, events) << change;
        EXPECT_EQ(GetVifStatus().errors, errors) << change;
    }
}

uint32_t g_loopsLeft = 0;

TEST_F(Transfer, AChainThatLoopsRunsUntilAHandlerEndsIt)
{
    // Far more turns than a frame's list has packets.
    constexpr uint32_t kLoops = 100'000;
    g_loopsLeft = kLoops;
    SetInterruptHandler(GraphicsInterrupt::Vif1, [] {
        if (--g_loopsLeft == 0) {
            PacketWriter(g_list).Tag(DmaTag::End(), VifCode::Mark('e'));
        }
    });
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, Note<'.'>);
    PacketWriter(g_list).Tag(DmaTag::Next(0, g_list), VifCode::Nop().WithInterrupt());
    StartDmaChain(DmaChannel::Vif1, g_list);
    EXPECT_EQ(g_loopsLeft, 0u);
    EXPECT_EQ(g_events, ".");
    EXPECT_EQ(GetVifStatus().mark, 'e');
    EXPECT_EQ(GetVifStatus().errors, 0u);
}

TEST_F(Transfer, RandomRegisterWritesStayInsideGsMemory)
{
    std::mt19937_64 random;
    std::vector<Qword> packets;
    for (int i = 0; i < 1500; ++i) {
        packets.push_back(GifTag::Addressed(8).ToQword());
        for (int write = 0; write < 8; ++write) {
            const uint64_t address = random() % (write < 4 ? 0x54 : 6);
            const bool startsTransfer = gs::Register(address) == gs::Register::TransferStart;
            // Sparse bits make scissors and offsets that leave something to draw.
            const uint64_t bits = random() & (i % 2 ? random() : ~uint64_t{});
            packets.push_back(Qword::FromHalves(startsTransfer ? 0 : bits, address));
        }
        packets.insert(packets.end(),
                       {GifTag::Image(1).ToQword(), Qword::FromHalves(random(), random())});
    }
    SetDisplayBuffer({0, 64, 32});
    SendToGif(packets);
    EXPECT_GT(GetRasterisedPrimitiveCount(), 20u);

    GsScript().SetTarget({.bufferWidth = 1}, 1, 1).Set(gs::Test{}).Fill(0, 0, 1, 1, 5).Send();
    EXPECT_EQ(support::ReadGsBuffer({.bufferWidth = 1}, 1, 1)[0], 5u);
}

/// Frame lists as the engine sends them: a copy of the back buffer to the display, then a scene.
class Replay : public Transfer {
protected:
    static constexpr gs::Frame kBack{.page = 4, .bufferWidth = 1};

    Replay()
    {
        SetDisplayBuffer({0, 64, 16});
        AddCopy(script);
        script.SetTarget(kBack, 64, 32);
        script.Set(gs::Alpha{gs::BlendColour::Source, gs::BlendColour::Zero, gs::BlendFactor::Fixed,
                             gs::BlendColour::Destination, 128});
    }

    static void AddCopy(GsScript& list)
    {
        list.SetTarget({.bufferWidth = 1}, 64, 16);
        list.Set(gs::Tex0{kBack.page * gs::kBlocksPerPage, 1, {}, 6, 5},
                 gs::Tex1{.magnifyLinear = true, .minify = gs::MinFilter::Linear});
        list.Draw({.type = gs::PrimType::Sprite, .textured = true, .usesUv = true},
                  {{.s = 0.5f, .t = 1}, {.x = 64, .y = 16, .s = 64.5f, .t = 33}});
    }

    /// A list that draws a texture of colour 3 into the back buffer and copies it to the display.
    /// The texture, which the list does not draw, makes it build on older pixels, so that each
    /// replay draws it in full, under the scissor that an interrupt's chain sets.
    static GsScript ListThatBuildsOnOlderPixels()
    {
        constexpr uint32_t kTexture = 8 * gs::kBlocksPerPage;
        GsScript()
            .Upload({kTexture, 1}, 64, 32, std::vector<uint32_t>(64 * 32, 3))
            .SetTarget(kBack, 64, 32)
            .Send();
        GsScript list;
        list.Set(kBack, gs::Tex0{kTexture, 1, {}, 6, 5, false, gs::TextureFunction::Decal},
                 gs::Tex1{});
        list.Draw({.type = gs::PrimType::Sprite, .textured = true, .usesUv = true},
                  {{.s = 0.5f, .t = 0.5f}, {.x = 64, .y = 32, .s = 64.5f, .t = 32.5f}});
        AddCopy(list);
        return list;
    }

    void Show(VifCode first = VifCode::Nop()) { Show(script, first); }
    /// Sends `sent` at every vertical blank, after `first`, with an interrupt at its end.
    static void ShowAndInterrupt(const GsScript& sent, VifCode first = VifCode::Nop())
    {
        const std::span<const Qword> packets = sent.GetPackets();
        const auto count = static_cast<uint32_t>(packets.size());
        PacketWriter writer(g_list);
        writer.Tag(DmaTag::Continue(count), first, VifCode::Direct(count));
        writer.WriteBytes(packets.data(), packets.size_bytes());
        writer.Tag(DmaTag::End(), VifCode::Nop(), VifCode::Nop().WithInterrupt());
        SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                            [] { StartDmaChain(DmaChannel::Vif1, g_list); });
    }
    /// Sends `sent` at every vertical blank, after `first`.
    static void Show(const GsScript& sent, VifCode first = VifCode::Nop())
    {
        const std::span<const Qword> packets = sent.GetPackets();
        const auto count = static_cast<uint32_t>(packets.size());
        PacketWriter writer(g_list);
        writer.Tag(DmaTag::End(count), first, VifCode::Direct(count));
        writer.WriteBytes(packets.data(), packets.size_bytes());
        SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                            [] { StartDmaChain(DmaChannel::Vif1, g_list); });
    }

    /// Sends `sent` at every vertical blank as a list of its own, which lies elsewhere than the
    /// list sent before, as the engine's frames take turns with their lists.
    static void ShowAnew(const GsScript& sent)
    {
        constexpr uint32_t kListPlaces = 2;
        static uint32_t place = 0;
        place = (place + 1) % kListPlaces;
        g_shown = g_list + place * std::size(g_list) / kListPlaces;
        const std::span<const Qword> packets = sent.GetPackets();
        const auto count = static_cast<uint32_t>(packets.size());
        ASSERT_LT(count, std::size(g_list) / kListPlaces);
        PacketWriter writer(g_shown);
        writer.Tag(DmaTag::End(count), VifCode::Nop(), VifCode::Direct(count));
        writer.WriteBytes(packets.data(), packets.size_bytes());
        SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                            [] { StartDmaChain(DmaChannel::Vif1, g_shown); });
    }

    /// The primitives drawn at the next vertical blank.
    uint64_t RunBlank()
    {
        const uint64_t before = GetRasterisedPrimitiveCount();
        WaitForVerticalBlank();
        return GetRasterisedPrimitiveCount() - before;
    }

    static uint32_t Shown(uint32_t y)
    {
        return GetDisplayedPicture().pixels[y * 64] & gs::Frame::kRgbBits;
    }

    GsScript script;
};

TEST_F(Replay, TheScreenShowsEveryLineOfTheBackBuffer)
{
    script.Draw({.type = gs::PrimType::TriangleStrip, .gouraud = true},
                {{0, 0, 0}, {64, 0, 0}, {0, 32, 192}, {64, 32, 192}});
    Show();
    SetPictureListener(
        [](const Picture& picture) { g_events += std::to_string(picture.pixels[64] & 0xff); });
    for (int blank = 0; blank < 6; ++blank) {
        RunBlank();
    }
    SetPictureListener(nullptr);

    // The scene reaches the screen with the first replay, whose draws the next makes again.
    EXPECT_EQ(g_events, "06");
    ASSERT_EQ(GetDisplayedPicture().height, 32u);
    for (uint32_t y = 0; y < 32; ++y) {
        EXPECT_EQ(Shown(y), y * 6);
    }
}

TEST_F(Replay, DrawsOnlyWhatCanStillChange)
{
    script.Fill(0, 0, 64, 32, 10).Fill(0, 0, 64, 32, 1, 0, true);
    Show();
    // The copy to the display reads only the back buffer: one replay of it is enough.
    for (const uint64_t drawn : {3, 1, 0, 0, 0}) {
        EXPECT_EQ(RunBlank(), drawn);
    }
    EXPECT_EQ(Shown(0), 11u);

    // The next list's copy to the display is the one that the replays made.
    script.Fill(0, 0, 64, 32, 20);
    Show();
    EXPECT_EQ(RunBlank(), 3u);
    RunBlank();
    EXPECT_EQ(Shown(0), 20u);
}

/// While nothing is drawn but the copy to the display, as in the frames that the engine ends
/// without a scene, each with a list of its own.
TEST_F(Replay, CopiesABackBufferThatNothingChangesOnce)
{
    GsScript().SetTarget(kBack, 64, 32).Fill(0, 0, 64, 32, 7).Send();
    GsScript copy;
    AddCopy(copy);
    for (const uint64_t drawn : {1, 0, 0}) {
        ShowAnew(copy);
        EXPECT_EQ(RunBlank(), drawn);
    }
    // Nor do the replays of the last list draw it.
    for (int blank = 0; blank < 3; ++blank) {
        EXPECT_EQ(RunBlank(), 0u);
    }
    EXPECT_EQ(Shown(0), 7u);

    // An upload into the back buffer, between two lists or within one, has it copied again.
    const std::vector<uint32_t> nines(64 * 32, 9);
    GsScript().Upload({kBack.page * gs::kBlocksPerPage, 1}, 64, 32, nines).Send();
    ShowAnew(copy);
    EXPECT_EQ(RunBlank(), 1u);
    EXPECT_EQ(Shown(0), 9u);
    GsScript copyThenUpload = copy;
    copyThenUpload.Upload({kBack.page * gs::kBlocksPerPage, 1}, 64, 4,
                          std::vector<uint32_t>(64 * 4, 5));
    ShowAnew(copyThenUpload);
    EXPECT_EQ(RunBlank(), 0u);
    EXPECT_EQ(Shown(0), 9u);
    ShowAnew(copy);
    EXPECT_EQ(RunBlank(), 1u);
    EXPECT_EQ(Shown(0), 5u);

    // As does one into the display.
    GsScript().Upload({0, 1}, 64, 4, std::vector<uint32_t>(64 * 4, 4)).Send();
    EXPECT_EQ(Shown(0), 4u);
    ShowAnew(copy);
    EXPECT_EQ(RunBlank(), 1u);
    EXPECT_EQ(Shown(0), 5u);
}

/// Where in `g_list` the scene lies that a handler links into the list at its start, and unlinks
/// at its end: the list holds the same whenever it starts.
uint32_t g_linkedScene = 0;

void LinkTheScene()
{
    PacketWriter(g_list + 1).Tag(DmaTag::Next(0, g_list + g_linkedScene));
}

void UnlinkTheScene()
{
    PacketWriter(g_list + 1).Tag(DmaTag::End());
}

TEST_F(Replay, DrawsWhatAHandlerLinksIntoTheList)
{
    const struct {
        uint32_t at, colour;
    } scenes[] = {{100, 3}, {300, 5}};
    for (const auto& [at, colour] : scenes) {
        GsScript scene = script;
        scene.Fill(0, 0, 64, 32, colour);
        const std::span<const Qword> packets = scene.GetPackets();
        const auto count = static_cast<uint32_t>(packets.size());
        PacketWriter writer(g_list + at);
        writer.Tag(DmaTag::End(count), VifCode::Nop(), VifCode::Direct(count));
        writer.WriteBytes(packets.data(), packets.size_bytes());
    }
    PacketWriter(g_list).Tag(DmaTag::Continue(0), VifCode::Nop(), VifCode::Nop().WithInterrupt());
    UnlinkTheScene();
    SetInterruptHandler(GraphicsInterrupt::Vif1, LinkTheScene);
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, UnlinkTheScene);
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                        [] { StartDmaChain(DmaChannel::Vif1, g_list); });
    // However many replays came before, each draws the scene that its handler linked.
    for (const auto& [at, colour] : scenes) {
        g_linkedScene = at;
        for (int blank = 0; blank < 4; ++blank) {
            RunBlank();
        }
        EXPECT_EQ(Shown(0), colour) << at;
    }
}

/// A list of three packets: its first fill follows the tag, its second lies elsewhere; each
/// byte of both counts, however many replays settled the list before it changed.
TEST_F(Replay, DrawsAgainWhenAnyPacketOfAListChanges)
{
    const auto show = [this](uint32_t below, uint32_t above) {
        GsScript list = script;
        list.Fill(0, 0, 64, 32, below);
        const std::span<const Qword> first = list.GetPackets();
        GsScript cover;
        cover.Fill(0, 0, 64, 8, above);
        const std::span<const Qword> second = cover.GetPackets();
        std::copy(second.begin(), second.end(), g_other);

        PacketWriter writer(g_list);
        const auto firstCount = static_cast<uint32_t>(first.size());
        const auto secondCount = static_cast<uint32_t>(second.size());
        writer.Tag(DmaTag::Continue(firstCount), VifCode::Nop(), VifCode::Direct(firstCount));
        writer.WriteBytes(first.data(), first.size_bytes());
        writer.Tag(DmaTag::Ref(secondCount, g_other), VifCode::Nop(), VifCode::Direct(secondCount));
        writer.Tag(DmaTag::End(), VifCode::Nop(), VifCode::Nop());
        SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                            [] { StartDmaChain(DmaChannel::Vif1, g_list); });
        for (int blank = 0; blank < 6; ++blank) {
            RunBlank();
        }
        return std::pair(Shown(0), Shown(16));
    };
    EXPECT_EQ(show(10, 20), std::pair(20u, 10u));
    EXPECT_EQ(show(10, 30), std::pair(30u, 10u));
    EXPECT_EQ(show(40, 30), std::pair(30u, 40u));
    EXPECT_EQ(show(40, 30), std::pair(30u, 40u));
}

/// A list that ends at a damaged tag draws what that tag sends once it is mended, however many
/// replays settled the list before: the tag is as much the list's as those that it follows.
TEST_F(Replay, DrawsWhatATagThatEndedTheListAtDamageSendsOnceMended)
{
    GsScript cover;
    cover.Fill(0, 0, 64, 32, 5);
    const std::span<const Qword> covering = cover.GetPackets();
    std::copy(covering.begin(), covering.end(), g_other);
    const auto coverCount = static_cast<uint32_t>(covering.size());
    const DmaTag mended = DmaTag::RefEnd(coverCount, g_other);
    const struct {
        const char* damage;
        DmaTag damaged;
    } cases[] = {
        {"unknown tag", {.count = mended.count, .id = DmaTagId(0x40), .address = mended.address}},
        {"wild reference", {.count = mended.count, .id = DmaTagId::RefEnd, .address = 0xffff'fff0}},
    };
    script.Fill(0, 0, 64, 32, 10);
    const std::span<const Qword> scene = script.GetPackets();
    const auto sceneCount = static_cast<uint32_t>(scene.size());
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                        [] { StartDmaChain(DmaChannel::Vif1, g_list); });
    for (const auto& [damage, damaged] : cases) {
        PacketWriter writer(g_list);
        writer.Tag(DmaTag::Continue(sceneCount), VifCode::Nop(), VifCode::Direct(sceneCount));
        writer.WriteBytes(scene.data(), scene.size_bytes());
        Qword* const last = g_list + 1 + sceneCount;
        PacketWriter(last).Tag(damaged, VifCode::Nop(), VifCode::Direct(coverCount));
        for (int blank = 0; blank < 6; ++blank) {
            RunBlank();
        }
        EXPECT_EQ(Shown(0), 10u) << damage;

        PacketWriter(last).Tag(mended, VifCode::Nop(), VifCode::Direct(coverCount));
        RunBlank();
        RunBlank();
        EXPECT_EQ(Shown(0), 5u) << damage;
    }
}

VifCode g_laterCode;  ///< What the handler writes into the list's second packet; NOP for nothing.
uint32_t* g_mark = nullptr;  ///< Where the list's second packet sets the mark.

/// The list's second packet, which sets the mark, in each place where codes lie.
enum class MarkPlace { InTag, AfterUnpackedData, AfterMoreCodesThanAreNoted };
MarkPlace g_markPlace = MarkPlace::InTag;

/// An interrupt, and then a packet that sets the mark.
void PlaceListThatMarks()
{
    PacketWriter writer(g_list);
    writer.Tag(DmaTag::Continue(0), VifCode::Nop(), VifCode::Nop().WithInterrupt());
    switch (g_markPlace) {
    case MarkPlace::InTag:
        g_mark = &g_list[1].word[2];
        writer.Tag(DmaTag::End(), VifCode::Mark('a'), VifCode::Nop());
        break;
    case MarkPlace::AfterUnpackedData:
        g_mark = &g_list[3].word[0];
        writer.Tag(DmaTag::End(2), VifCode::Nop(), VifCode::Unpack(UnpackFormat::V4x32, 1, 0));
        writer.Write(Qword{}, VifCode::Mark('a'), VifCode::Nop(), VifCode::Nop(), VifCode::Nop());
        break;
    case MarkPlace::AfterMoreCodesThanAreNoted: {
        constexpr uint32_t kQwords = Vif1::kMaxNotedCodes / 4 + 2;
        static_assert(kQwords <= std::size(g_other));
        std::fill_n(g_other, kQwords, Qword{});
        g_mark = &g_other[kQwords - 1].word[0];
        *g_mark = std::bit_cast<uint32_t>(VifCode::Mark('a'));
        writer.Tag(DmaTag::Ref(kQwords, g_other), VifCode::Nop(), VifCode::Nop());
        writer.Tag(DmaTag::End(), VifCode::Nop(), VifCode::Nop());
        break;
    }
    }
}

/// A handler may write into a packet that the list has not reached, even in a replay whose codes
/// there were known, and it runs what the handler wrote: a list that starts the same is still
/// sent as memory holds it.
TEST_F(Replay, RunsTheCodesThatAHandlerWritesIntoAPacketThatFollows)
{
    SetInterruptHandler(GraphicsInterrupt::Vif1, [] {
        g_events += '!';
        if (g_laterCode.command != 0) {
            *g_mark = std::bit_cast<uint32_t>(g_laterCode);
        }
    });
    // Put back for the next replay, which then starts as this one did.
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, [] {
        g_events += char(GetVifStatus().mark);
        PlaceListThatMarks();
    });
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                        [] { StartDmaChain(DmaChannel::Vif1, g_list); });
    const struct {
        VifCode written;
        const char* events;
    } blanks[] = {
        {VifCode::Nop(), "!a"}, {VifCode::Nop(), "!a"},
        {VifCode::Nop(), "!a"}, {VifCode::Mark('b'), "!b"},
        {VifCode::Nop(), "!a"}, {VifCode::Mark('c').WithInterrupt(), "!!c"},
        {VifCode::Nop(), "!a"},
    };
    for (const MarkPlace place :
         {MarkPlace::InTag, MarkPlace::AfterUnpackedData, MarkPlace::AfterMoreCodesThanAreNoted}) {
        g_markPlace = place;
        PlaceListThatMarks();
        for (const auto& [written, events] : blanks) {
            g_laterCode = written;
            g_events.clear();
            RunBlank();
            EXPECT_EQ(g_events, events) << int(place) << ", " << char(written.immediate);
            EXPECT_EQ(GetVifStatus().code, std::bit_cast<uint32_t>(VifCode::Nop()));
        }
    }
}

/// What a packet did while a handler had rewritten its codes is not taken for what its own codes
/// do, once the list is as it was walked again and no handler runs before the packet.
TEST_F(Replay, RunsTheCodesOfAPacketThatLastRanRewritten)
{
    g_markPlace = MarkPlace::AfterUnpackedData;
    PlaceListThatMarks();
    SetInterruptHandler(GraphicsInterrupt::Vif1,
                        [] { *g_mark = std::bit_cast<uint32_t>(VifCode::Mark('b')); });
    SetInterruptHandler(GraphicsInterrupt::Vif1DmaDone, [] {
        g_events += char(GetVifStatus().mark);
        PlaceListThatMarks();
    });
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                        [] { StartDmaChain(DmaChannel::Vif1, g_list); });
    RunBlank();
    SetInterruptHandler(GraphicsInterrupt::Vif1, nullptr);
    RunBlank();
    RunBlank();
    EXPECT_EQ(g_events, "baa");
}

/// However often a list has been replayed, VIF1's registers are as running it that often leaves
/// them, for the next list to start from: its codes in one packet, or in one packet each.
TEST_F(Replay, LeavesTheRegistersAsRunningTheListWould)
{
    constexpr uint32_t kBase = 10;
    constexpr uint32_t kOffset = 100;
    const struct {
        const char* list;
        std::array<VifCode, 2> codes;
        uint32_t top;  ///< Of the next program, after an even number of runs.
        uint32_t topAfterOdd;
    } cases[] = {
        {"a program", {VifCode::CallProgram(0), VifCode::Nop()}, kBase, kBase + kOffset},
        {"an offset, then a program",
         {VifCode::Offset(50), VifCode::CallProgram(0)},
         kBase + 50,
         kBase + 50},
        {"a program, then an offset", {VifCode::CallProgram(0), VifCode::Offset(50)}, kBase, kBase},
        {"a base", {VifCode::Base(20), VifCode::SetCycle(4, 2)}, 20, 20},
    };
    for (const auto& [list, codes, top, topAfterOdd] : cases) {
        for (const bool split : {false, true}) {
            for (uint32_t runs = 1; runs <= 4; ++runs) {
                ResetGraphicsPath();
                LoadRecorder();
                RunCodes(VifCode::Base(kBase), VifCode::Offset(kOffset));
                PacketWriter writer(g_list);
                if (split) {
                    writer.Tag(DmaTag::Continue(0), codes[0], VifCode::Nop());
                    writer.Tag(DmaTag::End(), VifCode::Nop(), codes[1]);
                } else {
                    writer.Tag(DmaTag::End(), codes[0], codes[1]);
                }
                SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                                    [] { StartDmaChain(DmaChannel::Vif1, g_list); });
                for (uint32_t run = 0; run < runs; ++run) {
                    RunBlank();
                }
                SetInterruptHandler(GraphicsInterrupt::VerticalBlank, nullptr);

                g_events.clear();
                PacketWriter(g_other).Tag(DmaTag::End(), VifCode::Nop(), VifCode::CallProgram(0));
                StartDmaChain(DmaChannel::Vif1, g_other);
                EXPECT_EQ(g_events, " " + std::to_string(runs % 2 ? topAfterOdd : top))
                    << list << (split ? ", split, " : ", ") << runs;
            }
        }
    }
}

TEST_F(Replay, CopiesWhatIsUploadedBeforeTheCopy)
{
    script.Fill(0, 0, 64, 32, 10);
    Show();
    for (int blank = 0; blank < 3; ++blank) {
        RunBlank();
    }
    ASSERT_EQ(Shown(0), 10u);

    GsScript list;
    // The top rows, which the display's first line is made of.
    list.Upload({kBack.page * gs::kBlocksPerPage, 1}, 64, 4, std::vector<uint32_t>(64 * 4, 20));
    AddCopy(list);
    Show(list);
    RunBlank();
    EXPECT_EQ(Shown(0), 20u);
}

/// Covers the display, after filling it, with a draw that may read what the fill left.
GsScript FillThenCover(void (*setUp)(GsScript&), gs::Prim prim = {.type = gs::PrimType::Sprite})
{
    GsScript list;
    list.SetTarget({.bufferWidth = 1}, 64, 16).Fill(0, 0, 64, 16, 3);
    setUp(list);
    list.Draw(prim, {{.s = 0.5f, .t = 0.5f},
                     {.x = 64, .y = 16, .colour = 7, .s = 64.5f, .t = 16.5f, .z = 5}});
    return list;
}

TEST_F(Replay, DrawsAgainWhatMayReadWhatTheListDrew)
{
    // Each leaves the display as it was, but only drawing it again can show that.
    const struct {
        const char* reading;
        GsScript list;
    } cases[] = {
        {"blend", FillThenCover(
                      [](GsScript& list) {
                          list.Set(gs::Alpha{gs::BlendColour::Source, gs::BlendColour::Zero,
                                             gs::BlendFactor::Fixed, gs::BlendColour::Zero, 128});
                      },
                      {.type = gs::PrimType::Sprite, .blended = true})},
        {"destination alpha",
         FillThenCover([](GsScript& list) { list.Set(gs::Test{.testsDestinationAlpha = true}); })},
        {"depth test", FillThenCover([](GsScript& list) {
             list.Set(gs::ZBuffer{.page = 8},
                      gs::Test{.testsDepth = true, .depthTest = gs::DepthTest::GreaterOrEqual});
         })},
        {"texture in the display's pages",
         FillThenCover(
             [](GsScript& list) {
                 list.Set(gs::Tex0{0, 1, {}, 6, 4, false, gs::TextureFunction::Decal});
             },
             {.type = gs::PrimType::Sprite, .textured = true, .usesUv = true})},
    };
    for (const auto& [reading, list] : cases) {
        ResetGraphics();
        SetDisplayBuffer({0, 64, 16});
        Show(list);
        for (const uint64_t drawn : {2, 2, 2, 0}) {
            EXPECT_EQ(RunBlank(), drawn) << reading;
        }
    }
}

GsScript g_scissor;
uint32_t g_scissorRight = 0;

/// Sets the scissor's right edge at `g_scissorRight`, from the interrupt of a list whose own
/// packets stay the same.
void SetTheScissor()
{
    g_scissor = GsScript().Set(gs::Scissor{.right = g_scissorRight, .bottom = 15});
    const std::span<const Qword> packets = g_scissor.GetPackets();
    PacketWriter writer(g_other);
    writer.Tag(DmaTag::End(static_cast<uint32_t>(packets.size())));
    writer.WriteBytes(packets.data(), packets.size_bytes());
    StartDmaChain(DmaChannel::Gif, g_other);
}

/// Widens the scissor by one pixel at each vertical blank.
void WidenTheScissor()
{
    SetTheScissor();
    ++g_scissorRight;
}

uint32_t CountShownColumns(uint32_t colour)
{
    const std::span<const uint32_t> row = std::span(GetDisplayedPicture().pixels).first(64);
    return static_cast<uint32_t>(std::ranges::count_if(
        row, [=](uint32_t pixel) { return (pixel & gs::Frame::kRgbBits) == colour; }));
}

TEST_F(Replay, DrawsAgainWhatAnInterruptChanges)
{
    GsScript().SetTarget({.bufferWidth = 1}, 64, 16).Send();
    g_scissorRight = 20;
    SetInterruptHandler(GraphicsInterrupt::Vif1, WidenTheScissor);
    Show(GsScript().Fill(0, 0, 64, 16, 3), VifCode::Nop().WithInterrupt());
    // The fill takes the scissor that the interrupt's chain sets, so that each replay draws more.
    for (const uint32_t shown : {21, 22, 23, 24, 25}) {
        RunBlank();
        EXPECT_EQ(CountShownColumns(3), shown);
    }
}

TEST_F(Replay, DrawsWhatAnInterruptChangesAfterReplaysThatLeftTheDisplayAsItWas)
{
    GsScript().SetTarget({.bufferWidth = 1}, 64, 16).Send();
    g_scissorRight = 20;
    SetInterruptHandler(GraphicsInterrupt::Vif1, SetTheScissor);
    Show(GsScript().Fill(0, 0, 64, 16, 3), VifCode::Nop().WithInterrupt());
    for (int blank = 0; blank < 4; ++blank) {
        RunBlank();
    }
    ASSERT_EQ(CountShownColumns(3), 21u);

    g_scissorRight = 40;
    RunBlank();
    EXPECT_EQ(CountShownColumns(3), 41u);
}

TEST_F(Replay, DrawsWhatAnInterruptChangesAfterReplaysThatLeftMemoryAsItWas)
{
    GsScript list = ListThatBuildsOnOlderPixels();
    g_scissorRight = 20;
    SetInterruptHandler(GraphicsInterrupt::Vif1, SetTheScissor);
    Show(list, VifCode::Nop().WithInterrupt());
    // Two replays in full that leave memory as it was settle the list.
    for (const uint64_t drawn : {2, 2, 2, 0}) {
        ASSERT_EQ(RunBlank(), drawn);
    }
    ASSERT_EQ(CountShownColumns(3), 21u);

    // The replay that meets the new chain has dropped the list's draws: the next one makes them.
    g_scissorRight = 40;
    for (int blank = 0; blank < 2; ++blank) {
        RunBlank();
    }
    EXPECT_EQ(CountShownColumns(3), 41u);
}

bool g_atListEnd = false;

/// Sets the scissor at the list's start, and fills the memory of that chain with another at its
/// end, as a ring of GIF packets would.
void SetTheScissorThenReuseItsChain()
{
    if (std::exchange(g_atListEnd, !g_atListEnd)) {
        const uint32_t right = std::exchange(g_scissorRight, 63);
        SetTheScissor();
        g_scissorRight = right;
    } else {
        SetTheScissor();
    }
}

TEST_F(Replay, DrawsWhatAnInterruptChangesInAChainWhoseMemoryALaterOneTakes)
{
    GsScript list = ListThatBuildsOnOlderPixels();
    g_scissorRight = 20;
    g_atListEnd = false;
    SetInterruptHandler(GraphicsInterrupt::Vif1, SetTheScissorThenReuseItsChain);
    ShowAndInterrupt(list, VifCode::Nop().WithInterrupt());
    for (const uint64_t drawn : {2, 2, 2, 0}) {
        ASSERT_EQ(RunBlank(), drawn);
    }
    ASSERT_EQ(CountShownColumns(3), 21u);

    g_scissorRight = 40;
    for (int blank = 0; blank < 2; ++blank) {
        RunBlank();
    }
    EXPECT_EQ(CountShownColumns(3), 41u);
}

std::vector<uint32_t> g_seen;
bool g_looks = false;

/// Widens the scissor before the list's fill, and looks at the screen after it.
void WidenTheScissorOrLook()
{
    if (std::exchange(g_looks, !g_looks)) {
        g_seen.push_back(CountShownColumns(3));
    } else {
        WidenTheScissor();
    }
}

TEST_F(Replay, ShowsAnInterruptThatLooksWhatTheListHasDrawn)
{
    GsScript().SetTarget({.bufferWidth = 1}, 64, 16).Send();
    g_scissorRight = 20;
    g_looks = false;
    SetInterruptHandler(GraphicsInterrupt::Vif1, WidenTheScissorOrLook);
    ShowAndInterrupt(GsScript().Fill(0, 0, 64, 16, 3), VifCode::Nop().WithInterrupt());

    for (int blank = 0; blank < 4; ++blank) {
        RunBlank();
    }
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{21, 22, 23, 24}));
    std::vector<uint32_t>().swap(g_seen);
}

bool g_movesTheDisplay = false;

/// Shows another buffer and then the first again, which shows it a line at a time.
void MoveTheDisplayAwayAndBack()
{
    if (std::exchange(g_movesTheDisplay, false)) {
        SetDisplayBuffer({1, 64, 16});
        SetDisplayBuffer({0, 64, 16});
    }
}

TEST_F(Replay, DrawsAgainWhatTheDisplayLostAfterItsDraws)
{
    script.Draw({.type = gs::PrimType::TriangleStrip, .gouraud = true},
                {{0, 0, 0}, {64, 0, 0}, {0, 32, 192}, {64, 32, 192}});
    ShowAndInterrupt(script);
    SetInterruptHandler(GraphicsInterrupt::Vif1, MoveTheDisplayAwayAndBack);

    RunBlank();
    RunBlank();
    g_movesTheDisplay = true;
    RunBlank();
    RunBlank();
    for (uint32_t y = 0; y < 32; ++y) {
        EXPECT_EQ(Shown(y), y * 6) << y;
    }
}

/// Sets a register that the list's draw relies on, where a replay, which leaves the vector unit
/// out, does not.
void FailAlphaTests(Vu1& vu)
{
    static const GsScript kicked = GsScript().Set(
        gs::Test{.testsAlpha = true, .alphaTest = gs::AlphaTest::Never, .alphaFail = {}});
    vu.Kick(kicked.GetPackets());
}

TEST_F(Replay, DrawsAgainAListThatLeavesTheSynthesizerOtherwiseThanItFoundIt)
{
    constexpr Microprogram kKicker[] = {FailAlphaTests};
    SetMicroprograms(kKicker);
    RunCodes(VifCode::Nop(), VifCode::LoadProgram(2, 2047), microcode::Marker(0),
             microcode::Branch(0, 2047));

    const GsScript direct =
        GsScript().SetTarget({.bufferWidth = 1}, 64, 16).Fill(0, 0, 64, 16, 3).Set(gs::Test{});
    const std::span<const Qword> packets = direct.GetPackets();
    const auto count = static_cast<uint32_t>(packets.size());
    PacketWriter writer(g_list);
    writer.Tag(DmaTag::Continue(count), VifCode::Nop(), VifCode::Direct(count));
    writer.WriteBytes(packets.data(), packets.size_bytes());
    DmaTag& tag = writer.Tag(DmaTag::End());
    writer.Write(VifCode::Nop(), VifCode::CallProgram(2047));
    writer.CloseTag(tag);
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                        [] { StartDmaChain(DmaChannel::Vif1, g_list); });

    // The first replay starts with alpha tests failing, the second as the next would.
    for (const uint64_t drawn : {1, 1, 1, 0}) {
        EXPECT_EQ(RunBlank(), drawn);
    }
}

TEST_F(Replay, DrawsTheCopyAgainOverAPictureThatAnUploadRemade)
{
    // Twice the copy's height: the upload lands in the display, but not where the copy draws.
    SetDisplayBuffer({0, 64, 64});
    const gs::TransferBuffer belowTheCopy{gs::kBlocksPerPage, 1};
    const auto makeList = [&](bool uploads) {
        GsScript list;
        if (uploads) {
            list.Upload(belowTheCopy, 64, 4, std::vector<uint32_t>(64 * 4, 9));
        }
        AddCopy(list);
        list.SetTarget(kBack, 64, 32);
        list.Draw({.type = gs::PrimType::TriangleStrip, .gouraud = true},
                  {{0, 0, 0}, {64, 0, 0}, {0, 32, 192}, {64, 32, 192}});
        return list;
    };
    const GsScript first = makeList(false);
    Show(first);
    for (int blank = 0; blank < 3; ++blank) {
        RunBlank();
    }
    ASSERT_EQ(Shown(1), 6u);

    // The upload takes the whole picture from memory again, a field's line twice.
    const GsScript second = makeList(true);
    Show(second);
    RunBlank();
    EXPECT_EQ(Shown(1), 6u);
    EXPECT_EQ(Shown(2 * 32), 9u);
}

/// Sends `first`, an interrupt that reads GS memory, and `second`, at every vertical blank.
void ShowWithALookBetween(const GsScript& first, const GsScript& second)
{
    PacketWriter writer(g_list);
    for (const GsScript* sent : {&first, &second}) {
        const std::span<const Qword> packets = sent->GetPackets();
        const auto count = static_cast<uint32_t>(packets.size());
        const bool last = sent == &second;
        writer.Tag(last ? DmaTag::End(count) : DmaTag::Continue(count),
                   last ? VifCode::Nop().WithInterrupt() : VifCode::Nop(), VifCode::Direct(count));
        writer.WriteBytes(packets.data(), packets.size_bytes());
    }
    SetInterruptHandler(GraphicsInterrupt::Vif1,
                        [] { support::ReadGsBuffer({.bufferWidth = 1}, 1, 1); });
    SetInterruptHandler(GraphicsInterrupt::VerticalBlank,
                        [] { StartDmaChain(DmaChannel::Vif1, g_list); });
}

/// Adds to the display buffer's lines from `top` to `bottom`.
GsScript BlendInto(uint32_t top, uint32_t bottom)
{
    GsScript list;
    list.SetTarget({.bufferWidth = 1}, 64, bottom);
    list.Set(gs::Alpha{gs::BlendColour::Source, gs::BlendColour::Zero, gs::BlendFactor::Fixed,
                       gs::BlendColour::Destination, 128});
    return list.Fill(0, float(top), 64, float(bottom), 1, 0, true);
}

TEST_F(Replay, GoesOnBlendingBelowTheLinesThatTheDisplayShows)
{
    // The display shows the buffer's first 16 lines: only memory tells one replay from the next.
    const struct {
        const char* list;
        uint32_t line;
        void (*show)();
    } cases[] = {
        {"blend alone", 16, [] { Show(BlendInto(16, 32)); }},
        {"after a draw that an interrupt looks at", 32,
         [] {
             GsScript fill;
             fill.SetTarget({.bufferWidth = 1}, 64, 16).Fill(0, 0, 64, 16, 3);
             ShowWithALookBetween(fill, BlendInto(32, 64));
         }},
    };
    for (const auto& [list, line, show] : cases) {
        ResetGraphics();
        SetDisplayBuffer({0, 64, 16});
        show();
        for (uint32_t blanks = 1; blanks <= 5; ++blanks) {
            RunBlank();
            EXPECT_EQ(support::ReadGsBuffer({.bufferWidth = 1}, 64, line + 1)[line * 64], blanks)
                << list;
        }
    }
}

TEST_F(Replay, GoesOnWhileAListBuildsOnItsOwnResult)
{
    script.Fill(0, 0, 64, 32, 100, 0, true);
    Show();
    for (const uint32_t shown : {0, 100, 200, 255, 255}) {
        EXPECT_EQ(RunBlank(), 2u);
        EXPECT_EQ(Shown(0), shown);
    }
    EXPECT_EQ(RunBlank(), 0u);
}

}  // namespace
}  // namespace host
