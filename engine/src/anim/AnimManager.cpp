/*
 * Registers reels, definitions, streams and instances by raw pointer, and moves streams and parked
 * reel caches on in time. Since nothing here is owned, an object has to be taken out again before
 * it dies, as a stream does in its destructor. Removal compares addresses as well as names or
 * slots, so a late call cannot drop a successor's entry.
 */
#include "anim/AnimManager.h"

#include "anim/AnimStream.h"
#include "core/debug/DebugSystem.h"
#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "files/streams/ResourcePathManager.h"

namespace qelAnim {
namespace {

constexpr uint32_t kInitialInstanceSlots = 1024;

template <class T>
void EraseValue(Map<Symbol, T*>& map, const T& value)
{
    // Matches by address, so an object entered under several names loses them all.
    std::erase_if(map, [&](const auto& entry) { return entry.second == &value; });
}

std::unique_ptr<DataStream> OpenStreamFile(const Symbol& name)
{
    FileMount* mount = FileSystem::GetDefaultMount();
    const String path =
        ResourcePathManager::Get().MakePath(PathKind::StreamedAnimation, name.ToString());
    return mount ? mount->OpenStream(path) : nullptr;
}

}  // namespace

void AnimManager::Start(const AnimFunctionTable* functions)
{
    // Static because the manager keeps only a reference to the table.
    static constexpr AnimFunctionTable kEngineFunctions;
    Create(functions ? *functions : kEngineFunctions);
}

void AnimManager::Stop()
{
    Destroy();
}

AnimManager::AnimManager(const AnimFunctionTable& functions) : m_functions(functions)
{
    m_instances.Resize(kInitialInstanceSlots);
    if (TimerDisplay::Exists()) {
        TimerDisplay::Get().AddTimer("Animation System"_sym);
    }
}

AnimManager::~AnimManager()
{
    while (!m_parkedReels.IsEmpty()) {
        UnparkReel(*m_parkedReels.Front());
    }
}

void AnimManager::Update(float dt)
{
    m_time += dt;
    // A stream's update must not open or close streams, which would change the map during this
    // walk.
    for (const auto& [name, stream] : m_streams) {
        stream->Update(dt);
    }
    m_parkedReels.RemoveIf([](AnimReel* reel) { return !reel->AgeParkedCache(); });
}

RefPtr<AnimReel> AnimManager::GetAnimReel(String name) const
{
    name.ToLower();
    name.ReplaceChar('\\', '/');
    name.ReplaceChar('.', '/');
    return FindAnimReel(Symbol(name));
}

void AnimManager::AddAnimReel(AnimReel& reel)
{
    if (reel.GetCellGroup().IsEmpty()) {
        // A later reel of the same name takes the entry over.
        m_reels[reel.GetName()] = &reel;
    }
}

void AnimManager::RemoveAnimReel(const AnimReel& reel)
{
    // If reel B has replaced A under one name, removing A leaves B findable.
    if (Lookup(m_reels, reel.GetName()) == &reel) {
        m_reels.erase(reel.GetName());
    }
}

void AnimManager::UnparkReel(AnimReel& reel)
{
    if (reel.IsParked()) {
        m_parkedReels.Remove(&reel);
        reel.FreeCache();
    }
}

void AnimManager::AddAnimation(AnimationDef& definition, const Symbol& name)
{
    m_animations[name] = &definition;
}

void AnimManager::RemoveAnimation(const AnimationDef& definition)
{
    EraseValue(m_animations, definition);
}

RefPtr<AnimStream> AnimManager::GetAnimStream(const Symbol& name, uint32_t bufferBlocks)
{
    if (AnimStream* open = Lookup(m_streams, name)) {
        return open;
    }
    auto stream = MakeRef<AnimStream>(AllocKind::AnimReel, OpenStreamFile(name), bufferBlocks);
    if (stream->IsInert()) {
        LogPrintf("Animation stream %s is missing or damaged\n", name.GetText());
    }
    // An inert stream is entered too, so while someone holds it, further requests neither reopen
    // the file nor log again.
    m_streams[name] = stream;
    return stream;
}

void AnimManager::RemoveAnimStream(const AnimStream& stream)
{
    EraseValue(m_streams, stream);
}

uint32_t AnimManager::RegisterInstance(AnimationInst& inst)
{
    const uint32_t count = m_instances.GetCount();
    const auto slot =
        static_cast<uint32_t>(std::ranges::find(m_instances, nullptr) - m_instances.begin());
    // The search found no free slot. From 1024 the array grows to 1536 and slot 1024 is used.
    // Growing may move the storage, so a span from GetInstances must not be kept across a
    // registration.
    if (slot == count) {
        m_instances.Resize(count + count / 2);
    }
    m_instances[slot] = &inst;
    return slot;
}

void AnimManager::UnregisterInstance(uint32_t slot, const AnimationInst& inst)
{
    if (slot < m_instances.GetCount() && m_instances[slot] == &inst) {
        m_instances[slot] = nullptr;
    }
}

}  // namespace qelAnim
