/*
 * Lists, creates and deletes the save directories of one card, waiting for each card command.
 * Callers see directories as names without the card root, and as mounts on a CardFileDevice. The
 * list of names is cached until a creation, a deletion or an erasing command makes it stale. The
 * device and its mounts point at each other, so whichever goes first has to detach itself.
 */
#include "files/card/PS2StorageDevice.h"

#include "files/card/CardFileDevice.h"
#include "files/device/DeviceMemory.h"

namespace qelFile {
namespace {

constexpr int32_t kBytesPerKilobyte = 1024;
constexpr int kEntriesPerCall = 16;

String ToNarrow(const WString& name)
{
    String narrow;
    name.ToString(narrow);
    return narrow;
}

/// Proves that a new directory can be written to.
bool WriteTestFile(FileMount& mount, const String& path)
{
    constexpr uint32_t kTestWord = 0;
    constexpr int32_t kSize = sizeof(kTestWord);
    const std::unique_ptr<File> file = mount.OpenFile(path, OpenMode::Write);
    // The file is closed on return, so a caller can delete it straight after.
    return file && file->Write(kSize, &kTestWord) == kSize;
}

}  // namespace

CardMount::CardMount(const String& name, std::unique_ptr<FileDevice> device,
                     PS2StorageDevice& owner)
    : FileMount(Kind::CardDirectory, name, std::move(device)), m_owner(&owner)
{
    owner.m_mounts.PushFront(this);
}

CardMount::~CardMount()
{
    if (m_owner) {
        m_owner->m_mounts.Remove(this);
    }
}

PS2StorageDevice::PS2StorageDevice(CardUnit unit, const String& cardRoot, State state)
    : m_unit(unit), m_cardRoot(cardRoot), m_state(state)
{
}

WString PS2StorageDevice::GetName() const
{
    return WString("Memory Card (8 Meg) for PS/2");
}

int32_t PS2StorageDevice::GetFreeSpace() const
{
    // For example, 8000 kilobytes give 8,192,000 bytes; the int32_t result has room for less than
    // 2,097,152 kilobytes.
    return m_freeKilobytes * kBytesPerKilobyte;
}

bool PS2StorageDevice::ListDirectories(Array<WString>& names)
{
    if (m_state != State::Formatted || !LoadDirectoryList()) {
        return false;
    }
    names = m_directories;
    return true;
}

RefPtr<FileMount> PS2StorageDevice::CreateDirectory(const WString& name)
{
    if (m_state != State::Formatted || !LoadDirectoryList()) {
        return nullptr;
    }
    const String narrow = ToNarrow(name);
    if (m_directories.Contains(name)) {
        return Mount(narrow);
    }

    const String directory = m_cardRoot + narrow;
    if (PS2MUConnection::Wait(McMkdir(m_unit, directory)) != host::kCardOk) {
        return nullptr;
    }
    m_listValid = false;
    RefPtr<FileMount> mount = Mount(narrow);
    if (!mount || !WriteTestFile(*mount, directory)) {
        // The test file was given the directory's full name as its path below the mount, so it
        // lies at directory/directory. It goes before the directory that holds it.
        Delete(directory + "/" + directory);
        Delete(directory);
        return nullptr;
    }
    return mount;
}

bool PS2StorageDevice::DeleteDirectory(const WString& name)
{
    const String directory = m_cardRoot + ToNarrow(name);
    Array<String> entries;
    // Without a name, the pattern would list the whole card.
    if (m_state != State::Formatted || name.IsEmpty() || !ListEntries(entries, directory + "/*")) {
        return false;
    }
    // Cleared before the first deletion, so that the names are read again even if a later one
    // fails.
    m_listValid = false;
    for (const String& entry : entries) {
        // The two dotted names stand for the directory itself and its parent.
        if (entry != "." && entry != ".." && !Delete(directory + "/" + entry)) {
            return false;
        }
    }
    return Delete(directory);
}

void PS2StorageDevice::SetState(State state)
{
    if (m_state == State::Formatted) {
        UnmountAll();
    }
    m_state = state;
}

void PS2StorageDevice::UnmountAll()
{
    for (CardMount* const mount : m_mounts) {
        // A mount that callers still hold outlives this, and without an owner its destructor
        // leaves the cleared list alone.
        mount->m_owner = nullptr;
        mount->SetFilter(FileMount::RejectAll);
    }
    m_mounts.Clear();
}

bool PS2StorageDevice::LoadDirectoryList()
{
    if (m_listValid) {
        return true;
    }
    Array<String> entries;
    if (!ListEntries(entries, m_cardRoot + "*")) {
        return false;
    }
    m_directories.Clear();
    for (const String& entry : entries) {
        // The pattern makes each entry begin with the root, so skipping its length leaves the bare
        // name: with a root of AB-, AB-ONE becomes ONE.
        m_directories.EmplaceBack(entry.CStr() + m_cardRoot.GetLength());
    }
    m_listValid = true;
    return true;
}

bool PS2StorageDevice::ListEntries(Array<String>& names, const String& pattern) const
{
    const auto entries = AllocDeviceBuffer<host::CardEntry>(kEntriesPerCall, kCardEntryAlignment);
    if (!entries) {
        return false;
    }
    names.Clear();
    names.Reserve(kEntriesPerCall);
    for (int call = 0;; ++call) {
        // A full batch means that there may be more: 40 entries come as 16, 16 and 8, and 32 as
        // 16, 16 and 0. A negative count is an error, after which the names gathered so far stay
        // in the array.
        const int32_t count =
            PS2MUConnection::Wait(McGetDir(m_unit, pattern, call, kEntriesPerCall, entries.get()));
        for (int i = 0; i < count; ++i) {
            names.EmplaceBack(entries[i].name);
        }
        if (count < kEntriesPerCall) {
            return count >= 0;
        }
    }
}

RefPtr<FileMount> PS2StorageDevice::Mount(const String& name)
{
    auto device = MakeFileObject<CardFileDevice>(m_unit, m_cardRoot + name + "/");
    return device ? new (AllocKind::QelFile) CardMount(name, std::move(device), *this) : nullptr;
}

bool PS2StorageDevice::Delete(const String& path) const
{
    return PS2MUConnection::Wait(McDelete(m_unit, path)) == host::kCardOk;
}

bool PS2StorageDevice::Erase(RefPtr<MUOperation> (*queueCommand)(CardUnit), State stateAfter)
{
    if (m_state == State::NoCard) {
        return false;
    }
    m_listValid = false;
    if (PS2MUConnection::Wait(queueCommand(m_unit)) != host::kCardOk) {
        return false;
    }
    m_state = stateAfter;
    return true;
}

}  // namespace qelFile
