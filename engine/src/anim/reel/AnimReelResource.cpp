/*
 * Reads a reel from resource input in one of two layouts, chosen by the data version. The packed
 * layout yields descriptors over one block of bytes, checked here so that channels can later be
 * built without measuring them again. The unpacked layout yields separate records and keys. Read
 * errors gather in the input and are looked at once at the end, so a partly filled reel is not
 * returned.
 */
#include "anim/reel/AnimReelResource.h"

#include "anim/reel/AnimChannel.h"
#include "core/log/Log.h"
#include "core/text/SymbolTable.h"
#include "files/resource/ResourceInput.h"

namespace qelAnim {
namespace {

enum DataVersion { kUnpacked = 4, kUnpackedWithFlags = 5, kPacked = 6, kUnpackedWithExtras = 7 };

constexpr uint32_t kFlagHasExtras = 2;

// Sizes in the file, not in memory: an event is a 4-byte symbol id and a 4-byte float, and a
// descriptor is a 4-byte key and a 4-byte kind word.
constexpr uint32_t kStoredEventSize = 8;
constexpr uint32_t kStoredKeySize = 4;
constexpr uint32_t kStoredDescriptorSize = 8;

void ReadBytes(ResourceInput& input, Array<uint8_t>& bytes, uint32_t count, uint32_t itemSize = 1)
{
    // `count` is in items and the array in bytes, so 10 floats take 40. The count is checked
    // before it sizes anything.
    bytes.Resize(input.CheckCount(count, itemSize) * itemSize);
    input.Read(bytes.GetData(), bytes.GetCount());
}

ChannelKey ReadKey(ResourceInput& input)
{
    // Braces fix the order of the reads from left to right. The arguments of a plain function call
    // would not.
    return {input.ReadU16(), input.ReadU8(), input.ReadU8()};
}

void ReadEvents(ResourceInput& input, AnimReelResource& reel)
{
    reel.events.Resize(input.ReadCount(kStoredEventSize));
    for (ReelEvent& event : reel.events) {
        event = {input.ToSymbol(input.ReadS32()), input.ReadFloat()};
    }
}

void ReadChannelRecord(ResourceInput& input, AnimChannelData& record)
{
    const ChunkScope chunk(input);
    const bool isSized = chunk.Is("chan_8bt") || chunk.Is("chan_lsg");
    if (!isSized && !chunk.Is("chan_unc") && !chunk.Is("chan_cst")) {
        // After a failed read the tag means nothing, so only a tag that was really read is
        // reported. The record keeps its defaults.
        if (!input.HasFailed()) {
            LogPrintf("ERROR: Unsupported AnimChannel type %.8s\n", chunk.GetTag().GetChars());
        }
        return;
    }
    record.tag = chunk.GetTag();
    record.value = input.ReadFloat();
    record.count = input.ReadU32();
    if (isSized) {
        ReadBytes(input, record.data, input.ReadU32());
    } else {
        // These kinds store no byte size: a constant has one float, the other has `count` of them.
        ReadBytes(input, record.data, chunk.Is("chan_cst") ? 1 : record.count, sizeof(float));
    }
}

void ReadUnpacked(ResourceInput& input, AnimReelResource& reel, int version)
{
    reel.channelRecords.Resize(input.ReadCount(ChunkHeader::kSize));
    for (AnimChannelData& record : reel.channelRecords) {
        ReadChannelRecord(input, record);
    }
    reel.descriptors.Resize(input.ReadCount(kStoredKeySize));
    for (ChannelDesc& descriptor : reel.descriptors) {
        // The kind word stays 0 and `isPacked` stays false, so a reel built from this gets no
        // channels.
        descriptor.key = ReadKey(input);
    }
    reel.frameRate = input.ReadFloat();
    reel.frameCount = input.ReadU32();
    ReadEvents(input, reel);

    if (version >= kUnpackedWithFlags) {
        reel.flags = input.ReadU32();
    }
    // The flags decide whether the extras follow, so they must be read first.
    if (version == kUnpackedWithExtras && (reel.flags & kFlagHasExtras)) {
        reel.extraWord = input.ReadU32();
        input.ReadFloats(reel.extraFloats);
    }
}

bool HasSoundChannels(AnimReelResource& reel)
{
    // Follows the same path as `AnimReel::BuildChannels`: constants take no bytes, and each other
    // channel starts where the last one ended.
    std::span<uint8_t> rest = reel.packedData;
    for (const ChannelDesc& descriptor : reel.descriptors) {
        if (ChannelWord<AnimChannel>::IsConstant(descriptor.kindWord)) {
            continue;
        }
        const auto size = AnimChannel::Measure(ChannelKind{descriptor.kindWord}, rest,
                                               static_cast<uint16_t>(reel.frameCount));
        // Channel lengths use the rate cut to a whole number, and a rate such as 0.5 would become
        // 0.
        if (!size || reel.frameRate < 1) {
            return false;
        }
        rest = rest.subspan(*size);
    }
    // The limit also keeps channel indices within the `int16_t` of `BoneChannels`.
    return reel.descriptors.GetCount() <= AnimReelResource::kMaxChannels;
}

void ReadPacked(ResourceInput& input, AnimReelResource& reel)
{
    reel.isPacked = true;
    reel.flags = input.ReadU32();
    ReadEvents(input, reel);
    reel.frameRate = input.ReadFloat();
    reel.frameCount = input.ReadU32();
    reel.descriptors.Resize(input.ReadCount(kStoredDescriptorSize));
    // The bytes sit between the descriptor count and the descriptors, so the check has to wait
    // until both are in.
    ReadBytes(input, reel.packedData, input.ReadU32());
    for (ChannelDesc& descriptor : reel.descriptors) {
        descriptor = {ReadKey(input), input.ReadU32()};
    }
    input.Require(HasSoundChannels(reel));
}

}  // namespace

RefPtr<AnimReelResource> AnimReelResource::Read(ResourceInput& input, int version)
{
    if (version == kVersionInStream) {
        version = input.ReadS32();
    }
    if (version < kUnpacked || version > kUnpackedWithExtras) {
        // Told, though nothing else is: a reel that is left out must not go unheard.
        input.ReportDamage("a reel of a data version that is not known, which is left out");
        return nullptr;
    }
    auto reel = MakeRef<AnimReelResource>(AllocKind::RefCountObj);
    if (version == kPacked) {
        ReadPacked(input, *reel);
    } else {
        ReadUnpacked(input, *reel, version);
    }
    return input.HasFailed() ? nullptr : reel;
}

}  // namespace qelAnim
