#pragma once

#include "core/object/Singleton.h"
#include "core/text/Symbol.h"
#include "files/FileMount.h"
#include "files/StorageDevice.h"

namespace qelFile {

inline constexpr int32_t kStreamBufferSize = 256 << 10;

/// The ring that bigfile streams take turns to use. Sector-aligned, and never freed.
extern uint8_t* const g_streamBuffer;

/// "default": as a locale, it stands for all of them.
extern const Symbol g_defaultSymbol;

/// The one owner of the standard mounts and of the memory cards' devices.
class FileSystem : public Singleton<FileSystem, AllocKind::QelFile> {
public:
    enum MountIndex { kDiscMount, kHostMount, kSpareMount, kMountCount };

    using CardCallback = void (*)(int port);

    static void Create();
    static void Destroy();

    /// Where the game's data is. Null while there is no file system.
    static FileMount* GetDefaultMount() { return s_defaultMount; }
    void SetDefaultMount(FileMount* mount);

    /// Null for an empty entry, and outside the table.
    FileMount* GetMount(int index) const;
    /// The port's present device. Null when cards cannot be used at all.
    StorageDevice* GetCard(int port) const;

    /// Advances card work and polls the ports; true when a port has changed.
    virtual bool Update() { return false; }
    virtual void SetCardInsertedCallback(CardCallback) {}
    virtual void SetCardRemovedCallback(CardCallback) {}

    /// Lets go of every mount and card.
    virtual void Shutdown();

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem();

protected:
    FileSystem();

    void SetMount(MountIndex index, FileMount* mount);
    /// Grows the card table as needed.
    void SetCard(int port, StorageDevice* card);

private:
    friend Singleton;

    static inline FileMount* s_defaultMount = nullptr;

    RefPtr<FileMount> m_defaultMount;
    Array<RefPtr<FileMount>> m_mounts;
    Array<RefPtr<StorageDevice>> m_cards;
};

}  // namespace qelFile
