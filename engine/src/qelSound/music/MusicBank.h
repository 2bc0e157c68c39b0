#pragma once

#include "core/util/ByteBuffer.h"
#include "files/resource/ResourceLoader.h"
#include "qelSound/NameTable.h"

namespace qelSound {

struct MusicSlot;

/// A ".mus" image with the samples of its instruments, in one of the player's slots. The manager
/// finds it by name for as long as something holds it.
class MusicBank final : public RefCounted {
public:
    /// Takes over the slot, which plays from these bytes.
    MusicBank(const Symbol& name, const ByteBuffer& image, MusicSlot& slot);
    ~MusicBank() override;

    const Symbol& GetName() const { return m_name; }
    /// Null once it has been unloaded.
    MusicSlot* GetSlot() const { return m_slot; }

    /// Gives up the slot and the samples for good. A second call does nothing.
    void Unload();

private:
    Symbol m_name;
    ByteBuffer m_image;
    MusicSlot* m_slot;
};

/// Loads "musicbnk" resources. The sound manager owns it.
class MusicManager final : public ResourceLoader {
public:
    MusicManager();
    /// Unloads the banks that outlive it.
    ~MusicManager() override;

    static MusicManager& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;
    MusicBank* Find(const Symbol& name) override { return m_banks.Find(name); }

    /// Asks the stream manager for a bank that it does not know; null when that fails. The name may
    /// have backslashes.
    RefPtr<MusicBank> FindBank(const Symbol& name);

private:
    friend class MusicBank;

    static inline MusicManager* s_instance = nullptr;

    NameTable<MusicBank> m_banks;
};

}  // namespace qelSound
