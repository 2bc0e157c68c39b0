/*
 * Reads the description of a creature class from a resource and shares one object per name.
 * DemandLoad goes through the stream manager, while Load parses the input and records the result,
 * or returns what is recorded already. The record holds bare pointers, so each object takes itself
 * out when its last reference goes.
 */
#include "scene/classes/EtpData.h"

#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"
#include "scene/behavior/BehaviorManager.h"

namespace qelScene {
namespace {

void ReadStrings(ResourceInput& input, Array<String>& strings)
{
    strings.Resize(input.ReadCount(sizeof(char)));
    for (String& text : strings) {
        text = input.ReadString();
    }
}

EtpProperties ReadProperties(ResourceInput& input)
{
    // The reads follow the layout of the data, so their order must not change. Load checks for
    // failure once, after all of them.
    EtpProperties properties;
    properties.parts.Resize(input.ReadCount(sizeof(uint32_t)));
    for (Array<String>& models : properties.parts) {
        ReadStrings(input, models);
    }
    ReadStrings(input, properties.requiredReels);
    properties.symbols.Resize(input.ReadCount(sizeof(uint16_t)));
    for (Symbol& symbol : properties.symbols) {
        input.ReadSymbolInto(symbol);
    }
    ReadStrings(input, properties.optionalReels);

    properties.propertyName = input.ReadString();
    properties.behaviorName = input.ReadString();
    properties.scriptClassName = input.ReadString();
    input.ReadFloats(properties.values);

    properties.spheres.Resize(input.ReadCount(sizeof(EtpSphere)));
    for (EtpSphere& sphere : properties.spheres) {
        // Braces evaluate their items from left to right, so the four reads fill offsetZ, radius,
        // kind and bone in that order.
        sphere = {input.ReadS32(), input.ReadS32(), input.ReadS32(), input.ReadS32()};
    }
    for (int flag = 0; flag < kEtpFlagCount; ++flag) {
        properties.flags[flag] = input.ReadU8() != 0;
    }
    return properties;
}

}  // namespace

EtpData::~EtpData()
{
    // The loader may be gone already, or its entry may belong to a newer object of the same name.
    if (EtpDataLoader::Exists() && EtpDataLoader::Get().Find(m_name) == this) {
        EtpDataLoader::Get().m_records.erase(m_name);
    }
}

RefPtr<EtpData> EtpDataLoader::DemandLoad(const Symbol& name)
{
    return static_cast<EtpData*>(StreamManager::Get().DemandLoad(name, Get()));
}

RefPtr<RefCounted> EtpDataLoader::Load(ResourceInput& input, const Symbol& name)
{
    if (EtpData* loaded = Find(name)) {
        return loaded;
    }
    EtpProperties properties = ReadProperties(input);
    if (input.HasFailed()) {
        return nullptr;
    }
    // Only data that was read whole gets this far, so a failed read leaves neither a behaviour nor
    // a record.
    BehaviorManager::Instance().SetClassBehavior(name.ToString(), properties.behaviorName);
    return m_records[name] =
               new (AllocKind::CreatureFactories) EtpData(name, std::move(properties));
}

void StartEtpDataLoader()
{
    EtpDataLoader::Create();
}

void StopEtpDataLoader()
{
    EtpDataLoader::Destroy();
    BehaviorManager::Instance().ClearClassBehaviors();
}

}  // namespace qelScene
