/*
 * Makes the map camera usable from script: natives that open, turn, zoom, hide and query the map,
 * and handles for the speeds, limits, colours and view values that script declares. Most natives
 * are methods of BaseMapCameraScript bound directly. Small wrappers stand between where the
 * script's arguments have another form than the method's, such as a rotation that may be null.
 */
#include "game/bindings/ui/MapCameraBindings.h"

namespace game {
namespace {

using Map = BaseMapCameraScript;

// The rotation comes as a pointer but OpenLevelMap takes the object, so it is checked before it is
// dereferenced. Without angles nothing opens, and since the native returns nothing, script isn't
// told.
void Native_openlevelmap(Map& map, const Symbol& mapName, const Symbol& sectionName,
                         const NTRotation* angles)
{
    if (angles) {
        map.OpenLevelMap(mapName, sectionName, *angles);
    }
}

void Native_openfacilitymap(Map& map, const NTRotation* angles)
{
    if (angles) {
        map.OpenFacilityMap(*angles);
    }
}

// A null rotation drops the whole request, duration included, so no turn is begun.
void Native_rotatemapto(Map& map, const NTRotation* angles, float duration)
{
    if (angles) {
        map.RotateMapTo(*angles, duration);
    }
}

// ChangeSelectedSectionTo is given the symbol's string form, which is why the method isn't bound
// directly.
void Native_changeselectedsectionto(Map& map, const Symbol& section)
{
    map.ChangeSelectedSectionTo(section.ToString());
}

// One native serves both directions: hidemap(true) calls SetHidden(true) and hidemap(false) calls
// SetHidden(false).
void Native_hidemap(Map& map, bool hidden)
{
    map.SetHidden(hidden);
}

void BindNatives(Binder<Map>& bind)
{
    bind.Native<&Map::SetCameraFov>("setcamerafov");
    bind.Native<&Map::SetZoom>("setzoom");
    bind.Native<&Native_openlevelmap>("openlevelmap");
    bind.Native<&Native_openfacilitymap>("openfacilitymap");
    bind.Native<&Map::OpenMapToMarker>("openmaptomarker");
    bind.Native<&Map::OpenMapToPlayer>("openmaptoplayer");
    bind.Native<&Native_hidemap>("hidemap");
    // The script name adds "map" to the method's name, so the two can't be matched by lower-casing
    // alone.
    bind.Native<&Map::IsVisible>("ismapvisible");
    bind.Native<&Native_changeselectedsectionto>("changeselectedsectionto");
    bind.Native<&Native_rotatemapto>("rotatemapto");
    bind.Native<&Map::IsAnySectionDrawn>("isanysectiondrawn");
    bind.Native<&Map::IsOnFacilityMap>("isonfacilitymap");
    bind.Native<&Map::UpdateMarkerVisibility>("updatemarkervisibility");
    bind.Native<&Map::GetTiltAngle>("gettiltangle");
    bind.Native<&Map::GetYawAngle>("getyawangle");
    bind.Native<&Map::SetTiltAngle>("settiltangle");
    bind.Native<&Map::SetYawAngle>("setyawangle");
    bind.Native<&Map::CloseMap>("closemap");
    bind.Native<&Map::SwapFacilityToLevelMap>("swapfacilitytolevelmap");
    bind.Native<&Map::IsMapOpen>("ismapopen");
    bind.Native<&Map::GetCurrentLevelName>("getcurrentlevelname");
    bind.Native<&Map::FacilitySectionToLevelName>("facilitysectiontolevelname");
    bind.Native<&Map::GetMapName>("getmapname");
    bind.Native<&Map::GetMapSectionName>("getmapsectionname");
    bind.Native<&Map::GetMapSectionNameKeyword>("getmapsectionnamekeyword");
}

void BindMembers(Binder<Map>& bind)
{
    bind.Member(Map::s_rotationSpeed, "rotationspeed");
    bind.Member(Map::s_tiltSpeed, "tiltspeed");
    bind.Member(Map::s_tiltLowerLimit, "tiltlowerlimit");
    bind.Member(Map::s_tiltUpperLimit, "tiltupperlimit");
    bind.Member(Map::s_minZoom, "minzoom");
    bind.Member(Map::s_maxZoom, "maxzoom");
    bind.Member(Map::s_zoomSpeed, "zoomspeed");
    bind.Member(Map::s_panUpDownSpeed, "panupdownspeed");
    bind.Member(Map::s_panInOutSpeed, "paninoutspeed");
    bind.Member(Map::s_panLeftRightSpeed, "panleftrightspeed");
    bind.Member(Map::s_facilityDepthOffset, "facilitydepthoffset");
    bind.Member(Map::s_facilityPanOffset, "facilitypanoffset");
    // The string has an "ls" that the handle's name lacks. It is the name used on the script side,
    // so don't adjust it to match the C++ one.
    bind.Member(Map::s_facilityPanEnabled, "facilitylspanenabled");
    bind.Member(Map::s_selectedColor, "selectedcolor");
    bind.Member(Map::s_visitedColor, "visitedcolor");
    bind.Member(Map::s_playerColor, "playercolor");
    bind.Member(Map::s_otherColor, "othercolor");
    bind.Member(Map::s_viewX, "viewx");
    bind.Member(Map::s_viewY, "viewy");
    bind.Member(Map::s_viewW, "vieww");
    bind.Member(Map::s_viewH, "viewh");
}

}  // namespace

// Both helpers add to the same binder, natives before members.
void BaseMapCameraScriptDescriptor::Describe(Binder& bind) const
{
    BindNatives(bind);
    BindMembers(bind);
}

}  // namespace game
