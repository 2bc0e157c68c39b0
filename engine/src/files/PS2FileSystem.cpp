/*
 * Starts the I/O processor's modules, mounts the disc and the host, and then follows the card
 * ports by polling. Update drives this over several calls: one starts a query, and a later one
 * collects the answer and passes it to HandleCardInfo. The queries share m_cardInfo, so a new one
 * must wait until the last answer has been used. A device object stands for one insertion, so a
 * changed card gets a new object, and the old one is marked Gone for whoever still holds it.
 */
#include "files/PS2FileSystem.h"

#include "core/app/DevicePath.h"
#include "files/device/DeviceMemory.h"
#include "files/disc/PS2FileDevice.h"
#include "files/disc/PS2FileMsg.h"

namespace qelFile {
namespace {

// Loaded in this order; MCSERV relies on MCMAN.
constexpr const char* kModules[] = {"MCMAN.IRX", "MCSERV.IRX", "IOPFILE.IRX"};
constexpr int kIdleUpdatesPerQuery = 3;

RefPtr<FileMount> MakeMount(FileMount::Kind kind, const char* name, const String& root)
{
    return MakeRef<FileMount>(AllocKind::QelFile, kind, name, MakeFileObject<PS2FileDevice>(root));
}

void Notify(FileSystem::CardCallback callback, int port)
{
    if (callback) {
        callback(port);
    }
}

}  // namespace

PS2FileSystem::PS2FileSystem() : m_root(GetDeviceRoot())
{
    for (const char* const module : kModules) {
        LoadIopModule(m_root.CStr(), GetBinDirectory(), module);
    }
    PS2FileMsg::Create();
    MountDevices();

    m_cardsAvailable = PS2MUConnection::Open();
    // The callbacks are still null here, so cards found at startup are not announced.
    for (int port = 0; m_cardsAvailable && port < host::kCardPorts; ++port) {
        HandleCardInfo(port, PS2MUConnection::Wait(QueryCard(port)));
    }
}

PS2FileSystem::~PS2FileSystem()
{
    PS2MUConnection::Close();
    PS2FileMsg::Destroy();
}

void PS2FileSystem::MountDevices()
{
    SetDefaultMount(MakeMount(FileMount::Kind::Default, "DVD", m_root));
    // The disc entry and the default mount are one object, so a filter set on either applies to
    // both.
    SetMount(kDiscMount, GetDefaultMount());
    SetMount(kHostMount, MakeMount(FileMount::Kind::Host, "Host", "host:"));
}

bool PS2FileSystem::Update()
{
    if (!m_cardsAvailable) {
        return false;
    }
    PS2MUConnection::Poll();
    if (!m_pendingInfo) {
        QueryNextPortWhenIdle();
        return false;
    }
    if (m_pendingInfo->IsPending()) {
        return false;
    }
    // The query is put away first, since a callback may ask for another update.
    const int32_t result = std::exchange(m_pendingInfo, nullptr)->GetResult();
    // The port moves on only once its answer is in. With two ports, 0 is followed by 1, and 1 by
    // 0.
    const int port = std::exchange(m_pollPort, (m_pollPort + 1) % host::kCardPorts);
    return HandleCardInfo(port, result);
}

RefPtr<MUOperation> PS2FileSystem::QueryCard(int port)
{
    return McGetInfo({port}, &m_cardInfo);
}

void PS2FileSystem::QueryNextPortWhenIdle()
{
    // One busy update starts the count again. While polling is paused the count still grows, so a
    // query can start at the first idle update afterwards.
    m_idleUpdates = PS2MUConnection::IsIdle() ? m_idleUpdates + 1 : 0;
    if (m_idleUpdates >= kIdleUpdatesPerQuery && !m_pausePolling) {
        m_idleUpdates = 0;
        m_pendingInfo = QueryCard(m_pollPort);
    }
}

bool PS2FileSystem::HandleCardInfo(int port, int32_t result)
{
    switch (result) {
    case host::kCardOk:
        // The known card is still there, so its device stays and only the free space is renewed.
        if (PS2StorageDevice* const device = GetDevice(port)) {
            device->SetFreeKilobytes(m_cardInfo.freeKilobytes);
        }
        return false;
    case host::kCardChanged:
        // A card of another type is handled as an empty port: the old device is retired, but no
        // insertion is announced.
        return HandleNewCard(port, m_cardInfo.type == host::CardType::Standard
                                       ? CardState::Formatted
                                       : CardState::NoCard);
    case host::kCardUnformatted:
        // This answer can come at poll after poll; without the comparison each one would replace
        // the device and announce it again.
        return GetCardState(port) != CardState::Unformatted &&
               HandleNewCard(port, CardState::Unformatted);
    default:
        return HandleMissingCard(port);
    }
}

bool PS2FileSystem::HandleNewCard(int port, CardState state)
{
    // Taken before the callbacks, since one that calls Update may start a query that overwrites
    // m_cardInfo.
    const int32_t freeKilobytes = state == CardState::Formatted ? m_cardInfo.freeKilobytes : 0;
    if (RetireDevice(port)) {
        // During this callback GetCard still gives the retired device; HandleMissingCard, by
        // contrast, replaces it before the notice.
        Notify(m_onRemoved, port);
    }
    ReplaceDevice(port, state);
    if (state == CardState::NoCard) {
        return false;
    }
    GetDevice(port)->SetFreeKilobytes(freeKilobytes);
    Notify(m_onInserted, port);
    return true;
}

bool PS2FileSystem::HandleMissingCard(int port)
{
    // A port already known to be empty needs nothing. One without a device goes on and gets its
    // first, without a callback.
    if (GetDevice(port) && GetCardState(port) == CardState::NoCard) {
        return false;
    }
    const bool hadCard = RetireDevice(port);
    ReplaceDevice(port, CardState::NoCard);
    if (hadCard) {
        Notify(m_onRemoved, port);
    }
    return hadCard;
}

PS2StorageDevice* PS2FileSystem::GetDevice(int port) const
{
    return static_cast<PS2StorageDevice*>(GetCard(port));
}

StorageDevice::State PS2FileSystem::GetCardState(int port) const
{
    return GetCard(port) ? GetCard(port)->GetState() : CardState::NoCard;
}

bool PS2FileSystem::RetireDevice(int port)
{
    // Read before the state is overwritten, because Gone differs from NoCard too and would make an
    // empty port seem to have had a card.
    const bool hadCard = GetCardState(port) != CardState::NoCard;
    if (PS2StorageDevice* const device = GetDevice(port)) {
        device->SetState(CardState::Gone);
    }
    return hadCard;
}

void PS2FileSystem::ReplaceDevice(int port, CardState state)
{
    SetCard(port, MakeRef<PS2StorageDevice>(AllocKind::QelFile, CardUnit{port}, m_cardRoot, state));
}

}  // namespace qelFile
