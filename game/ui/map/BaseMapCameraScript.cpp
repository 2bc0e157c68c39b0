/*
 * Runs the map screen's camera: it loads a level's map or the facility map, orbits a pivot under
 * player control and draws the result. The Open functions all go through PrepareMap and
 * FinishOpening, which set the angles, focus a section and show the map. From then on Tick turns
 * input into target angles, pivot and zoom, and builds the camera matrix that RenderMapPass draws
 * with. A transition blends only the matrix, never the stored targets. CloseMap undoes the flags,
 * input and field of view, and is also the way out when an opening fails.
 */
#include "game/ui/map/BaseMapCameraScript.h"

#include "core/math/Angle.h"
#include "core/tasks/TimeGroup.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/GameInputDevice.h"
#include "game/app/state/GameState.h"
#include "game/app/state/GlobalScriptClasses.h"
#include "game/app/state/GlobalScripts.h"
#include "game/ui/map/MapInput.h"
#include "render/RenderDevice.h"
#include "render/view/View.h"
#include "render/view/Viewport.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/lighting/LightModulation.h"
#include "script/binding/BoundDescriptor.h"
#include "world/cells/Cell.h"
#include "world/map/LevelMapManager.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

const Symbol kMapTopic = "uimap"_sym;
constexpr float kTransitionEase = 0.25f;
// In radians; UpdateCameraMatrix leaves out rotations no larger than this.
constexpr float kAngleEpsilon = 0.001f;
constexpr float kDeadZoneStretch = 1.3333334f;

// Roots the script so that the garbage collector keeps it between Acquire and Release.
GCRootPtr<BaseMapCameraScript> s_mapCamera;

const Symbol& FacilityMapName()
{
    static const Symbol name(kFacilityMapName, /*copy=*/false);
    return name;
}

// Output starts from 0 at the edge of the dead zone, so there is no jump there. An input 0.3 past
// the edge gives 0.4, with the sign kept.
float ApplyMapDeadZone(float value)
{
    if (value < -BaseMapCameraScript::kDeadZone) {
        return (value + BaseMapCameraScript::kDeadZone) * kDeadZoneStretch;
    }
    if (value > BaseMapCameraScript::kDeadZone) {
        return (value - BaseMapCameraScript::kDeadZone) * kDeadZoneStretch;
    }
    return 0;
}

float Wrapped(float angle)
{
    WrapAnglePi(angle);
    return angle;
}

const Creature* FirstPlayerCreature()
{
    if (!CreatureManager::Exists()) {
        return nullptr;
    }
    const std::span<Creature* const> players = CreatureManager::Get().GetPlayers();
    return players.empty() ? nullptr : players.front();
}

/// The creature's cell, or of its cells the first that holds its feet: one that stands in a
/// doorway still reaches into the room that it came from, which it joined first.
Symbol GetCellHoldingCreature(const Creature& creature)
{
    // The order of the cells matters, as the first match wins. Cells with empty bounds are passed
    // over, and if none holds the position the creature's ordinary cell name is used.
    for (const Cell* cell : creature.GetDrawable().GetCells()) {
        const CellBounds& bounds = cell->GetBounds();
        if (!bounds.isEmpty && bounds.box.Contains(creature.GetPosition())) {
            return cell->GetName();
        }
    }
    return GetCellNameOfCreature(&creature);
}

}  // namespace

BaseMapCameraScript* BaseMapCameraScript::New(const Symbol& className, const Symbol& packageName)
{
    return static_cast<BaseMapCameraScript*>(
        NewObjectOfType("basemapcamerascript", kNativePackage, className, packageName));
}

void BaseMapCameraScript::Acquire()
{
    // An earlier camera closes its map first, so its section flags do not outlive it.
    Release();
    s_mapCamera = New("mapcamerascript"_sym, "camera"_sym);
}

void BaseMapCameraScript::Release()
{
    if (s_mapCamera) {
        s_mapCamera->CloseMap();
    }
    s_mapCamera.Reset();
}

BaseMapCameraScript* GetMapCameraScript()
{
    return s_mapCamera;
}

// The tangent has to match the camera's field of view, because SetFocus derives the distance from
// it. The tilt limits are read from the script and turned into radians once, here.
BaseMapCameraScript::BaseMapCameraScript(ScriptClass* scriptClass)
    : BaseScript(scriptClass),
      m_camera(new (AllocKind::UI) Camera(kDefaultFov, kAspect, kNear, kFar)),
      m_halfFovTangent(std::tan(kDefaultFov / 2)),
      m_tiltLowerLimit(DegreesToRadians(s_tiltLowerLimit.Get(*this))),
      m_tiltUpperLimit(DegreesToRadians(s_tiltUpperLimit.Get(*this)))
{
    SetTimeScaleGroup(TimeGroups::Get().GetUI());
}

BaseMapCameraScript::~BaseMapCameraScript()
{
    m_selectedSection = nullptr;
    m_levelMap = nullptr;
}

// ShowMap restarts the thread, so the outline colours are read from the script again at each
// showing. They are global and shared by all maps.
RunPhase BaseMapCameraScript::OnThreadStart()
{
    if (LevelMapManager::Exists()) {
        g_mapOutlineColours.selected = s_selectedColor.Get(*this);
        g_mapOutlineColours.visited = s_visitedColor.Get(*this);
        g_mapOutlineColours.current = s_playerColor.Get(*this);
        g_mapOutlineColours.other = s_otherColor.Get(*this);
    }
    return RunPhase::Update;
}

// Opening and closing.

Symbol BaseMapCameraScript::GetCurrentLevelMapName() const
{
    return GetCurrentLevelName();
}

// Replaces the open map with mapName and reports whether it loaded; callers close the map on
// false. The old map is unloaded unless its name is in keep, so going from a level to the facility
// leaves the level's map in memory. An empty sameMap leaves a running transition alone.
bool BaseMapCameraScript::PrepareMap(const Symbol& mapName, std::optional<Symbol> sameMap,
                                     std::initializer_list<Symbol> keep)
{
    if (m_levelMap) {
        const Symbol& open = m_levelMap->GetName();
        // The start pose of a running transition belongs to the map being left, so it is not
        // carried over to a different one.
        if (sameMap && open != *sameMap) {
            m_transitionDuration = 0;
        }
        if (std::find(keep.begin(), keep.end(), open) == keep.end()) {
            UnloadMap();
        }
    }
    m_levelMap = LevelMapManager::Exists() ? LevelMapManager::Get().Load(mapName) : nullptr;
    return m_levelMap != nullptr;
}

void BaseMapCameraScript::UnloadMap()
{
    SetCurrentSectionFlag(false);
    // The name is copied because dropping the reference may destroy the map that holds it. The
    // flags are cleared first, while the map is still there to reach.
    const Symbol name = m_levelMap->GetName();
    m_levelMap = nullptr;
    LevelMapManager::Get().Unload(name);
}

void BaseMapCameraScript::FinishOpening(MapSection* section, const Vec4& angles, bool facility)
{
    // No section to look at means no map is shown. Otherwise the angles and focus are set before
    // ShowMap starts the thread.
    if (!section) {
        CloseMap();
        return;
    }
    SetAngles(angles);
    if (facility) {
        FocusFacilitySection(section);
    } else {
        FocusSection(section);
    }
    ShowMap();
}

void BaseMapCameraScript::OpenLevelMap(const Symbol& mapName, const Symbol& sectionName,
                                       const Vec4& angles)
{
    if (!PrepareMap(mapName, mapName, {mapName, GetCurrentLevelMapName()})) {
        CloseMap();
        return;
    }
    // An empty name picks the first section, but a name that is not found gives null and closes
    // the map.
    MapSection* section = sectionName.IsEmpty() ? m_levelMap->GetFirstSection()
                                                : m_levelMap->FindSection(sectionName);
    FinishOpening(section, angles, /*facility=*/false);
}

void BaseMapCameraScript::OpenFacilityMap(const Vec4& angles)
{
    const Symbol& facility = FacilityMapName();
    if (!PrepareMap(facility, facility, {facility, GetCurrentLevelMapName()})) {
        CloseMap();
        return;
    }
    m_levelMap->SetRevealed(true);
    MapSection* section = nullptr;
    if (const GameFlowBase* flow = GetGameFlow()) {
        const Symbol name = flow->LevelToFacilityMapSection(GetCurrentLevelName());
        section = name.IsEmpty() ? nullptr : m_levelMap->FindSection(name);
    }
    // Without a game flow, or for a level that has no section here, the map still opens on its
    // first section.
    if (!section) {
        section = m_levelMap->GetFirstSection();
    }
    FinishOpening(section, angles, /*facility=*/true);
}

void BaseMapCameraScript::OpenMapToMarker(const Symbol& mapName, const Symbol& markerName)
{
    // The facility map is in the keep list too, so a jump from it to a marker does not unload it.
    if (!PrepareMap(mapName, mapName, {mapName, GetCurrentLevelMapName(), FacilityMapName()})) {
        CloseMap();
        return;
    }
    MapSection* section = m_levelMap->FindSectionWithMarker(markerName);
    const MapMarker* marker = section ? section->FindMarker(markerName) : nullptr;
    // If no marker is found, the present angles stand in, though without a section FinishOpening
    // closes the map anyway.
    FinishOpening(section, marker ? marker->rotation : m_angles, /*facility=*/false);
}

void BaseMapCameraScript::OpenMapToPlayer(bool alignYaw)
{
    const Symbol level = GetCurrentLevelMapName();
    // Only the level's map is kept, so coming back from the facility map unloads that one.
    if (!PrepareMap(level, std::nullopt, {level})) {
        CloseMap();
        return;
    }
    Vec4 angles{0, 0, 0, 0};
    if (const Creature* player = FirstPlayerCreature(); player && alignYaw) {
        angles.z = player->GetRotation().z;
    }
    FinishOpening(GetPlayerSection(), angles, /*facility=*/false);
}

MapSection* BaseMapCameraScript::GetPlayerSection() const
{
    // Facility sections are matched to levels, not to cells, so the player's cell cannot be looked
    // up there.
    if (!m_levelMap || IsOnFacilityMap()) {
        return nullptr;
    }
    const Creature* player = FirstPlayerCreature();
    return player ? m_levelMap->FindSectionAt(GetCellHoldingCreature(*player)) : nullptr;
}

void BaseMapCameraScript::SwapFacilityToLevelMap()
{
    if (!m_levelMap) {
        return;
    }
    if (IsOnFacilityMap()) {
        OpenMapToPlayer(/*alignYaw=*/true);
        return;
    }
    Symbol section;
    if (const GameFlowBase* flow = GetGameFlow()) {
        // Without a game flow the section stays empty, and OpenLevelMap then takes the first one.
        section = flow->LevelToFacilityMapSection(GetCurrentLevelName());
    }
    // The facility map keeps the angles that the level's map was seen at.
    OpenLevelMap(FacilityMapName(), section, m_angles);
    // Opening may have failed and cleared the map. The flag is set afterwards because ShowMap
    // refreshes it from the level's script data on the way.
    if (m_levelMap) {
        m_levelMap->SetRevealed(true);
    }
}

void BaseMapCameraScript::CloseMap()
{
    // Must come before the map is dropped: without a map this call returns at once and the flag
    // would stay set.
    SetCurrentSectionFlag(false);
    // Negative marks that no camera matrix has been built since closing; StartTransition reads it
    // that way and lets the first pose snap into place.
    m_transitionElapsed = -1;
    // A transition cut short would go on from the next map's first tick.
    m_transitionDuration = 0;
    // Only this reference goes. Unlike UnloadMap, the manager is not told to unload, so the map
    // may stay loaded.
    m_levelMap = nullptr;
    if (m_selectedSection) {
        m_selectedSection->SetFlag(MapSection::kSelected, false);
        m_selectedSection = nullptr;
    }
    // Without input Tick skips all the map work.
    m_mapInput.reset();
    m_camera->SetFov(kDefaultFov);
    m_halfFovTangent = std::tan(kDefaultFov / 2);
}

void BaseMapCameraScript::SelectSection(MapSection* section)
{
    // The old flag is cleared before the new one is set, so selecting the same section again
    // leaves it selected. Null just deselects.
    if (m_selectedSection) {
        m_selectedSection->SetFlag(MapSection::kSelected, false);
    }
    m_selectedSection = section;
    if (section) {
        section->SetFlag(MapSection::kSelected, true);
    }
}

// The section must not be null; FinishOpening checks that. One with no radius becomes the
// selection but is not flagged, and the pivot and zoom stay as they were.
void BaseMapCameraScript::FocusSection(MapSection* section)
{
    if (m_selectedSection) {
        m_selectedSection->SetFlag(MapSection::kSelected, false);
    }
    m_selectedSection = section;
    if (section->GetBounds().radius > 0) {
        section->SetFlag(MapSection::kSelected, true);
        SetFocus(section->GetPosition() + section->GetBounds().centre, section->GetBounds().radius);
    }
}

/// The facility map has no focus of its own per section: it is seen whole, the section selected.
void BaseMapCameraScript::FocusFacilitySection(MapSection* section)
{
    SelectSection(section);
    const BoundingSphere bounds = m_levelMap->GetBounds(/*addPositions=*/true);
    SetFocus(bounds.centre, bounds.radius);
}

void BaseMapCameraScript::SetFocus(const Vec4& point, float size)
{
    // Backs off along x until the radius fills half the field of view: a radius of 10 with a
    // tangent of 0.5 gives 20. The zoom limits are not applied here but by MovePivot in the next
    // Tick.
    m_zoom = {SafeDivide(size, m_halfFovTangent), 0, 0, 0};
    m_pivot = point;
    m_pivot.w = 1;
}

// Needs an open map, which RefreshRevealed uses without a check. The input object is reused when
// one map replaces another.
void BaseMapCameraScript::ShowMap()
{
    if (!m_mapInput) {
        m_mapInput = std::make_unique<MapInput>();
    }
    SetCurrentSectionFlag(true);
    UpdateMarkerVisibility();
    RefreshRevealed();
    UpdateUI(kMapTopic);
    // The thread only: the script's own code goes on where it is.
    if (Thread* thread = GetThread()) {
        thread->Start(StartMode::NextFrame);
    }
}

void BaseMapCameraScript::RefreshRevealed()
{
    // A level with script data is revealed once its map has been downloaded; a map without such
    // data is revealed only if it is the facility's.
    if (const BaseLevelGlobalScript* level =
            GameState::GetLevelGlobalsByName(m_levelMap->GetName())) {
        m_levelMap->SetRevealed(BaseLevelGlobalScript::s_mapDownloaded.Get(*level));
    } else {
        m_levelMap->SetRevealed(IsOnFacilityMap());
    }
}

// Switching on marks the one section that holds the player, if there is one; switching off clears
// every section.
void BaseMapCameraScript::SetCurrentSectionFlag(bool on)
{
    if (!m_levelMap) {
        return;
    }
    if (!on) {
        // The player may have moved since the flag was set.
        for (const RefPtr<MapSection>& section : m_levelMap->GetSections()) {
            section->SetFlag(MapSection::kCurrent, false);
        }
    } else if (MapSection* section = GetPlayerSection()) {
        section->SetFlag(MapSection::kCurrent, true);
    }
}

void BaseMapCameraScript::UpdateMarkerVisibility()
{
    using Player = BasePlayerGlobalScript;
    const Player* player = GetPlayerGlobals();
    if (!player || !LevelMapManager::Exists()) {
        return;
    }
    // Pairs each icon kind with the player's setting that shows it. Visibility is set on the
    // manager rather than on the open map.
    const struct {
        MapIcon icon;
        ScriptMember<bool>& shown;
    } icons[] = {
        {MapIcon::Animals, Player::s_mapAnimalsShown},
        {MapIcon::Powerup, Player::s_mapPowerupsShown},
        {MapIcon::Door, Player::s_mapDoorsShown},
        {MapIcon::Switch, Player::s_mapSwitchesShown},
        {MapIcon::Security, Player::s_mapSecurityShown},
        {MapIcon::Enemy, Player::s_mapEnemiesShown},
        {MapIcon::Mouse, Player::s_mapMiceShown},
        {MapIcon::Signal, Player::s_mapSignalsShown},
        {MapIcon::MapStation, Player::s_mapStationsShown},
    };
    for (const auto& [icon, shown] : icons) {
        LevelMapManager::Get().SetIconVisible(icon, shown.Get(*player));
    }
}

// An unknown name leaves the selection as it is. The pivot does not move, so on a level's map the
// next Tick selects the shown section nearest to it again.
void BaseMapCameraScript::ChangeSelectedSectionTo(const String& sectionName)
{
    if (!m_levelMap) {
        return;
    }
    if (MapSection* section = m_levelMap->FindSection(Symbol(sectionName.CStr()))) {
        SelectSection(section);
    }
}

void BaseMapCameraScript::RotateMapTo(const Vec4& angles, float duration)
{
    if (!m_levelMap) {
        return;
    }
    // The new angles become the target at once, and the transition only smooths what is drawn.
    // With a duration of 0 no new transition starts, but one already running heads for the new
    // angles.
    if (duration > 0) {
        StartTransition(duration);
    }
    SetAngles(angles);
}

// Camera settings.

void BaseMapCameraScript::SetAngles(const Vec4& angles)
{
    // The whole vector is built before it is assigned, so angles may refer to m_angles itself, as
    // when SwapFacilityToLevelMap passes it on. x stays 0, so the camera has no roll.
    m_angles = {0, Wrapped(angles.y), Wrapped(angles.z), 0};
}

void BaseMapCameraScript::SetCameraFov(float degrees)
{
    const float fov = DegreesToRadians(degrees);
    m_camera->SetFov(fov);
    // Kept in step with the camera for SetFocus. The present zoom distance does not change.
    m_halfFovTangent = std::tan(fov / 2);
}

void BaseMapCameraScript::SetZoom(float distance)
{
    const float minZoom = s_minZoom.Get(*this);
    // std::clamp needs its lower bound to be no greater than the upper, so the maximum is raised
    // to the minimum if the script sets them the wrong way round.
    m_zoom.x = std::clamp(distance, minZoom, std::max(minZoom, s_maxZoom.Get(*this)));
}

void BaseMapCameraScript::SetTiltAngle(float degrees)
{
    // The tilt limits are not applied here; Tick applies them when the player tilts.
    m_angles.y = Wrapped(DegreesToRadians(degrees));
}

void BaseMapCameraScript::SetYawAngle(float degrees)
{
    m_angles.z = Wrapped(DegreesToRadians(degrees));
}

float BaseMapCameraScript::GetTiltAngle() const
{
    return RadiansToDegrees(m_angles.y);
}

float BaseMapCameraScript::GetYawAngle() const
{
    return RadiansToDegrees(m_angles.z);
}

// Queries.

bool BaseMapCameraScript::IsOnFacilityMap() const
{
    return m_levelMap && m_levelMap->GetName() == FacilityMapName();
}

bool BaseMapCameraScript::IsAnySectionDrawn() const
{
    return m_levelMap && m_levelMap->AnyShown();
}

Symbol BaseMapCameraScript::GetMapName() const
{
    return m_levelMap ? m_levelMap->GetName() : Symbol();
}

Symbol BaseMapCameraScript::GetMapSectionName() const
{
    return m_selectedSection ? m_selectedSection->GetName() : Symbol();
}

Symbol BaseMapCameraScript::GetMapSectionNameKeyword() const
{
    return m_selectedSection ? m_selectedSection->GetNameKeyword() : Symbol();
}

Symbol BaseMapCameraScript::GetCurrentLevelName() const
{
    const GameFlowBase* flow = GetGameFlow();
    return flow ? flow->GetCurrentLevelName() : Symbol();
}

Symbol BaseMapCameraScript::FacilitySectionToLevelName(const Symbol& section) const
{
    const GameFlowBase* flow = GetGameFlow();
    return flow ? flow->FacilityMapSectionToLevel(section) : Symbol();
}

// Each frame.

void BaseMapCameraScript::ReadInputAxes()
{
    // Tick has checked that the input exists. The flag tells the turning axes (true) from the
    // panning ones (false).
    const MapInput& input = *m_mapInput;
    m_yawInput = ApplyMapDeadZone(-input.GetAxis(MapInput::LeftRightAxisId, true));
    m_tiltInput = ApplyMapDeadZone(input.GetAxis(MapInput::UpDownAxisId, true));
    m_panSideInput = ApplyMapDeadZone(input.GetAxis(MapInput::LeftRightAxisId, false));
    // The stick reads negative when pushed up: the pivot goes the way that the stick points.
    m_panInOutInput = ApplyMapDeadZone(-input.GetAxis(MapInput::UpDownAxisId, false));
}

// Angles change first, then the pivot moves along the new directions, then the matrix is built,
// and last the selection follows the pivot. Without input or a map only the base class ticks.
bool BaseMapCameraScript::Tick(float dt)
{
    if (!m_mapInput || !m_levelMap) {
        return BaseScript::Tick(dt);
    }
    ReadInputAxes();
    if (m_yawInput != 0) {
        // The speed is in degrees per second. The axis was negated when read and is subtracted
        // here, so a positive axis increases the yaw.
        m_angles.z =
            Wrapped(m_angles.z - m_yawInput * DegreesToRadians(s_rotationSpeed(*this)) * dt);
    }
    // The limits act only while there is tilt input, so angles set by an opening stay as given
    // until the player tilts.
    if (m_tiltInput != 0) {
        const float tilt =
            Wrapped(m_angles.y - m_tiltInput * DegreesToRadians(s_tiltSpeed(*this)) * dt);
        m_angles.y =
            std::clamp(tilt, m_tiltLowerLimit, std::max(m_tiltLowerLimit, m_tiltUpperLimit));
    }
    MovePivot(dt, EulerToMatrix(m_angles));
    UpdateCameraMatrix(dt);
    if (!IsOnFacilityMap()) {
        // The nearest shown section becomes the selection as the pivot moves, and the UI is told
        // only when it changes. The facility map is left out, so its selection stays where it was
        // put.
        MapSection* nearest = m_levelMap->FindNearestShownSection(m_pivot);
        if (nearest && nearest != m_selectedSection.Get()) {
            SelectSection(nearest);
            UpdateUI(kMapTopic);
        }
    }
    return BaseScript::Tick(dt);
}

void BaseMapCameraScript::MovePivot(float dt, const Mat44& rotation)
{
    const PS2Controller* pad = GetGamePad();
    // With no pad connected every button reads as up.
    const auto held = [pad](const Symbol& button) { return pad && pad->IsButtonDown(button); };
    const float lift = s_panUpDownSpeed(*this) * dt;
    // L2 wins when both are held, whereas R1 and R2 below cancel each other out. The lift follows
    // the camera's own up axis, so a tilted camera also shifts sideways over the map.
    if (held(PS2Controller::L2ButtonId)) {
        m_pivot += MatrixTransformDirection(rotation, {0, 0, -lift, 0});
    } else if (held(PS2Controller::L1ButtonId)) {
        m_pivot += MatrixTransformDirection(rotation, {0, 0, lift, 0});
    }
    const float zoom = s_zoomSpeed(*this) * dt;
    if (held(PS2Controller::R1ButtonId)) {
        m_zoom.x += zoom;
    }
    if (held(PS2Controller::R2ButtonId)) {
        m_zoom.x -= zoom;
    }
    // Runs every tick, so it also limits the distance that SetFocus chose.
    m_zoom.x = std::clamp(m_zoom.x, s_minZoom(*this), std::max(s_minZoom(*this), s_maxZoom(*this)));

    // Lifting and zooming still work on the facility map when panning is off.
    if (IsOnFacilityMap() && !s_facilityPanEnabled(*this)) {
        return;
    }
    if (m_panInOutInput != 0) {
        Vec4 forward = MatrixTransformDirection(rotation, {1, 0, 0, 0});
        // Flattened and normalised again so that panning stays level and its speed does not depend
        // on tilt: a forward of horizontal length 0.5 is stretched back to 1.
        forward.z = 0;
        m_pivot += Normalize(forward) * (s_panInOutSpeed(*this) * m_panInOutInput * dt);
    }
    if (m_panSideInput != 0) {
        const float side = -s_panLeftRightSpeed(*this) * m_panSideInput * dt;
        m_pivot += MatrixTransformDirection(rotation, {0, side, 0, 0});
    }
    m_pivot.w = 1;
}

void BaseMapCameraScript::UpdateCameraMatrix(float dt)
{
    // UpdateTransition overwrites these members with blended values for this frame. They are saved
    // here and put back below, so input goes on acting on the targets.
    const Vec4 pivot = m_pivot;
    const Vec4 zoom = m_zoom;
    const Vec4 angles = m_angles;
    if (m_transitionDuration != 0) {
        UpdateTransition(dt);
    } else {
        // Zero records that a pose has been built, which lets the next StartTransition blend from
        // it.
        m_transitionElapsed = 0;
    }
    // Starts at the zoom distance behind the origin, tilts, turns, then moves to the pivot, so the
    // camera orbits the pivot. Moving the translation earlier would swing the pivot about the
    // origin.
    Mat44 matrix = MatrixTranslation(-m_zoom);
    if (std::fabs(m_angles.y) > kAngleEpsilon) {
        MatrixRotateYSinCos(matrix, std::sin(m_angles.y), std::cos(m_angles.y));
    }
    if (std::fabs(m_angles.z) > kAngleEpsilon) {
        MatrixRotateZSinCos(matrix, std::sin(m_angles.z), std::cos(m_angles.z));
    }
    MatrixTranslate(matrix, m_pivot);
    // Stored without the view's axis conversion, because StartTransition reads the orientation
    // back from it.
    m_cameraMatrix = matrix;
    m_pivot = pivot;
    m_zoom = zoom;
    m_angles = angles;
    const View* view = GetMainView();
    m_camera->SetMatrix(view ? view->GetAxisConversion() * matrix : matrix);
}

void BaseMapCameraScript::StartTransition(float duration)
{
    // Nothing has been drawn since the map closed, so there is no pose to start from: the duration
    // stays 0 and the camera snaps.
    if (m_transitionElapsed < 0) {
        m_transitionElapsed = 0;
        return;
    }
    // Taken from the last matrix drawn, so a turn begun during another starts from the orientation
    // on screen.
    m_transitionStartOrientation = MatrixToQuat(m_cameraMatrix);
    m_transitionStartPivot = m_pivot;
    m_transitionStartZoom = m_zoom;
    m_transitionElapsed = 0;
    m_transitionDuration = duration;
}

void BaseMapCameraScript::UpdateTransition(float dt)
{
    m_transitionElapsed += dt;
    if (m_transitionElapsed >= m_transitionDuration) {
        // At the end the members are left at their targets, and the zero duration stops further
        // blending.
        m_transitionDuration = 0;
        return;
    }
    const float u = m_transitionElapsed / m_transitionDuration;
    // Runs from 0 to 1, fast at first and slow at the end: halfway through the time, 0.5 / 0.625
    // gives 0.8 of the way.
    const float s = u / (kTransitionEase + (1 - kTransitionEase) * u);
    const Quat target = EulerToQuat(m_angles);
    const Vec4 angles = QuatToEuler(QuatSlerp(m_transitionStartOrientation, target, s));
    // The slerp may pass through some roll, which is dropped to keep the camera level.
    m_angles = {0, angles.y, angles.z, 0};
    m_pivot = Lerp(m_transitionStartPivot, m_pivot, s);
    m_pivot.w = 1;
    m_zoom = Lerp(m_transitionStartZoom, m_zoom, s);
}

void BaseMapCameraScript::RenderMapPass(const Viewport& viewport)
{
    if (!m_levelMap || m_hidden) {
        return;
    }
    RenderDevice& device = RenderDevice::Get();
    // The rectangle comes from the script's settings; only the depth range is taken from the
    // caller's viewport.
    const Viewport view(s_viewX(*this), s_viewY(*this), s_viewW(*this), s_viewH(*this),
                        viewport.GetDepthNear(), viewport.GetDepthFar());
    SceneParams params = MakeSceneParams(view, m_camera.Get(), SceneMode::Keep);
    // The world's fog is no part of the map.
    device.SetFog(FogParams{});
    device.DrawScene(params);
    // One white light shines from the camera towards the pivot, so the side facing the viewer is
    // lit from any angle. Lights 1 and 2 are switched off so that none set earlier reach the map.
    const Vec4 towardsPivot = Normalize(m_pivot - m_camera->GetPosition());
    const DirectionalLight light{.colour = {1, 1, 1}, .direction = towardsPivot};
    device.SetDirectionalLight(0, &light);
    device.SetDirectionalLight(1, nullptr);
    device.SetDirectionalLight(2, nullptr);
    const Vec4& modulation = NTLighting::GetGlobalLightModulation();
    device.SetAmbientLight(modulation.x, modulation.y, modulation.z);
    // Outlines come after the contents so that they are drawn over them.
    m_levelMap->DrawContents();
    m_levelMap->DrawOutlines();
    device.EndScene();
}

}  // namespace game
