/*
 * Holds the mounts and card devices in tables of counted references and lets the log write through
 * the host mount. Create makes the console's file system before it hands the log its append
 * function. Destroy takes that function back first, because it reaches the mounts through Get.
 */
#include "files/FileSystem.h"

#include "core/log/FileLogDevice.h"
#include "files/PS2FileSystem.h"
#include "files/device/DeviceMemory.h"

namespace qelFile {
namespace {

template <class T>
T* GetEntry(const Array<RefPtr<T>>& table, int index)
{
    // A negative index becomes a huge unsigned one, so a single comparison guards both ends: -1
    // turns into 4294967295.
    return static_cast<uint32_t>(index) < table.GetCount() ? table[index].Get() : nullptr;
}

void AppendToHostFile(const char* fileName, std::string_view bytes)
{
    FileMount* const mount = FileSystem::Get().GetMount(FileSystem::kHostMount);
    if (const auto file = mount ? mount->OpenFile(fileName, OpenMode::Append) : nullptr) {
        file->Write(static_cast<int32_t>(bytes.size()), bytes.data());
    }
}

}  // namespace

uint8_t* const g_streamBuffer = AllocSectorBuffer(kStreamBufferSize).release();
const Symbol g_defaultSymbol = "default"_sym;

void FileSystem::Create()
{
    Singleton::Create<PS2FileSystem>();
    FileLogDevice::Get().SetAppendFunction(AppendToHostFile);
}

void FileSystem::Destroy()
{
    if (!Exists()) {
        return;
    }
    FileLogDevice::Get().SetAppendFunction(nullptr);
    Get().Shutdown();
    Singleton::Destroy();
}

FileSystem::FileSystem()
{
    m_mounts.Resize(kMountCount);
}

FileSystem::~FileSystem() = default;

void FileSystem::SetDefaultMount(FileMount* mount)
{
    m_defaultMount = mount;
    // The static pointer owns nothing; the reference in m_defaultMount keeps its target alive, so
    // the two must change together.
    s_defaultMount = mount;
}

FileMount* FileSystem::GetMount(int index) const
{
    return GetEntry(m_mounts, index);
}

StorageDevice* FileSystem::GetCard(int port) const
{
    return GetEntry(m_cards, port);
}

void FileSystem::Shutdown()
{
    SetDefaultMount(nullptr);
    m_mounts.Clear();
    m_cards.Clear();
}

void FileSystem::SetMount(MountIndex index, FileMount* mount)
{
    m_mounts[index] = mount;
}

void FileSystem::SetCard(int port, StorageDevice* card)
{
    // The table never shrinks, so setting port 0 leaves port 1 in place.
    m_cards.Resize(std::max<uint32_t>(m_cards.GetCount(), port + 1));
    m_cards[port] = card;
}

}  // namespace qelFile
