/*
 * Runs assembled scripts through the real loaders and keeps the results alive. `Load` takes the
 * assembler's resources to the stream manager's loaders; `GetLoadedClass`, `Create` and `Start`
 * build on it, each calling the one before, so nobody has to load first. Teardown goes the other
 * way: objects, scripts, collection, and then the managers that this world made itself.
 */
#include "tests/support/script/ScriptWorld.h"

#include "files/resource/ResourceLoader.h"
#include "script/ScriptCallStack.h"
#include "tests/support/files/MemoryInput.h"

namespace support {

ScriptWorld::ScriptWorld()
{
    // The two `m_owns...` flags are member initializers, so they were settled before this body and
    // tell what existed before the world.
    if (!StreamManager::Exists()) {
        m_resourceFixture.emplace();
    }
    if (m_ownsCollector) {
        GarbageCollector::Create();
    }
    if (m_ownsManager) {
        ScriptManager::Create();
    }
}

ScriptWorld::~ScriptWorld()
{
    // Needs the collector, so it comes before either manager goes.
    Unload();
    if (m_ownsManager) {
        ScriptManager::Destroy();
    }
    // `Destroy` is called only for a collector of our own; a false result means that something
    // still holds an object.
    if (m_ownsCollector && !GarbageCollector::Destroy()) {
        FailAssembly("objects outlive their world");
    }
}

void ScriptWorld::Load()
{
    // `exchange` stores the new count and gives back the old one. With two classes loaded and a
    // third added, 2 differs from 3 and the load goes on. Only the count is compared, so a change
    // to a loaded class starts no load.
    if (std::exchange(m_loadedClassCount, GetClasses().size()) == GetClasses().size()) {
        return;
    }
    // The loaders pass over what they have already.
    for (const Resource& resource : Assemble()) {
        if (!m_resources.emplace_back(LoadScriptResource(resource))) {
            FailAssembly(resource.name + " does not load");
        }
    }
    Group();
}

ScriptClass& ScriptWorld::GetLoadedClass(Name className)
{
    Load();
    const std::string& package = GetClass(className).package;
    return *ScriptManager::Get().FindClass(Symbol(className.c_str()), Symbol(package.c_str()));
}

ScriptObject& ScriptWorld::Create(Name className)
{
    ScriptObject* object = GetLoadedClass(className).CreateObject();
    if (!object) {
        FailAssembly(className + " makes no objects");
    }
    return *m_objects.emplace_back(object);
}

ScriptObject& ScriptWorld::Start(Name className)
{
    ScriptObject& object = Create(className);
    object.StartObject();
    return object;
}

void ScriptWorld::Update(float dt, int times)
{
    // The size is read again at each step, so an object added during a round is still updated in
    // that round. An index also survives the vector's growth, which an iterator would not.
    for (; times > 0; --times) {
        // An update may add objects.
        for (size_t i = 0; i < m_objects.size(); ++i) {
            m_objects[i]->Update(dt);
        }
    }
}

void ScriptWorld::Unload()
{
    // The roots go first, or the collection at the end would find the objects still held. The
    // count returns to zero so that a later `Load` passes everything through again.
    DropObjects();
    m_resources.clear();
    m_loadedClassCount = 0;
    FlushDeferredReleases();
    GarbageCollector::Get().FullCollect();
}

RefPtr<RefCounted> LoadScriptResource(const ScriptAssembler::Resource& resource)
{
    MemoryInput input(resource.payload);
    return StreamManager::Get()
        .FindLoader(resource.tag)
        ->Load(input, Symbol(resource.name.c_str()));
}

uint32_t GetMemberOffset(const ScriptObject& object, const char* name)
{
    for (const ScriptMemberDecl* member : object.GetClass()->GetUniqueMembers()) {
        if (member->GetName().key == Symbol(name)) {
            return member->GetOffset();
        }
    }
    FailAssembly(std::string("there is no member ") + name);
}

const ScriptMethod* GetMethodByName(const ScriptObject& object, const char* name)
{
    const Symbol key(name);
    // Goes from the object's own class towards the base, so the nearest declaration of the name
    // wins. It only supplies the slot; the method itself is looked up for the state the object is
    // in now.
    for (const ScriptClass* owner = object.GetClass(); owner; owner = owner->GetBase()) {
        for (const ScriptFunctionDecl& function : owner->GetFunctions()) {
            if (function.GetName().key == key) {
                return object.GetMethod(object.GetState(), function.GetEventSlot());
            }
        }
    }
    FailAssembly(std::string("there is no function ") + name);
}

}  // namespace support
