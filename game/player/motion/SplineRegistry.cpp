/*
 * Keeps the splines that the hero can use and answers which one is nearest to a position. Loading
 * a region rebuilds the scurry and rail lists from all the splines of the manager, but adds winds
 * only from that region's first package. Each wind pairs a script object with the spline it names.
 * Dumping a region takes its winds out again by package name. The region hooks do nothing until
 * the registry has been created, so CreateOnce must come before the loads that should count.
 */
#include "game/player/motion/SplineRegistry.h"

#include "game/creatures/level/LevelScripts.h"
#include "game/player/motion/NamedMember.h"

#include "regions/RegionDBase.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptObject.h"
#include "script/ScriptPackage.h"
#include "script/binding/BoundDescriptor.h"
#include "world/splines/SplineManager.h"

#include <cstring>

namespace game {

namespace {

constexpr const char* kWindClass = "basewindscript";

int32_t FindMemberOffset(const ScriptObject& script, const char* name, ScriptTypeKind kind)
{
    return FindMemberOffsetByName(script, Symbol(name, false), kind);
}

int32_t FindIntOffset(const ScriptObject& script, const char* name)
{
    const int32_t offset = FindMemberOffset(script, name, ScriptTypeKind::Int);
    // The member may be declared as an integer or as an enum; the searches read either as an
    // `int32_t`.
    return offset >= 0 ? offset : FindMemberOffset(script, name, ScriptTypeKind::Enum);
}

/// The wind's native side, when the wind's own type made the object: a package may declare a
/// class of that name that is a plain script, which has the members but no switch.
const BaseWindScript* AsWindScript(const ScriptObject& script)
{
    const NativeTypeDescriptor* type = script.GetClass()->GetDescriptor();
    return type && type->GetClassName().key == Symbol(kWindClass, false)
               ? static_cast<const BaseWindScript*>(&script)
               : nullptr;
}

template <class T>
T ReadMember(const ScriptObject& script, int32_t offset)
{
    return ReadMemberAt<T>(script, offset);
}

}  // namespace

SplineRegistry::SplineRegistry() = default;
SplineRegistry::~SplineRegistry() = default;

void SplineRegistry::CreateOnce()
{
    if (!Exists()) {
        Create();
    }
}

void SplineRegistry::FillList(Array<RefPtr<Spline>>& list, const char* tag)
{
    // Each fill starts from an empty list, so a spline that was listed for an earlier region is
    // not listed twice. Without a spline manager the list stays empty.
    list.Clear();
    if (!SplineManager::Exists()) {
        return;
    }
    const SplineManager& splines = SplineManager::Get();
    for (int index = 0; index < splines.GetCount(); ++index) {
        RefPtr<Spline> spline = splines.GetSpline(index);
        // The tag may stand anywhere in the spline's name.
        if (std::strstr(spline->GetName().GetText(), tag)) {
            list.PushBack(std::move(spline));
        }
    }
}

void SplineRegistry::AddScurrySplines([[maybe_unused]] const RegionDBase* region, float radius)
{
    // Kept squared because the search compares squared distances: a radius of 5 is stored as 25.
    m_scurryRadiusSquared = radius * radius;
    FillList(m_scurrySplines, kScurryTag);
}

void SplineRegistry::AddRailSplines(float radius)
{
    m_railRadiusSquared = radius * radius;
    FillList(m_railSplines, kRailTag);
}

bool SplineRegistry::AddWind(ScriptObject& script, const Symbol& packageName, WindEntry& entry)
{
    const int32_t splineOffset = FindMemberOffset(script, "spline", ScriptTypeKind::Symbol);
    const Symbol splineName = ReadMember<Symbol>(script, splineOffset);
    RefPtr<Spline> spline = splineName && SplineManager::Exists()
                                ? SplineManager::Get().FindSpline(splineName)
                                : nullptr;
    if (!spline) {
        return false;
    }
    // The offsets are looked up once, while the values behind them are read at every search, so
    // changes made by the script take effect. A member that the class lacks gets -1 and later
    // reads as zero.
    entry = {
        .script = &script,
        .spline = std::move(spline),
        .packageName = packageName,
        .radiusOffset = FindMemberOffset(script, "radius", ScriptTypeKind::Float),
        .accelOffset = FindMemberOffset(script, "accel", ScriptTypeKind::Float),
        .resistOffset = FindMemberOffset(script, "resist", ScriptTypeKind::Float),
        .taperStartOffset = FindMemberOffset(script, "taperstart", ScriptTypeKind::Float),
        .typeOffset = FindIntOffset(script, "type"),
    };
    return true;
}

void SplineRegistry::AddWindSplines(const RegionDBase& region)
{
    if (const ScriptPackage* package = region.GetFirstPackage()) {
        AddWindsOfPackage(*package);
    }
}

void SplineRegistry::AddWindsOfPackage(const ScriptPackage& package)
{
    for (const auto& [name, scriptClass] : package.GetClasses()) {
        if (!scriptClass || !scriptClass->IsA(Symbol(kWindClass, false))) {
            continue;
        }
        ScriptObject* script = NewObjectOfType(kWindClass, "native", name, package.GetName());
        WindEntry entry;
        // A wind script is started and listed only once its spline has been found; otherwise it
        // gets no entry.
        if (script && AddWind(*script, package.GetName(), entry)) {
            script->StartObject();
            m_windEntries.PushBack(std::move(entry));
        }
    }
}

ScriptObject* SplineRegistry::GetWindScript(int index) const
{
    // The index must name an existing entry. The result can be null, a case that the wind search
    // and RemovePackage also allow for.
    return m_windEntries[index].script.Get();
}

void SplineRegistry::RemoveRegion(const RegionDBase& region)
{
    const ScriptPackage* package = region.GetFirstPackage();
    // Winds are matched by package name, so a region without a first package is still matched by
    // the name it carries itself.
    RemovePackage(package ? package->GetName() : region.GetPackageName());
}

void SplineRegistry::RemovePackage(const Symbol& packageName)
{
    // Entries whose script has gone are swept out as well, whatever package they came from. The
    // scurry and rail lists are not touched; they hold their splines until the next fill.
    m_windEntries.RemoveIf(
        [&](const WindEntry& entry) { return !entry.script || entry.packageName == packageName; });
}

SplineRegistry::Nearest SplineRegistry::FindNearestOnList(const Array<RefPtr<Spline>>& list,
                                                          float radiusSquared, const Vec4& position)
{
    Nearest best;
    for (const RefPtr<Spline>& spline : list) {
        const SplineNearest found = spline->FindNearest(position);
        // Both comparisons are strict: with a radius of 5 a squared distance of 24 counts and 25
        // does not, and of two equally near splines the earlier one stays.
        if (found.distanceSquared < radiusSquared && found.distanceSquared < best.distanceSquared) {
            best = {spline, found.position, found.distanceSquared, found.direction};
        }
    }
    return best;
}

SplineRegistry::Nearest SplineRegistry::FindNearestScurry(const Vec4& position) const
{
    return FindNearestOnList(m_scurrySplines, m_scurryRadiusSquared, position);
}

SplineRegistry::Nearest SplineRegistry::FindNearestRail(const Vec4& position) const
{
    return FindNearestOnList(m_railSplines, m_railRadiusSquared, position);
}

SplineRegistry::NearestWind SplineRegistry::FindNearestWind(const Vec4& position) const
{
    NearestWind best;
    for (const WindEntry& entry : m_windEntries) {
        const ScriptObject* script = entry.script.Get();
        if (!script || !script->GetData()) {
            continue;
        }
        // Only a wind made by the native type has a switch to ask; a plain script of that class
        // name always takes part.
        if (const BaseWindScript* wind = AsWindScript(*script); wind && !wind->IsEnabled()) {
            continue;
        }
        // Unlike scurry and rail splines, each wind brings its own radius. A missing one reads as
        // 0, which no squared distance is below, so that wind is never chosen.
        const float radius = ReadMember<float>(*script, entry.radiusOffset);
        const SplineNearest found = entry.spline->FindNearest(position);
        if (found.distanceSquared < radius * radius &&
            found.distanceSquared < best.distanceSquared) {
            // The nearest wind wins, however wide its radius is, and its script values are copied
            // as they stand at this moment; later changes show only in a new search.
            best.spline = entry.spline;
            best.point = found.position;
            best.distanceSquared = found.distanceSquared;
            best.direction = found.direction;
            best.accel = ReadMember<float>(*script, entry.accelOffset);
            best.resist = ReadMember<float>(*script, entry.resistOffset);
            best.taperStart = ReadMember<float>(*script, entry.taperStartOffset);
            best.type = ReadMember<int32_t>(*script, entry.typeOffset);
        }
    }
    return best;
}

void SplineRegistry::OnRegionLoaded(const RegionDBase& region)
{
    if (!Exists()) {
        return;
    }
    SplineRegistry& registry = Get();
    // The order of these calls is free, as each one fills its own list.
    registry.AddScurrySplines(&region, kScurryRadius);
    registry.AddRailSplines(kRailRadius);
    registry.AddWindSplines(region);
}

void SplineRegistry::OnRegionDumpStarted(const RegionDBase& region)
{
    if (Exists()) {
        Get().RemoveRegion(region);
    }
}

}  // namespace game
