/*
 * Decodes the records of a cell group's chunks, each in several stored layouts, into one structure
 * per kind. A reader settles the version first and gives up before it touches a field if the
 * number is out of range. After that it must consume exactly the bytes of that version, including
 * those it has no use for, since the next record begins where this one ends. Fields that an old
 * layout lacks mostly keep what the structure held before, so callers should pass a fresh one.
 */
#include "world/cells/loading/GroupRecords.h"

#include "core/text/SymbolTable.h"
#include "files/resource/ResourceInput.h"

namespace qelScene {
namespace {

// A stored vector is three floats, or 12 bytes. This is the size for skips and counts, not that of
// a Vec4 in memory.
constexpr uint32_t kVectorSize = 3 * sizeof(float);

/// Reads the version unless it is given, and returns whether it is one of those known.
bool TakeVersion(ResourceInput& input, int32_t& version, int32_t oldest, int32_t newest)
{
    if (version == kVersionInStream) {
        version = input.ReadS32();
    }
    return version >= oldest && version <= newest;
}

/// A symbol as the oldest records store it, in a whole word.
Symbol ReadSymbolWord(ResourceInput& input)
{
    return input.ToSymbol(input.ReadS32());
}

String ReadLowerCaseName(ResourceInput& input)
{
    String name(ReadSymbolWord(input));
    name.ToLower();
    return name;
}

void SkipWords(ResourceInput& input, uint32_t count)
{
    // Aligning comes first, so that after single bytes the words are counted from a word boundary.
    input.Align(sizeof(uint32_t));
    input.Skip(count * sizeof(uint32_t));
}

void ReadPoints(Array<Vec4>& points, uint32_t count, ResourceInput& input)
{
    // Points start as kOrigin, so a component that ReadVector3 does not set still has a defined
    // value.
    points.Resize(count, kOrigin);
    for (Vec4& point : points) {
        input.ReadVector3(point);
    }
}

/// Before version 6, each flag that there was had a word of its own.
uint32_t ReadMarkerFlags(ResourceInput& input, int32_t version)
{
    if (version >= 6) {
        return input.ReadU32();
    }
    // Versions 1 and 2 stop at the comparison and read no word, which gives 0. Version 3 has one
    // word, for bit 0. Version 4 has two more, which are dropped, and version 5 has one more, for
    // bit 1: the words 7 and 2 give 1 | 2 = 3.
    uint32_t flags = version >= 3 && input.ReadU32() != 0;
    if (version == 4) {
        SkipWords(input, 2);
    } else if (version == 5) {
        flags |= (input.ReadU32() != 0) << 1;
    }
    return flags;
}

void ReadLightType(EditLight& light, ResourceInput& input)
{
    constexpr uint32_t kUnusedFlagCount = 3;

    light.type = static_cast<EditLight::Type>(input.ReadU8());
    // An omni light stores neither angles nor cone, a directed one only the angles, and a spot
    // both.
    if (light.type == EditLight::Type::Spot || light.type == EditLight::Type::Directed) {
        input.ReadVector3(light.angles);
    }
    if (light.type == EditLight::Type::Spot) {
        light.coneInner = input.ReadFloat();
        light.coneOuter = input.ReadFloat();
    }
    input.Skip(kUnusedFlagCount);
    // The count is read first, as the argument. Only then does SkipWords align and step over that
    // many words.
    SkipWords(input, input.ReadCount(sizeof(uint32_t)));
}

}  // namespace

void EditPlace::Read(ResourceInput& input)
{
    input.ReadVector3(position);
    input.ReadVector3(angles);
}

Mat44 EditPlace::ToMatrix() const
{
    Mat44 matrix = EulerToMatrix(angles);
    // EulerToMatrix makes a whole matrix, so the position can only be put in afterwards.
    matrix.SetTranslation(position);
    return matrix;
}

bool EditTerrain::Read(ResourceInput& input, int32_t version)
{
    if (!TakeVersion(input, version, 1, 4)) {
        return false;
    }
    name = version >= 2 ? input.ReadSymbol() : ReadSymbolWord(input);
    // Version 1 has no model name. The empty symbol is assigned all the same, so that a name from
    // an earlier read cannot take the place of the index.
    modelName = version >= 2 ? input.ReadSymbol() : kEmptySymbol;
    modelIndex = input.ReadS32();
    // The position is already past the index: read at 100, it leaves the input at 104, and 104 - 4
    // is 100 again.
    modelIndexAt = input.GetPosition() - sizeof(modelIndex);
    input.ReadVector3(place.position);
    if (version >= 4) {
        input.Skip(kVectorSize);  // The scale.
    }
    input.ReadVector3(place.angles);
    if (version >= 3) {
        input.Skip(1);
    }
    return true;
}

bool EditMarker::Read(ResourceInput& input, int32_t version)
{
    if (!TakeVersion(input, version, 1, 7)) {
        return false;
    }
    modelIndex = input.ReadS32();
    if (version >= 2) {
        animIndex = input.ReadS32();
    }
    if (version >= 6) {
        value = input.ReadS32();
    }
    // The first two names are whole words in every version, unlike those of EditTerrain, and only
    // the first is put in lower case.
    name = ReadLowerCaseName(input);
    secondName = String(ReadSymbolWord(input));
    if (version >= 7) {
        thirdName = input.ReadString();
    }
    place.Read(input);
    flags = ReadMarkerFlags(input, version);
    return true;
}

bool OriginMarker::Read(ResourceInput& input, int32_t version)
{
    if (!TakeVersion(input, version, 1, 1)) {
        return false;
    }
    name = ReadLowerCaseName(input);
    place.Read(input);
    input.ReadVector3(extent);
    return true;
}

bool ReadCellCamera(EditCamera& record, ResourceInput& input, int32_t version)
{
    if (!TakeVersion(input, version, 0, 0)) {
        return false;
    }
    record.id = input.ReadU32();
    record.place.Read(input);
    record.fov = input.ReadFloat();
    record.near = input.ReadFloat();
    record.far = input.ReadFloat();
    return true;
}

bool ReadCellSpline(EditSpline& record, ResourceInput& input, int32_t version)
{
    if (!TakeVersion(input, version, 2, 2)) {
        return false;
    }
    // A negative count becomes 0. Each point takes 40 bytes, 4 for its word and 36 for its three
    // vectors, but the four lists are stored one after another and not point by point.
    const uint32_t count =
        input.CheckCount(std::max(input.ReadS32(), 0), sizeof(uint32_t) + 3 * kVectorSize);
    record.nameIndex = input.ReadU32();
    record.pointWords.Resize(count);
    for (uint32_t& word : record.pointWords) {
        word = input.ReadU32();
    }
    ReadPoints(record.firstVectors, count, input);
    ReadPoints(record.secondVectors, count, input);
    ReadPoints(record.thirdVectors, count, input);
    return true;
}

bool EditLight::Read(ResourceInput& input, int32_t version)
{
    if (!TakeVersion(input, version, 0, 4)) {
        return false;
    }
    if (version >= 3) {
        name = input.ReadString();
    }
    input.ReadVector3(position);
    input.ReadVector4(colour);
    intensity = input.ReadFloat();
    outerFadeStart = input.ReadFloat();
    outerRange = input.ReadFloat();
    if (version >= 1) {
        innerRange = input.ReadFloat();
        innerFadeEnd = input.ReadFloat();
    }

    // Four bytes, of which the later versions use more.
    outerRangeOn = input.ReadU8() != 0;
    // The byte is there in version 0 too, which has no inner range. ReadU8 must stay on the left
    // of the &&, or version 0 would not consume the byte and all that follows would be read one
    // byte early.
    innerRangeOn = input.ReadU8() != 0 && version >= 1;
    input.Skip(1);
    if (version >= 2) {
        ReadLightType(*this, input);
    } else {
        // The fourth byte, which holds the light's type from version 2 on. Older lights keep the
        // default type, Omni.
        input.Skip(1);
    }

    if (version >= 4) {
        SkipWords(input, 1);
    }
    return true;
}

bool EditPortal2::Read(ResourceInput& input)
{
    int32_t version = kVersionInStream;
    if (!TakeVersion(input, version, 1, 2)) {
        return false;
    }
    input.ReadSymbolInto(name);
    input.ReadSymbolInto(destination);
    ReadPoints(points, input.ReadCount(kVectorSize), input);
    input.ReadVector3(facing);
    // Version 1 has no mask, so its portals get all bits.
    mask = version >= 2 ? input.ReadU32() : kAllMaskBits;
    return true;
}

}  // namespace qelScene
