#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"
#include "files/resource/ResourceLoader.h"

#include <bitset>

namespace qelScene {

/// The switches of a creature class, by their place in its data. The others have no effect.
enum class EtpFlag {
    KeepReels = 3,  ///< Each actor has an animation definition of its own.
    Static = 4,
    NotDynamic = 5,
    Obstruction = 6,
    StopOnContact = 7,
    NeverDrawn = 8,
    LightingOn = 9,
    LightingOff = 10,
    ProbeClone = 12,
    Probed = 14,
};

inline constexpr int kEtpFlagCount = 15;

struct EtpSphere {
    int32_t offsetZ = 0;
    int32_t radius = 0;
    int32_t kind = 0;  ///< `GeometryKind` bits; 0 is solid too.
    int32_t bone = 0;
};

/// What the ".etp" file of a creature class says.
struct EtpProperties {
    bool Has(EtpFlag flag) const { return flags[static_cast<size_t>(flag)]; }

    /// For each part a model's name, then its lower levels of detail as "name=distance".
    Array<Array<String>> parts{AllocKind::CreatureFactories};
    Array<String> requiredReels{AllocKind::CreatureFactories};
    Array<Symbol> symbols{AllocKind::CreatureFactories};
    Array<String> optionalReels{AllocKind::CreatureFactories};
    String propertyName;
    String behaviorName;
    String scriptClassName;  ///< "class" or "package/class".
    float values[3] = {};
    Array<EtpSphere> spheres{AllocKind::CreatureFactories};
    std::bitset<kEtpFlagCount> flags;
};

/// The properties as a resource, named like the class.
class EtpData final : public RefCounted {
public:
    ~EtpData() override;

    const Symbol& GetName() const { return m_name; }
    const EtpProperties& GetProperties() const { return m_properties; }

private:
    friend class EtpDataLoader;

    EtpData(const Symbol& name, EtpProperties properties)
        : m_name(name), m_properties(std::move(properties))
    {
    }

    Symbol m_name;
    EtpProperties m_properties;
};

/// Loads the data of creature classes, and finds it for as long as something else keeps it alive.
class EtpDataLoader final : public ResourceLoader,
                            public Singleton<EtpDataLoader, AllocKind::CreatureFactories> {
public:
    static constexpr ChunkTag kTag = "etpdata";

    EtpDataLoader() : ResourceLoader(kTag) {}

    /// Null when no bundle has brought it.
    static RefPtr<EtpData> DemandLoad(const Symbol& name);

    /// A name that is loaded already gives the same object, and leaves the input unread.
    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;
    EtpData* Find(const Symbol& name) override { return Lookup(m_records, name); }

private:
    friend class EtpData;

    Map<Symbol, EtpData*> m_records;
};

void StartEtpDataLoader();
void StopEtpDataLoader();

}  // namespace qelScene
