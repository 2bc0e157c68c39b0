/*
 * Turns marked model instances into convex sets of world-space planes, each tied to a group and
 * perhaps to that group's script, and keeps a box tree over them. A walker's update asks the tree
 * for candidates, tests their planes, then records entries before exits in the walker's own state.
 * Events go out only when a group's count leaves 0 or returns to it. Tree nodes and walker states
 * hold plain pointers to volumes, so dropping a volume means clearing it from the walkers and
 * rebuilding the tree.
 */
#include "game/creatures/level/SignalVolumes.h"

#include "collision/CollisionModel.h"
#include "regions/RegionDBase.h"
#include "script/ScriptManager.h"
#include "script/ScriptNames.h"
#include "world/cells/TerrainInstance.h"
#include "world/models/Model.h"

#include <algorithm>

namespace game {
namespace {

/// A node of the box tree. A leaf has no children and one volume.
struct VolumeNode {
    Box3 box;
    int32_t left = -1;
    int32_t right = -1;
    SignalVolume* volume = nullptr;
};

/// The module's state. Its statics start on first use and never go, so exit order does not matter.
struct VolumeWorld {
    Array<SignalVolume*> volumes;
    Array<VolumeNode> nodes;
    Array<WalkerSignalVolumeState*> walkers;
};

VolumeWorld& World()
{
    static VolumeWorld* s_world = new (AllocKind::Game) VolumeWorld();
    return *s_world;
}

constexpr bool StrictlyHolds(const Box3& box, const Vec4& p)
{
    // A point on a face is outside, so a box that is flat along one axis holds nothing.
    return box.min.x < p.x && p.x < box.max.x && box.min.y < p.y && p.y < box.max.y &&
           box.min.z < p.z && p.z < box.max.z;
}

const CollisionModelProperties* PropertiesOf(const TerrainInstance& instance)
{
    const Model* model = instance.GetModel();
    const CollisionModel* collision = model ? model->GetCollisionModel() : nullptr;
    return collision ? collision->GetProperties() : nullptr;
}

bool IsSignalVolume(const TerrainInstance& instance)
{
    const CollisionModelProperties* properties = PropertiesOf(instance);
    // Only the presence of the keyword counts; its value is not read.
    return properties && properties->Get().Find(Symbol("SignalVolume")) != nullptr;
}

/// Splits the run at its median along the longest side of its box, so that near volumes share
/// subtrees. Returns the node's index.
int32_t BuildNode(Array<VolumeNode>& nodes, std::span<SignalVolume*> volumes)
{
    const int32_t index = int32_t(nodes.GetCount());
    // The node is added before its children, which puts the root at index 0, where queries start.
    // It is reached by index from here on, since the recursion appends to the same array.
    nodes.PushBack({});
    Box3 box = Box3::Empty();
    for (const SignalVolume* volume : volumes) {
        box.AddPoint(volume->GetBounds().min);
        box.AddPoint(volume->GetBounds().max);
    }
    nodes[index].box = box;
    // The run must not be empty. From two volumes up both halves get at least one, so the
    // recursion ends in single leaves: 5 splits into 2 and 3, and 3 into 1 and 2.
    if (volumes.size() == 1) {
        nodes[index].volume = volumes.front();
        return index;
    }
    const Vec4 size = box.max - box.min;
    // Ties go to x, then y: a box of 4 by 10 by 10 is split along y.
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const auto middle = volumes.begin() + volumes.size() / 2;
    // This only partitions the run around its middle, without sorting it. The split is by count,
    // so volumes with equal centres are still divided.
    std::nth_element(volumes.begin(), middle, volumes.end(),
                     [axis](const SignalVolume* a, const SignalVolume* b) {
                         return a->GetBounds().GetCentre()[axis] < b->GetBounds().GetCentre()[axis];
                     });
    const int32_t left = BuildNode(nodes, {volumes.begin(), middle});
    const int32_t right = BuildNode(nodes, {middle, volumes.end()});
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

void QueryNode(const Array<VolumeNode>& nodes, int32_t index, const Vec4& point,
               Array<SignalVolume*>& found)
{
    const VolumeNode& node = nodes[index];
    // A parent's box encloses its children's boxes, so a point outside it cannot be in a leaf
    // below and the whole subtree is skipped.
    if (!StrictlyHolds(node.box, point)) {
        return;
    }
    if (node.volume) {
        found.PushBack(node.volume);
        return;
    }
    QueryNode(nodes, node.left, point, found);
    QueryNode(nodes, node.right, point, found);
}

/// Fires an event on the script when it is enabled, and tells the walker when the script asks it
/// to, or when there is no script.
template <class Event, class Tell>
void Notify(SignalVolume& volume, const Event& event, Tell tell, Creature* creature)
{
    SignalVolumeScript* script = volume.GetScript();
    if (!script) {
        tell();
        return;
    }
    // A disabled script silences the walker's listener too, not just the event.
    if (!SignalVolumeScript::s_enabled.Get(*script)) {
        return;
    }
    // The pin keeps the collector from taking the script while its own event runs.
    const GCPin pin(script);
    event(*script, volume.GetGroupName(), creature);
    // Read after the event, so a handler can still decide whether the walker is told.
    if (SignalVolumeScript::s_notifyWalker.Get(*script)) {
        tell();
    }
}

}  // namespace

SignalVolume::SignalVolume(const TerrainInstance& instance, const RegionDBase& region)
    : m_planes(AllocKind::Game),
      m_instanceName(instance.GetName()),
      m_groupName(instance.GetName()),
      m_region(&region)
{
    String className;
    if (const CollisionModelProperties* properties = PropertiesOf(instance)) {
        // Without a group name in its properties the volume's group is named after the instance.
        if (properties->Get().GetString(names::kGroupName, className)) {
            m_groupName = Symbol(className);
        }
    }
    FindScript(region, className);
    AddPlanes(instance);
}

/// Volumes of one group share the first object of its class.
void SignalVolume::FindScript(const RegionDBase& region, const String& className)
{
    const Symbol name(className);
    ScriptClass* scriptClass = ScriptManager::Get().FindClass(name, region.GetPackageName());
    if (!scriptClass) {
        return;
    }
    // An object that already exists is shared without being started again. If it is of another
    // type the volume gets no script, and no second object is made.
    if (ScriptObject* first = scriptClass->GetFirstInstance()) {
        m_script = static_cast<SignalVolumeScript*>(
            first->IsA(Symbol("signalvolumescript")) ? first : nullptr);
        return;
    }
    m_script = SignalVolumeScript::New(name, region.GetPackageName());
    if (m_script) {
        m_script->StartObject();
    }
}

void SignalVolume::AddPlanes(const TerrainInstance& instance)
{
    const Model* model = instance.GetModel();
    const CollisionModel* collision = model ? model->GetCollisionModel() : nullptr;
    if (!collision) {
        return;
    }
    // Bounds and planes are put in world space once, so point tests need no transform, and a later
    // move of the instance does not carry the volume along.
    const Mat44& matrix = instance.GetMatrix();
    m_bounds = collision->GetWorldBounds(matrix);
    const CollisionMesh& mesh = collision->GetMesh();
    for (const CollisionFace& face : mesh.GetFaces()) {
        const Triangle triangle = mesh.GetTriangle(face);
        AddPlane(MatrixTransformPoint(matrix, triangle.corners[0]),
                 MatrixTransformPoint(matrix, triangle.corners[1]),
                 MatrixTransformPoint(matrix, triangle.corners[2]));
    }
}

/// Triangles of one side of the shape give the same plane; it is kept once.
void SignalVolume::AddPlane(const Vec4& a, const Vec4& b, const Vec4& c)
{
    // The corner order decides which side is inside. Corners (0,0,2), (1,0,2), (0,1,2) give the
    // normal (0,0,1) and d = -2; a point at z = 1 yields -1 and is inside, one at z = 3 yields 1
    // and is outside.
    const Vec4 normal = Normalize(Cross(b - a, c - a));
    const float d = -Dot(normal, a);
    // Both tests must pass, and the first plane found stays. With equal normals, d of -2 and -2.05
    // merge; normals may differ by a length of 0.1, which is nearly 6 degrees.
    for (const Plane& plane : m_planes) {
        if (std::abs(d - plane.d) < kSameDistance &&
            LengthSquared(normal - plane.normal) < kSameNormalSquared) {
            return;
        }
    }
    m_planes.PushBack({normal, d});
}

bool SignalVolume::Contains(const Vec4& point) const
{
    return std::ranges::all_of(
        m_planes, [&point](const Plane& plane) { return Dot(plane.normal, point) + plane.d < 0; });
}

WalkerSignalVolumeState::WalkerSignalVolumeState()
{
    // The list holds this object's address, which is how a dropped volume reaches every walker;
    // the destructor has to take it out again.
    World().walkers.PushBack(this);
}

WalkerSignalVolumeState::~WalkerSignalVolumeState()
{
    Array<WalkerSignalVolumeState*>& walkers = World().walkers;
    if (const int index = walkers.IndexOf(this);
        index != Array<WalkerSignalVolumeState*>::kNotFound) {
        walkers.RemoveAt(uint32_t(index));
    }
}

/// The entry stays, empty; the group's count falls, but no further than 0.
void WalkerSignalVolumeState::Forget(const SignalVolume& volume)
{
    for (auto& [name, inside] : m_inside) {
        if (inside != &volume) {
            continue;
        }
        // Emptying the entry makes a later volume with the same instance name count as a fresh
        // entry. No event is fired and no listener is told.
        inside = nullptr;
        if (int32_t* count = Find(m_counts, volume.GetGroupName()); count && *count > 0) {
            --*count;
        }
    }
}

void SignalVolumes::LoadRegion(const RegionDBase& region)
{
    Array<TerrainInstance*> instances(AllocKind::Game);
    region.GetModelInstances(instances);
    for (const TerrainInstance* instance : instances) {
        if (IsSignalVolume(*instance)) {
            World().volumes.PushBack(new (AllocKind::Game) SignalVolume(*instance, region));
        }
    }
    // One rebuild after the loop covers all the volumes that the region added.
    RebuildTree();
}

void SignalVolumes::UnloadRegion(const RegionDBase& region)
{
    Array<SignalVolume*>& volumes = World().volumes;
    // Moving the survivors over in sequence keeps the creation order that GetVolumes promises.
    Array<SignalVolume*> kept(AllocKind::Game);
    for (SignalVolume* volume : volumes) {
        if (volume->GetRegion() != &region) {
            kept.PushBack(volume);
            continue;
        }
        // Walkers must let go before the delete, since their entries are plain pointers.
        for (WalkerSignalVolumeState* walker : World().walkers) {
            walker->Forget(*volume);
        }
        delete volume;
    }
    volumes = std::move(kept);
    // Until this runs the tree still points at deleted volumes, so no query may come between.
    RebuildTree();
}

void SignalVolumes::RemoveAll()
{
    for (SignalVolume* volume : World().volumes) {
        for (WalkerSignalVolumeState* walker : World().walkers) {
            walker->Forget(*volume);
        }
        delete volume;
    }
    World().volumes.Clear();
    RebuildTree();
    // Collecting comes last: while the volumes existed, their root pointers kept the scripts
    // alive.
    if (GarbageCollector::Exists()) {
        GarbageCollector::Get().FullCollect();
    }
}

std::span<SignalVolume* const> SignalVolumes::GetVolumes()
{
    return World().volumes;
}

void SignalVolumes::RebuildTree()
{
    VolumeWorld& world = World();
    // Cleared even when no volumes are left, so that queries find no stale nodes.
    world.nodes.Clear();
    if (world.volumes.IsEmpty()) {
        return;
    }
    // Building reorders its run, so it works on a copy and the creation order survives.
    Array<SignalVolume*> order = world.volumes;
    // A tree with n leaves has n - 1 inner nodes: 3 volumes need 5 nodes, and 6 are reserved.
    world.nodes.Reserve(2 * order.GetCount());
    BuildNode(world.nodes, {order.begin(), order.end()});
}

void SignalVolumes::QueryPoint(const Vec4& point, Array<SignalVolume*>& found)
{
    if (!World().nodes.IsEmpty()) {
        QueryNode(World().nodes, 0, point, found);
    }
}

void SignalVolumes::UpdateCreature(WalkerSignalVolumeState& state, Creature* creature,
                                   SignalVolumeListener& listener)
{
    // A disabled walker's state is frozen. If it leaves a volume meanwhile, the exit is noticed at
    // the first update after it is enabled again.
    if (!creature || !state.m_enabled) {
        return;
    }
    const Vec4 position = creature->GetPosition();
    Array<SignalVolume*> candidates(AllocKind::GameSensor);
    QueryPoint(position, candidates);
    for (SignalVolume* volume : candidates) {
        if (volume->Contains(position)) {
            Enter(state, *volume, creature, listener);
        }
    }
    // Exits come after entries so that stepping from one volume into another of the same group
    // takes the count from 1 to 2 and back to 1, with no events. The reverse order would report an
    // exit and an entry.
    Leave(state, creature, listener);
}

void SignalVolumes::Enter(WalkerSignalVolumeState& state, SignalVolume& volume, Creature* creature,
                          SignalVolumeListener& listener)
{
    // A name seen for the first time gets a null entry here, which reads as not inside.
    SignalVolume*& inside = state.m_inside[volume.GetInstanceName()];
    const SignalVolume* previous = std::exchange(inside, &volume);
    if (previous) {
        return;
    }
    // A copy, because the event may drop the volume before the listener is told.
    const Symbol group = volume.GetGroupName();
    // Only the step from 0 to 1 is reported; entering a second volume of the group makes it 2 in
    // silence.
    if (state.m_counts[group]++ != 0) {
        return;
    }
    Notify(
        volume, SignalVolumeScript::Send_onenter, [&] { listener.OnEnter(creature, group); },
        creature);
}

/// The walk goes over the names in order; scripts that the events run may drop volumes, which
/// empties their entries, so each entry is read again when its turn comes.
void SignalVolumes::Leave(WalkerSignalVolumeState& state, Creature* creature,
                          SignalVolumeListener& listener)
{
    // Read once, so every volume in this pass is judged from the same place even if an event moves
    // the creature.
    const Vec4 position = creature->GetPosition();
    Array<Symbol> names(AllocKind::GameSensor);
    for (const auto& [name, volume] : state.m_inside) {
        if (volume) {
            names.PushBack(name);
        }
    }
    for (const Symbol& name : names) {
        SignalVolume* volume = Lookup(state.m_inside, name);
        if (!volume) {
            continue;
        }
        const Symbol group = volume->GetGroupName();
        int32_t& count = state.m_counts[group];
        if (count == 0 || volume->Contains(position)) {
            continue;
        }
        // The entry and the count are settled before the event. If the handler drops this volume,
        // Forget finds no entry and does not lower the count a second time.
        state.m_inside[name] = nullptr;
        if (--count <= 0) {
            Notify(
                *volume, SignalVolumeScript::Send_onexit, [&] { listener.OnExit(creature, group); },
                creature);
        }
    }
}

}  // namespace game
