/*
 * Loads creature classes by name and gives birth to creatures from them. `FindCreatureFactory`
 * looks among the loaded classes, takes one back from the pending ones, or else loads it. A class
 * that loses its last reference becomes pending and keeps its data until it is asked for again or
 * `ReleasePendingCreatureFactory` deletes it. The registry holds plain pointers, so a caller that
 * keeps a class must hold a reference.
 */
#include "scene/classes/CreatureFactory.h"

#include "anim/AnimManager.h"
#include "anim/graph/AnimationDef.h"
#include "anim/reel/AnimReel.h"
#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "files/tuning/ActorRecord.h"
#include "files/tuning/TuningDataLoader.h"
#include "scene/Creature.h"
#include "scene/CreatureRegion.h"
#include "scene/behavior/BehaviorManager.h"
#include "script/ScriptClass.h"
#include "script/ScriptManager.h"
#include "script/ScriptNames.h"
#include "world/models/ModelManager.h"

#include <cstdlib>

namespace qelScene {
namespace {

using FactoryMap = Map<String, CreatureFactory*>;

/// Neither map holds a reference, and the pending classes have none at all.
struct Registry {
    FactoryMap loaded;
    FactoryMap pending;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

/// Each kind of birth reads it at its first, and keeps to that answer.
bool IsVerboseTraceOn()
{
    return Settings::Get().GetInt("verbosetrace"_sym, 0) == 1;
}

/// Brackets a birth in the log when `on`.
class BirthTrace {
public:
    BirthTrace(bool on, const char* prefix, const String& name)
        : m_prefix(prefix), m_name(name), m_on(on)
    {
        Print("begin");
    }
    ~BirthTrace() { Print("end"); }

private:
    void Print(const char* edge) const
    {
        if (m_on) {
            LogPrintf("#%s Creature: %s%s\n", edge, m_prefix, m_name.CStr());
        }
    }

    const char* m_prefix;
    String m_name;
    bool m_on;
};

/// `text` is "name" or "name=distance". False when there is no such model.
bool AddLevelOfDetail(ModelSet::Entry& entry, const String& text)
{
    const uint32_t split = text.FindCStr("=");
    // The first level always gets distance 0, even if its text gives one. As a later level,
    // "body=20" stores 400, the square.
    const bool hasDistance = split != String::kNone && !entry.parts.IsEmpty();
    const float distance = hasDistance ? std::strtof(text.CStr() + split + 1, nullptr) : 0;
    // Distances and parts share an index. A missing model leaves one distance too many, but then
    // the whole load fails and the class is deleted.
    entry.squaredDistances.PushBack(Square(distance));
    return entry.parts.PushBack(ModelManager::Get().GetModel(Symbol(text.Substr(0, split))));
}

// Lets an optional reel be missing without failing the class: an empty one of the same name stands
// in for it.
RefPtr<AnimReel> FindOrCreateEmptyReel(const Symbol& name)
{
    AnimManager& manager = AnimManager::Get();
    if (RefPtr<AnimReel> reel = manager.FindAnimReel(name)) {
        return reel;
    }
    AnimReelResource empty;
    return MakeRef<AnimReel>(AllocKind::AnimReel, empty, name, &manager);
}

}  // namespace

CreatureFactory::CreatureFactory(const String& name, RefPtr<EtpData> etpData)
    : m_name(name),
      m_etpData(std::move(etpData)),
      m_models(MakeRef<ModelSet>(AllocKind::CreatureFactories))
{
}

CreatureFactory::~CreatureFactory() = default;

void CreatureFactory::OnLastRelease()
{
    Registry& registry = GetRegistry();
    // Compares the pointer and not just the name: a class that was taken out of the registry, or
    // replaced there by another of its name, is deleted at once.
    if (Lookup(registry.loaded, m_name) == this) {
        registry.pending.insert(registry.loaded.extract(m_name));
    } else {
        delete this;
    }
}

bool CreatureFactory::Load()
{
    // Comes first because the spheres go to the first model entry. Success guarantees that there
    // is one, as a class without parts is refused.
    if (!LoadModels()) {
        return false;
    }
    BuildCollisionSpheres();
    if (!LoadAnimation()) {
        return false;
    }

    const EtpProperties& properties = GetProperties();
    m_tuningData = TuningDataLoader::Get().Find(Symbol(m_name));
    m_introData = DefIntroTuneDataLoader::Get().Find(Symbol(properties.behaviorName));
    m_behaviorFactory = BehaviorManager::Instance().Find(properties.behaviorName);
    m_scriptClass = ResolveScriptClass(properties.scriptClassName, names::kCreatures);
    // A script name is enough, whether or not the script class was found. A class with neither a
    // known behaviour nor a script name fails to load.
    return m_behaviorFactory || !properties.scriptClassName.IsEmpty();
}

bool CreatureFactory::LoadModels()
{
    const Array<Array<String>>& parts = GetProperties().parts;
    // One entry for each part, with its levels in order: {"body", "body2=30"} and {"head"} give
    // two entries, the first with squared distances 0 and 900.
    for (const Array<String>& levels : parts) {
        ModelSet::Entry& entry = m_models->entries.EmplaceBack();
        for (const String& level : levels) {
            if (!AddLevelOfDetail(entry, level)) {
                return false;
            }
        }
    }
    return !parts.IsEmpty();
}

/// They replace the collision model of the first model, for every class that shows it.
void CreatureFactory::BuildCollisionSpheres()
{
    Array<CollisionSphere> spheres(AllocKind::CreatureFactories);
    for (const auto& [offsetZ, radius, kind, bone] : GetProperties().spheres) {
        // The centre lies on the model's Z axis. A kind of 0 means solid, and the bone number
        // becomes the sphere's id.
        spheres.PushBack({.centre = WithZ(kOrigin, static_cast<float>(offsetZ)),
                          .radius = static_cast<float>(radius),
                          .kinds = kind != 0 ? static_cast<uint32_t>(kind) : GeometryKind::kSolid,
                          .id = static_cast<uint32_t>(bone)});
    }
    const Array<RefPtr<Model>>& levels = m_models->entries.Front().parts;
    // Without spheres in the class data, the model keeps the collision model it has.
    if (!spheres.IsEmpty() && !levels.IsEmpty()) {
        levels.Front()->SetCollisionModel(CollisionModel::BuildFromSpheres(spheres));
    }
}

bool CreatureFactory::LoadAnimation()
{
    const EtpProperties& properties = GetProperties();
    Array<RefPtr<AnimReel>> reels(AllocKind::CreatureFactories);
    for (const String& name : properties.requiredReels) {
        // A missing required reel fails the class, unlike the optional ones below.
        if (!reels.PushBack(AnimManager::Get().GetAnimReel(name))) {
            return false;
        }
    }
    for (const String& name : properties.optionalReels) {
        reels.PushBack(FindOrCreateEmptyReel(Symbol(name)));
    }

    // With the flag, the class keeps the reels and gets no animation of its own. Otherwise they
    // only decide whether an animation is looked up under the class name, and these references end
    // with the function.
    if (properties.Has(EtpFlag::KeepReels)) {
        m_reels = std::move(reels);
    } else if (!reels.IsEmpty()) {
        m_animation = AnimManager::Get().FindAnimation(Symbol(m_name));
    }
    return true;
}

Creature* CreatureFactory::CreateCreature(const CreatureBirth& birth, TuningData* introData)
{
    static const bool traced = IsVerboseTraceOn();
    const BirthTrace trace(traced, "", birth.name);
    // A class can load on its script name alone, yet it gives birth to nothing if it also names a
    // behaviour that isn't registered.
    const bool lacksBehavior = !m_behaviorFactory && !GetProperties().behaviorName.IsEmpty();
    return lacksBehavior ? nullptr : Creature::Create(birth, this, introData);
}

Creature* CreatureFactory::Create(const CreatureBirth& birth, const Symbol& introDataName)
{
    // A named set of data takes the place of the class's own; an empty name selects the latter.
    return CreateCreature(birth, introDataName ? DefIntroTuneDataLoader::DemandLoad(introDataName)
                                               : m_introData);
}

AnimationDef* CreatureFactory::GetAnimation() const
{
    return m_animation;
}

ScriptClass* CreatureFactory::GetScriptClass() const
{
    return m_scriptClass;
}

const TuningData* CreatureFactory::GetClassData() const
{
    return m_tuningData;
}

CreatureFactory* FindCreatureFactory(const String& className)
{
    Registry& registry = GetRegistry();
    // Takes a pending class back before the lookup. When there is none, the extracted node is
    // empty and the insertion does nothing.
    registry.loaded.insert(registry.pending.extract(className));
    CreatureFactory* factory = Lookup(registry.loaded, className);
    return factory ? factory : LoadCreatureFactory(className);
}

CreatureFactory* LoadCreatureFactory(const String& className)
{
    RefPtr<EtpData> etpData = EtpDataLoader::DemandLoad(Symbol(className));
    if (!etpData) {
        return nullptr;
    }
    auto* factory =
        new (AllocKind::CreatureFactories) CreatureFactory(className, std::move(etpData));
    if (!factory->Load()) {
        // Deleted directly, as nothing refers to it yet and it isn't in the registry.
        delete factory;
        return nullptr;
    }
    return GetRegistry().loaded[className] = factory;
}

// Deletes at most one class and returns whether more are waiting: with three pending, successive
// calls give true, true, false.
bool ReleasePendingCreatureFactory()
{
    FactoryMap& pending = GetRegistry().pending;
    if (!pending.empty()) {
        delete pending.extract(pending.begin()).mapped();
    }
    return !pending.empty();
}

void RemoveCreatureFactories()
{
    // Out of the registry, a class dies with its last reference, which may be this one.
    Array<RefPtr<CreatureFactory>> forgotten(AllocKind::CreatureFactories);
    // The registry is emptied first. Otherwise the last release would find each class still listed
    // and make it pending again instead of deleting it. Classes that creatures still use live on
    // until those let go.
    for (const auto& [name, factory] : std::exchange(GetRegistry().loaded, {})) {
        forgotten.PushBack(factory);
    }
    while (ReleasePendingCreatureFactory()) {
    }
}

Creature* BirthCreature(const String& className, CreatureBirth birth, const Symbol& introDataName)
{
    // A class that is not found is asked for once more.
    RefPtr<CreatureFactory> factory = FindCreatureFactory(className);
    if (!factory) {
        factory = FindCreatureFactory(className);
    }
    if (!factory) {
        return nullptr;
    }
    // `birth` is a copy, so filling in the name doesn't reach the caller's data.
    if (birth.name.IsEmpty()) {
        birth.name = "birthed " + className;
    }
    return factory->Create(birth, introDataName);
}

Creature* CreateCreatureFromEntity(CreatureFactory& factory, const EntityRecord& entity,
                                   CreatureRegion& region, Model* modelOverride,
                                   std::span<const RefPtr<AnimReel>> extraReels)
{
    static const bool traced = IsVerboseTraceOn();
    const BirthTrace trace(traced, "class ", entity.className);
    const ActorData& actor = *entity.actor;
    CreatureBirth birth{
        .position = actor.position,
        .rotation = actor.rotation,
        .name = entity.actorName,
        .region = &region,
        .scriptClass = ResolveScriptClass(actor.groupName, region.GetPackageName()),
        .model = modelOverride,
    };

    // The creature needs an animation of its own only when its class has none and there are reels,
    // either extra ones or the class's. It is named after actor and region, as in "door1:cave".
    if (!factory.GetAnimation() && !(extraReels.empty() && factory.GetReels().empty())) {
        birth.animation =
            AnimManager::Get().FindAnimation(Symbol(entity.actorName + ":" + region.GetName()));
    }
    if (birth.animation) {
        region.KeepResource(*birth.animation);
    }
    return factory.CreateCreature(birth, actor.properties);
}

// The name is lowered before the search. "Doors/Gate" means class "gate" in package "doors", while
// plain "Gate" is sought in the default package. With several slashes, the package ends at the
// first and the class starts after the last: "a/b/c" gives "c" in "a".
ScriptClass* ResolveScriptClass(const String& name, const Symbol& defaultPackage)
{
    if (name.IsEmpty()) {
        return nullptr;
    }
    String path = name;
    path.ToLower();
    const uint32_t firstSlash = path.FindCStr("/");
    if (firstSlash == String::kNone) {
        return ScriptManager::Get().FindClass(Symbol(path), defaultPackage);
    }
    return ScriptManager::Get().FindClass(Symbol(path.Substr(path.ReverseFind('/') + 1)),
                                          Symbol(path.Substr(0, firstSlash)));
}

}  // namespace qelScene
