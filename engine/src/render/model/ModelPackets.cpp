/*
 * Walks a model's DMA chains tag by tag, so that their transfers are checked before anything is
 * drawn. Relocate holds each tag's data against the block or the base, has IsSoundTransfer parse
 * the VIF codes in it, and only then patches a ref tag's address. The count of quadwords carries
 * over from chain to chain, so one relocator must serve the whole model.
 */
#include "render/model/ModelPackets.h"

#include "platform/graphics/packets/DmaTag.h"
#include "platform/graphics/packets/VifCode.h"

namespace qelRender {

using namespace host;

namespace {

/// The words of data that follow a code; nothing for a code that has no place in a model.
std::optional<size_t> GetDataSize(VifCode code)
{
    constexpr uint8_t kFormatBits = 0xf;

    if (code.HasInterrupt()) {
        return std::nullopt;
    }
    switch (code.GetCommand()) {
    case VifCommand::Nop:
    case VifCommand::SetCycle:
    case VifCommand::FlushProgram:
    case VifCommand::Flush:
    case VifCommand::CallProgram:
    case VifCommand::ContinueProgram:
        return 0;
    default:
        break;
    }
    const auto command = static_cast<uint8_t>(code.GetCommand());
    const size_t words = GetWordsPerVector(static_cast<UnpackFormat>(command & kFormatBits));
    if ((command & ~kFormatBits) != static_cast<uint8_t>(VifCommand::Unpack) || words == 0) {
        return std::nullopt;
    }
    // A count of 0 stands for the largest one. With 4 words to a vector and a count of 3, 12 words
    // follow the code.
    return words * (code.count ? code.count : VifCode::kMaxCount);
}

}  // namespace

std::optional<size_t> PacketRelocator::Relocate(size_t position)
{
    while (position < m_block.size()) {
        Qword& head = m_block[position++];
        auto& tag = reinterpret_cast<DmaTag&>(head);
        if (tag.id == DmaTagId::Ref) {
            // The data of a ref tag lies elsewhere, so the next tag is the very next quadword.
            const size_t start = tag.address / sizeof(Qword);
            if (tag.address % sizeof(Qword) != 0 || start + tag.count > m_base.size() ||
                !IsSoundTransfer(head, m_base.subspan(start, tag.count))) {
                break;
            }
            tag.address += DmaAddress(m_base.data());
            continue;
        }

        const bool ends = tag.id == DmaTagId::Return;
        if ((!ends && tag.id != DmaTagId::Continue) || position + tag.count > m_block.size() ||
            !IsSoundTransfer(head, m_block.subspan(position, tag.count))) {
            break;
        }
        position += tag.count;
        if (ends) {
            return position;
        }
    }
    // Ref tags before the bad one keep their new addresses, so the block is of no use after a
    // failure.
    return std::nullopt;
}

/// The VIF codes begin in the tag's own high half, and their data must end with the transfer.
bool PacketRelocator::IsSoundTransfer(const Qword& tag, std::span<const Qword> data)
{
    constexpr size_t kWordsPerQword = std::extent_v<decltype(Qword::word)>;
    constexpr size_t kFirstCode = sizeof(DmaTag) / sizeof(uint32_t);

    m_transferred += data.size();
    if (m_transferred > kMaxTransferred) {
        return false;
    }
    const size_t end = (1 + data.size()) * kWordsPerQword;
    // Counted in words from the start of the tag. Two quadwords of data put the end at 12: a code
    // without data at 2, then one at 3 with 8 words, lands exactly there.
    size_t position = kFirstCode;
    while (position < end) {
        const Qword& qword = position < kWordsPerQword ? tag : data[position / kWordsPerQword - 1];
        const auto size =
            GetDataSize(std::bit_cast<VifCode>(qword.word[position % kWordsPerQword]));
        if (!size) {
            return false;
        }
        position += 1 + *size;
    }
    return position == end;
}

}  // namespace qelRender
