/*
 * Brings a region in as a state machine: Step calls RunState, which runs the handler of m_state
 * and returns the state to go on with. The normal path streams the bundle, takes the database that
 * RegionLoader has read from it, finds the creature classes, starts the region script, births the
 * actors, starts the creatures, and only then registers and announces the region. m_region stays
 * null until a database is usable, which is how RecordOutcome tells failure from success. Cancel
 * leads to Unwind instead, which finishes without recording an outcome.
 */
#include "regions/RegionLoadJob.h"

#include "collision/PlannerService.h"
#include "files/streams/StreamManager.h"
#include "regions/NativeRegionScript.h"
#include "regions/PersistentDataProvider.h"
#include "regions/RegionBigfile.h"
#include "regions/RegionLoader.h"
#include "regions/RegionRegistry.h"
#include "render/view/RenderWorld.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/classes/CreatureFactory.h"
#include "script/PersistentData.h"

namespace qelScene {

namespace {

/// Creatures start from the lowest up.
float GetStartOrder(const Creature* creature)
{
    constexpr int kStartOrderValue = 2;
    const CreatureFactory* factory = creature->GetFactory();
    return factory ? factory->GetProperties().values[kStartOrderValue] : 0.0f;
}

}  // namespace

// The lookup that fills m_region relies on m_name being declared, and so initialised, before it.
RegionLoadJob::RegionLoadJob(const String& name, RenderWorld* world, bool skipBundle)
    : m_name(NormalizeRegionName(name)),
      m_world(world),
      m_skipBundle(skipBundle),
      m_region(FindLoadedRegion(m_name))
{
    // A region that is already loaded needs no work: RecordOutcome clears any earlier failure, and
    // GetRegion returns the loaded one.
    if (m_region) {
        m_state = State::Outcome;
    }
}

RegionLoadJob::~RegionLoadJob()
{
    // A database that was read but never taken would otherwise stay with RegionLoader, and a later
    // load would get it.
    DiscardDatabase();
}

bool RegionLoadJob::Step()
{
    if (m_state == State::Bundle && m_stream && !m_stream->IsFinished()) {
        return StreamManager::Get().Update();
    }
    if (!IsBusy()) {
        return false;
    }
    // A handler that returns its own state keeps its place in its list; a change of state begins
    // the next list at 0.
    if (const State next = RunState(); next != m_state) {
        m_state = next;
        m_next = 0;
    }
    return true;
}

bool RegionLoadJob::Cancel()
{
    if (m_state == State::Bundle) {
        m_state = State::Cancel;
        return true;
    }
    return false;
}

RegionLoadJob::State RegionLoadJob::RunState()
{
    switch (m_state) {
    case State::Bundle:
        return m_stream ? CloseBundle() : OpenBundle();
    case State::Database:
        return TakeDatabase();
    case State::Markers:
        return ListClasses();
    case State::Classes:
        return LoadNextClass();
    case State::Script:
        return StartScript();
    case State::Births:
        return BirthNextActor();
    case State::Starts:
        return StartNextCreature();
    case State::Register:
        return Register();
    case State::Announce:
        return Announce();
    case State::Outcome:
        return RecordOutcome();
    case State::Cancel:
        return Unwind();
    case State::Finished:
        break;
    }
    return State::Finished;
}

RegionLoadJob::State RegionLoadJob::OpenBundle()
{
    if (m_skipBundle || IsRegionBigfileOpen()) {
        return State::Database;
    }
    // Staying in Bundle with m_stream set makes Step update the StreamManager until the stream has
    // finished, and RunState then picks CloseBundle. Without a stream m_region is still null, so
    // the outcome is a failure.
    m_stream = StreamManager::Get().OpenBigfile(GetRegionBigfilePath(m_name));
    return m_stream ? State::Bundle : State::Outcome;
}

RegionLoadJob::State RegionLoadJob::CloseBundle()
{
    const std::unique_ptr<StreamLoader> stream = std::move(m_stream);
    // A bundle that fails part way has still filed what came before: the region may be among it.
    m_bundle = stream->GetResourceList();
    return State::Database;
}

RegionLoadJob::State RegionLoadJob::TakeDatabase()
{
    const RefPtr<RegionDBase> region = RegionLoader::Get().Take(m_name);
    if (!region) {
        return State::Outcome;
    }
    region->SetRenderWorld(m_world ? m_world : GetMainRenderWorld());
    if (!region->BindCellGroups()) {
        return State::Outcome;
    }
    // Set only once the cell groups are bound; a region that fails to bind is dropped, and the job
    // ends as failed.
    m_region = region;
    return State::Markers;
}

RegionLoadJob::State RegionLoadJob::ListClasses()
{
    m_region->BuildMarkerMap();
    m_region->CollectActorClasses(m_classNames);
    return State::Classes;
}

RegionLoadJob::State RegionLoadJob::LoadNextClass()
{
    // Two names take three steps: m_next goes from 0 to 2, and the third step finds the end. An
    // empty list moves on at once.
    if (m_next == m_classNames.GetCount()) {
        return State::Script;
    }
    const String& name = m_classNames[m_next++];
    if (CreatureFactory* factory = FindCreatureFactory(name)) {
        m_classes.EmplaceBack(factory);
    } else {
        // A missing class does not fail the load; BirthNextActor leaves out its actors.
        m_failedClasses.PushBack(name);
    }
    return State::Classes;
}

RegionLoadJob::State RegionLoadJob::StartScript()
{
    NativeRegionScript* script = CreateRegionScript("regionscript"_sym, m_region->GetPackageName());
    m_region->SetRegionScript(script);
    if (script) {
        script->SetRegion(m_region);
        script->StartObject();
    }
    m_region->CollectActors(m_actors);
    return State::Births;
}

RegionLoadJob::State RegionLoadJob::BirthNextActor()
{
    if (m_next == m_actors.GetCount()) {
        // Both happen between the last birth and the first start, so that the saved state is in
        // place before any listed creature starts.
        ListCreaturesToStart();
        RestorePersistentData();
        return State::Starts;
    }
    const auto& [data, className, name] = m_actors[m_next++];
    if (!m_failedClasses.Contains(className)) {
        const DeferredStartScope deferred;
        m_region->BirthActor(name, className, data);
    }
    return State::Births;
}

/// All that have not started, whichever region has placed them.
void RegionLoadJob::ListCreaturesToStart()
{
    for (Creature* creature : CreatureManager::Get().GetAwake()) {
        if (!creature->HasFlag(CreatureFlag::kStarted)) {
            m_startList.EmplaceBack(creature);
        }
    }
    // Stable, so that equals keep their order from the awake list: orders 1, 0, 1 put the 0 first
    // and then both 1s as they stood. A creature without a factory counts as 0.
    std::ranges::stable_sort(m_startList, {}, GetStartOrder);
}

void RegionLoadJob::RestorePersistentData()
{
    PersistentDataProvider* provider = PersistentDataProvider::Get();
    const ScriptPackage* package = m_region->GetFirstPackage();
    if (!provider || !package || !provider->HasData(*package)) {
        return;
    }
    if (const PersistentData* data = provider->GetData(Symbol(m_name))) {
        data->Apply(*package);
    }
}

RegionLoadJob::State RegionLoadJob::StartNextCreature()
{
    if (m_next < m_startList.GetCount()) {
        if (Creature* creature = m_startList[m_next++]) {
            creature->Start();
        }
        // A Start may have queued other creatures for hibernation, so the queue is filtered after
        // each one.
        HoldBackHibernations();
    }
    // Tests m_next after it has moved, so the step that starts the last creature also lets them
    // run. An empty list comes straight here.
    if (m_next < m_startList.GetCount()) {
        return State::Starts;
    }
    LetCreaturesRun();
    return State::Register;
}

/// A creature that is hibernated before its turn would be started in its sleep.
void RegionLoadJob::HoldBackHibernations()
{
    CreatureManager::Get().GetHibernateQueue().RemoveIf([this](Creature* creature) {
        // Requests for creatures that have started, or whose home is another region, stay in the
        // queue.
        const bool tooEarly =
            !creature->HasFlag(CreatureFlag::kStarted) && creature->GetHomeRegion() == m_region;
        if (tooEarly) {
            m_heldBack.EmplaceBack(creature);
        }
        return tooEarly;
    });
}

void RegionLoadJob::LetCreaturesRun()
{
    for (Creature* creature : m_heldBack) {
        QueueHibernate(creature);
    }
    // The running flag is given to the whole list in one pass, after its last start. Creatures
    // destroyed since then read as null.
    for (Creature* creature : m_startList) {
        if (creature) {
            creature->SetFlag(CreatureFlag::kRunning, true);
        }
    }
}

RegionLoadJob::State RegionLoadJob::Register()
{
    CreatureManager::Get().StoreAllPreviousPositions();
    // Until now the registry has not known the region, so a dump could not withdraw it half built.
    AddLoadedRegion(m_name, m_region);
    m_region->HoldPackageClasses();

    PlannerService* planner = PlannerService::Get();
    if (planner && m_region->GetRenderWorld() == GetMainRenderWorld()) {
        m_region->SetPlanningInfo(planner->OnRegionLoaded(*m_region));
    }
    return State::Announce;
}

RegionLoadJob::State RegionLoadJob::Announce()
{
    // Held since CloseBundle, the bundle's list is let go only after the births and starts are
    // over.
    m_bundle.Reset();
    RegionChangeMessage message;
    BroadcastCreatureMessage(message);
    return State::Outcome;
}

RegionLoadJob::State RegionLoadJob::RecordOutcome()
{
    SetRegionFailed(m_name, !m_region);
    return State::Finished;
}

/// Parks what the stream has loaded, and then deletes one resource in each step.
RegionLoadJob::State RegionLoadJob::Unwind()
{
    if (m_stream) {
        // A database that has been read lies with RegionLoader, not with the stream, so it is
        // dropped separately. m_discarded is the release owner just while the stream is destroyed;
        // later calls find m_stream null and go on to the sweep.
        DiscardDatabase();
        PushReleaseOwner(m_discarded);
        m_stream.reset();
        PopReleaseOwner();
        return State::Cancel;
    }
    if (m_discarded.Sweep(kZeroTicks)) {
        return State::Cancel;
    }
    m_discarded.Clear();
    return State::Finished;
}

void RegionLoadJob::DiscardDatabase()
{
    // The destructor also comes here, and may run after the loader has been destroyed.
    if (RegionLoader::Exists()) {
        RegionLoader::Get().Take(m_name);
    }
}

}  // namespace qelScene
