/*
 * Checks the readers of group records against bytes written field by field, for each version a
 * record can have. A test builds the layout of one version, passes it to ReadWhole and compares
 * the fields, including the defaults of those that the version lacks. ReadWhole also proves that
 * the reader stops exactly at the end of the record.
 */
#include "world/cells/loading/GroupRecords.h"

#include "tests/support/core/MathMatchers.h"
#include "tests/support/files/MemoryInput.h"

namespace qelScene {
namespace {

using namespace support;

// Written straight after the record. If the reader takes too few or too many bytes, the next word
// read is not this one.
constexpr uint32_t kEndMark = 0xE0D;

/// Reads the record, which must take exactly what was written.
template <class Record>
Record ReadWhole(ChunkWriter out)
{
    MemoryInput input(out.U32(kEndMark));
    Record record;
    EXPECT_TRUE(record.Read(input));
    EXPECT_EQ(input.ReadU32(), kEndMark);
    return record;
}

TEST(GroupRecords, ReadsEveryVersionOfAnInstanceAndIgnoresItsScale)
{
    for (uint32_t version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        ChunkWriter out;
        out.U32(version);
        // Version 1 refers to its name by what AddSymbol returns and has no model name; later
        // versions write both names in place.
        version == 1 ? out.U32(out.AddSymbol("rock")) : out.Name("rock").Name("granite");
        out.S32(5).Floats({1, 2, 3});
        if (version == 4) {
            out.Floats({2, 3, 4});
        }
        // The bool serves as a count: one zero from version 3 on, none before.
        out.Floats({0, 0, kHalfPi}).Zeros(version >= 3);

        const auto record = ReadWhole<EditTerrain>(out);
        EXPECT_EQ(record.name, "rock"_sym);
        EXPECT_EQ(record.modelName, version == 1 ? kEmptySymbol : "granite"_sym);
        EXPECT_EQ(record.modelIndex, 5);
        // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the place adds (1, 2, 3),
        // giving (1, 3, 3). Had the scale of version 4 been applied, y would be 4.
        EXPECT_TRUE(Near(MatrixTransformPoint(record.place.ToMatrix(), kAxisX), {1, 3, 3}));
    }
}

TEST(GroupRecords, ReadsEveryVersionOfAMarker)
{
    // In versions 3 to 5 the tail is not the flags themselves: a first word of 9 gives 1, and in
    // version 5 a second word of 7 gives 2. Versions 6 and 7 store the flags as they are, so 13
    // stays 13.
    const struct {
        uint32_t version;
        std::vector<uint32_t> tail;
        uint32_t flags;
    } cases[] = {{1, {}, 0},     {2, {}, 0},    {3, {9}, 1}, {4, {9, 7, 7}, 1},
                 {5, {0, 7}, 2}, {6, {13}, 13}, {7, {4}, 4}};
    for (const auto& [version, tail, flags] : cases) {
        SCOPED_TRACE(version);
        ChunkWriter out;
        out.U32(version).S32(3);
        if (version >= 2) {
            out.S32(4);
        }
        if (version >= 6) {
            out.S32(5);
        }
        out.U32(out.AddSymbol("Door_A")).U32(out.AddSymbol("Swing"));
        if (version == 7) {
            out.Text("Gear");
        }
        out.Floats({1, 2, 3, 4, 5, 6}).Raw(tail.data(), tail.size() * sizeof(uint32_t));

        const auto record = ReadWhole<EditMarker>(out);
        EXPECT_EQ(record.modelIndex, 3);
        EXPECT_EQ(record.animIndex, version >= 2 ? 4 : -1);
        EXPECT_EQ(record.value, version >= 6 ? 5 : 0);
        // Only the first name is turned to lower case; the second keeps its capital.
        EXPECT_EQ(record.name, "door_a");
        EXPECT_EQ(record.secondName, "Swing");
        EXPECT_EQ(record.thirdName, version == 7 ? "Gear" : "");
        EXPECT_TRUE(Near(record.place.angles, {4, 5, 6}));
        EXPECT_EQ(record.flags, flags);
    }
}

TEST(GroupRecords, ReadsEveryVersionOfALight)
{
    using Type = EditLight::Type;
    // A spot light has five fields of its own, three angles and two for the cone, and a directed
    // light just the angles. The others have none, so their angles and cone must stay zero.
    const struct {
        uint32_t version;
        Type type;
        std::vector<float> typeFields;
    } cases[] = {{0, Type::Omni},
                 {1, Type::Omni},
                 {2, Type::Spot, {4, 5, 6, 30, 45}},
                 {2, Type{5}},
                 {3, Type::Directed, {4, 5, 6}},
                 {4, Type::Omni}};
    for (const auto& [version, type, typeFields] : cases) {
        SCOPED_TRACE(version);
        ChunkWriter out;
        out.U32(version);
        if (version >= 3) {
            out.Text("lamp");
        }
        out.Floats({1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, 2, 10, 20});
        if (version >= 1) {
            out.Floats({6, 7});
        }
        // Below version 2 the last byte is 2, yet the light must read as Omni: that byte is no
        // type there.
        out.U8(1).U8(1).U8(1).U8(version >= 2 ? static_cast<uint8_t>(type) : 2);
        if (version >= 2) {
            out.Floats(typeFields).Zeros(3).U32(2).U32(8).U32(9).Zeros(version == 4 ? 4 : 0);
        }

        const auto light = ReadWhole<EditLight>(out);
        EXPECT_EQ(light.type, type);
        EXPECT_EQ(light.colour, Vec4({0.1f, 0.2f, 0.3f, 0.4f}));
        EXPECT_EQ(light.outerRange, 20);
        // The flag bytes are 1 in all versions, but version 0 has no inner range fields, so the
        // range must stay off.
        EXPECT_EQ(light.innerRangeOn, version >= 1);
        EXPECT_EQ(light.innerFadeEnd, version >= 1 ? 7 : 0);
        EXPECT_EQ(light.angles.z, typeFields.empty() ? 0 : 6);
        EXPECT_EQ(light.coneOuter, type == Type::Spot ? 45 : 0);
    }
}

TEST(GroupRecords, APortalOfTheFirstVersionPassesEveryMask)
{
    ChunkWriter out;
    out.U32(1).Name("gate").Name("vault").U32(1).Floats({1, 2, 3, 0, 0, 1});
    const auto portal = ReadWhole<EditPortal2>(out);
    EXPECT_EQ(portal.destination, "vault"_sym);
    EXPECT_EQ(portal.facing, kAxisZ);
    // Version 1 has no mask. The default has all bits set, so that a test against any nonzero mask
    // succeeds.
    EXPECT_EQ(portal.mask, 0xFFFF'FFFF);
}

}  // namespace
}  // namespace qelScene
