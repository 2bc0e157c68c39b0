/*
 * Brings a music bank in over repeated updates and keeps it findable by name while it lives.
 * FindBank looks in the manager's table first and asks the stream manager only when the name is
 * missing there. The loader gathers the image, takes a player slot for it, uploads the samples,
 * then hands image and slot to a new MusicBank, which enters itself in the table. The slot has one
 * owner at a time: the loader up to that handover, the bank after it.
 */
#include "qelSound/music/MusicBank.h"

#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"
#include "qelSound/music/musplay.h"

namespace qelSound {
namespace {

constexpr uint32_t kPieceSize = 32768;
/// A size word, and the padding that may come before it.
constexpr uint32_t kSizeFieldRoom = 2 * sizeof(uint32_t) - 1;

/// Reads a bank in slices: the size of the image, the image, the size of the samples, the samples.
class MusicBankLoader final : public ResourceLoaderContext {
public:
    MusicBankLoader(ResourceInput& input, const Symbol& name) : m_input(input), m_name(name) {}
    ~MusicBankLoader() override
    {
        // Still set when loading stopped before the handover. The image is a member, so its bytes
        // outlast this call.
        if (m_slot) {
            MUSIC_Unload(*m_slot);
        }
    }

    LoadStatus Update() override
    {
        const LoadStatus status = m_slot ? UploadSamples() : ReadImage();
        return m_input.HasFailed() ? LoadStatus::Done : status;
    }

    RefPtr<RefCounted> Finish() override { return std::move(m_bank); }

private:
    LoadStatus ReadImage()
    {
        // One call may read the image's size, a piece and the size of the samples, so all three
        // must be buffered first: 32768 + 2 * 7 = 32782 bytes.
        if (!m_input.IsBuffered(kPieceSize + 2 * kSizeFieldRoom)) {
            return LoadStatus::Blocked;
        }
        if (m_image.GetSize() == 0) {
            const uint32_t size = m_input.ReadCount(1);
            if (!m_input.Require(size > 0) || !m_image.Resize(size)) {
                return LoadStatus::Done;
            }
        }
        const uint32_t count = std::min(m_image.GetSize() - m_imageReceived, kPieceSize);
        m_imageReceived += m_input.Read(m_image.GetData() + m_imageReceived, count);
        return m_imageReceived < m_image.GetSize() ? LoadStatus::Working : TakeSlot();
    }

    LoadStatus TakeSlot()
    {
        const std::optional<MusicImage> image = MusicImage::Parse(m_image.GetBytes());
        m_sampleBytesLeft = m_input.ReadCount(1);
        // The input may announce more sample bytes than the image's table adds up to, but not
        // fewer.
        if (m_input.Require(image && image->GetSampleDataSize() <= m_sampleBytesLeft)) {
            m_slot = MUSIC_LoadMUS(MUSIC_FindFreeSlot(), *image, m_name.GetText());
        }
        return m_slot ? LoadStatus::Working : LoadStatus::Done;
    }

    LoadStatus UploadSamples()
    {
        // A new piece overwrites the old one, so it waits until the player has taken all of the
        // last. 70000 bytes come as 32768, 32768 and 4464.
        if (m_unsent.empty()) {
            const uint32_t count = std::min(m_sampleBytesLeft, kPieceSize);
            if (!m_input.IsBuffered(count)) {
                return LoadStatus::Blocked;
            }
            m_unsent = std::span(m_piece).first(m_input.Read(m_piece.data(), count));
            m_sampleBytesLeft -= m_unsent.size();
        }
        m_unsent = m_unsent.subspan(MUSIC_UploadBankData(*m_slot, m_unsent));
        if (!m_unsent.empty() || m_sampleBytesLeft > 0) {
            return LoadStatus::Working;
        }
        m_bank = MakeRef<MusicBank>(AllocKind::Sound, m_name, m_image, *m_slot);
        // If no bank could be made, the slot stays here for the destructor to unload.
        if (m_bank) {
            m_slot = nullptr;
        }
        return LoadStatus::Done;
    }

    ResourceInput& m_input;
    Symbol m_name;
    ByteBuffer m_image;
    uint32_t m_imageReceived = 0;
    MusicSlot* m_slot = nullptr;  ///< Until the bank takes it over.
    uint32_t m_sampleBytesLeft = 0;
    std::array<std::byte, kPieceSize> m_piece;
    std::span<const std::byte> m_unsent;  ///< Of that piece.
    RefPtr<RefCounted> m_bank;
};

}  // namespace

MusicBank::MusicBank(const Symbol& name, const ByteBuffer& image, MusicSlot& slot)
    : m_name(name), m_image(image), m_slot(&slot)
{
    MusicManager::Get().m_banks.Add(m_name, *this);
}

MusicBank::~MusicBank()
{
    if (MusicManager::s_instance) {
        MusicManager::s_instance->m_banks.Remove(m_name, *this);
    }
    Unload();
}

void MusicBank::Unload()
{
    // The slot goes before the image, since it plays from those bytes.
    if (MusicSlot* slot = std::exchange(m_slot, nullptr)) {
        MUSIC_Unload(*slot);
    }
    m_image = {};
}

MusicManager::MusicManager() : ResourceLoader("musicbnk")
{
    s_instance = this;
}

MusicManager::~MusicManager()
{
    // Others may still hold these banks. Once the instance is null, their destructors leave the
    // table alone.
    for (const auto& [name, bank] : m_banks) {
        bank->Unload();
    }
    s_instance = nullptr;
}

LoaderContextPtr MusicManager::CreateContext(ResourceInput& input, const Symbol& name)
{
    if (MusicBank* loaded = Find(name)) {
        return MakeLoaderContext<FinishedLoaderContext>(AllocKind::QelSound, loaded);
    }
    return MakeLoaderContext<MusicBankLoader>(AllocKind::QelSound, input, name);
}

RefPtr<MusicBank> MusicManager::FindBank(const Symbol& name)
{
    // Both spellings of a path must give one key: a\b is looked up as a/b.
    String path(name);
    path.ReplaceChar('\\', '/');
    const Symbol key(path);
    MusicBank* bank = Find(key);
    return bank ? bank : static_cast<MusicBank*>(StreamManager::Get().DemandLoad(key, *this));
}

}  // namespace qelSound
