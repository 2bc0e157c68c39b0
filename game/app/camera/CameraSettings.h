/*
 * Holds the tuning values of the five kinds of camera as plain structs, each with a table that
 * ties its members to the names used in scripts. GetFields returns that table as a tuple, so code
 * that fills a struct can walk it without knowing the members. A member and its table entry must
 * be added, moved or removed together, in step with the scripts' struct. AngleField marks angles
 * that need converting to radians, and SettingsField the other values. Everything starts at zero,
 * false or an empty name until a preset fills it.
 */
#pragma once

#include "game/app/camera/SettingsRecord.h"

// The cameras' tuning, which the camera script fills from its presets. Times are seconds, and
// angles radians. Each field list is in the order of the scripts' own struct.

namespace game {

// Each turning rate and the speed comes as a normal and a fast value. The four turning rates are
// angles and so use AngleField, while the two speeds are plain numbers.
struct FreeCamSettings {
    float blendOutTime = 0;
    float blendInTime = 0;
    float startOffset = 0;  ///< Along the target's heading.
    float startHeight = 0;
    float yawRate = 0;
    float fastYawRate = 0;
    float pitchRate = 0;
    float fastPitchRate = 0;
    float speed = 0;
    float fastSpeed = 0;
    // The spare values have entries in the table like any other field, so they are part of the
    // layout shared with the scripts. Removing one here means removing it there too.
    float spare1 = 0;
    float spare2 = 0;
    float spare3 = 0;
    float spare4 = 0;

    // Each entry has its own type, because the member pointer is a template argument; that is why
    // this is a tuple and not an array. The text is the field's name on the script side, so
    // renaming a member does not require changing it.
    static constexpr auto GetFields()
    {
        using Self = FreeCamSettings;
        return std::tuple{
            SettingsField<&Self::blendOutTime>{"blendouttime"},
            SettingsField<&Self::blendInTime>{"blendintime"},
            SettingsField<&Self::startOffset>{"startoffset"},
            SettingsField<&Self::startHeight>{"startheight"},
            AngleField<&Self::yawRate>{"yawrate"},
            AngleField<&Self::fastYawRate>{"fastyawrate"},
            AngleField<&Self::pitchRate>{"pitchrate"},
            AngleField<&Self::fastPitchRate>{"fastpitchrate"},
            SettingsField<&Self::speed>{"speed"},
            SettingsField<&Self::fastSpeed>{"fastspeed"},
            SettingsField<&Self::spare1>{"spare1"},
            SettingsField<&Self::spare2>{"spare2"},
            SettingsField<&Self::spare3>{"spare3"},
            SettingsField<&Self::spare4>{"spare4"},
        };
    }
};

// No member is an angle, so the whole table uses SettingsField.
struct CheatCamSettings {
    float blendOutTime = 0;
    float blendInTime = 0;
    float distance = 0;
    float height = 0;

    static constexpr auto GetFields()
    {
        using Self = CheatCamSettings;
        return std::tuple{
            SettingsField<&Self::blendOutTime>{"blendouttime"},
            SettingsField<&Self::blendInTime>{"blendintime"},
            SettingsField<&Self::distance>{"distance"},
            SettingsField<&Self::height>{"height"},
        };
    }
};

// ChaseCamSeq keeps its own copy, so changing a struct after the camera has been made does not
// affect that camera.
struct ChaseCamSettings {
    float blendOutTime = 0;
    float blendInTime = 0;
    // A detached camera that follows another chase camera starts a blend of its own instead.
    bool detached = false;  ///< No collision probe, and no take-over from another follow camera.
    bool allowsAutoCombat = false;
    // The height that the camera returns to. It is also the base that the height zoom factors
    // multiply.
    float height = 0;  ///< Above the target.
    // Shares of the height gap closed per second, this one from below and fallRate from above. A
    // rate of 2 in a frame of 0.05 seconds closes a tenth of the gap.
    float riseRate = 0;
    float fallRate = 0;
    // Lifts the orbit's focus above the tracked point. It also sets how far the view tilts while
    // zoom is engaged.
    float lookHeight = 0;
    float probeHeight = 0;  ///< Above the focus.
    float referenceDistance = 0;
    // The two limits stop the distance only while the target moves without zoom. While it stands,
    // they instead scale the speed of the return to the normal distance. They should lie on either
    // side of that distance.
    float minDistance = 0;
    float distance = 0;  ///< Like its limits, horizontal.
    float maxDistance = 0;
    float focusLag = 0;      ///< The share of the gap that the focus closes per second.
    // This and retreatRate are distance per unit that the focus travels, not per second. With a
    // rate of 0.5, a target walking 10 units straight away from the camera adds 5 to the distance.
    float approachRate = 0;  ///< How the distance changes as the target comes nearer...
    float retreatRate = 0;   ///< ...as it goes away...
    // Distance per second when the camera is at one of its limits, and less the closer it is to
    // the normal distance.
    float returnRate = 0;    ///< ...and while it stands.
    // Without it the camera reads no input at all, so the button that centres it does nothing
    // either.
    bool stickControl = false;
    // This and the next three flags act only when one chase camera follows another. This one drops
    // a yaw hold that was carried over, unless startHolding is set as well.
    bool startReleased = false;
    bool startCentring = false;
    bool startHolding = false;
    bool autoRelease = false;  ///< A turn by hand ends after the delay.
    // Counts only with autoRelease. Otherwise a yaw turned by hand stays until the camera is
    // centred or another camera takes over.
    float releaseDelay = 0;
    // Any value but zero also makes the camera swing round a target that stands still, and places
    // the yaw afresh when this camera follows another chase camera.
    float yawOffset = 0;  ///< From straight behind.
    float yawRate = 0;
    float swingRate = 0;  ///< For centring, and while the target stands.
    // The gap at which the swing is fastest. With 1 radian, a gap of 0.5 swings at half the rate,
    // and a gap of 2 at about 0.53 of it.
    float slowDownAngle = 0;
    // Puts zoom back to the middle and disengages it, so height and distance go back to their
    // unzoomed rules.
    bool resetZoom = false;
    bool startZoomed = false;
    // Zoom mixes the low and high factors evenly along its range. With a distance of 400, a high
    // factor of 0.5 and a low one of 2, the middle zoom of 0.5 gives 1.25 and so aims for 500.
    float distanceZoomHigh = 0;  ///< Factors at zoom 1 and at zoom 0.
    float distanceZoomLow = 0;
    float heightZoomHigh = 0;
    float heightZoomLow = 0;
    // Scales lookHeight for the tilt alone; the height of the focus does not change with zoom.
    float lookZoomHigh = 0;
    float lookZoomLow = 0;
    // The turning speed for a tilt gap of a quarter turn. Smaller gaps close in proportion, so the
    // tilt slows as it arrives.
    float tiltRate = 0;
    float probeRadius = 0;
    Symbol target;  ///< The player, if there is no such creature.

    static constexpr auto GetFields()
    {
        using Self = ChaseCamSettings;
        return std::tuple{
            SettingsField<&Self::blendOutTime>{"blendouttime"},
            SettingsField<&Self::blendInTime>{"blendintime"},
            SettingsField<&Self::detached>{"detached"},
            SettingsField<&Self::allowsAutoCombat>{"allowsautocombat"},
            SettingsField<&Self::height>{"height"},
            SettingsField<&Self::riseRate>{"riserate"},
            SettingsField<&Self::fallRate>{"fallrate"},
            SettingsField<&Self::lookHeight>{"lookheight"},
            SettingsField<&Self::probeHeight>{"probeheight"},
            SettingsField<&Self::referenceDistance>{"referencedistance"},
            SettingsField<&Self::minDistance>{"mindistance"},
            SettingsField<&Self::distance>{"distance"},
            SettingsField<&Self::maxDistance>{"maxdistance"},
            SettingsField<&Self::focusLag>{"focuslag"},
            SettingsField<&Self::approachRate>{"approachrate"},
            SettingsField<&Self::retreatRate>{"retreatrate"},
            SettingsField<&Self::returnRate>{"returnrate"},
            SettingsField<&Self::stickControl>{"stickcontrol"},
            SettingsField<&Self::startReleased>{"startreleased"},
            SettingsField<&Self::startCentring>{"startcentring"},
            SettingsField<&Self::startHolding>{"startholding"},
            SettingsField<&Self::autoRelease>{"autorelease"},
            SettingsField<&Self::releaseDelay>{"releasedelay"},
            AngleField<&Self::yawOffset>{"yawoffset"},
            AngleField<&Self::yawRate>{"yawrate"},
            AngleField<&Self::swingRate>{"swingrate"},
            AngleField<&Self::slowDownAngle>{"slowdownangle"},
            SettingsField<&Self::resetZoom>{"resetzoom"},
            SettingsField<&Self::startZoomed>{"startzoomed"},
            SettingsField<&Self::distanceZoomHigh>{"distancezoomhigh"},
            SettingsField<&Self::distanceZoomLow>{"distancezoomlow"},
            SettingsField<&Self::heightZoomHigh>{"heightzoomhigh"},
            SettingsField<&Self::heightZoomLow>{"heightzoomlow"},
            SettingsField<&Self::lookZoomHigh>{"lookzoomhigh"},
            SettingsField<&Self::lookZoomLow>{"lookzoomlow"},
            AngleField<&Self::tiltRate>{"tiltrate"},
            SettingsField<&Self::probeRadius>{"proberadius"},
            SettingsField<&Self::target>{"target"},
        };
    }
};

// Names two sets of five things each, in the same order, with the tuning between them shared by
// both. A name added to one set needs its partner in the other.
struct SplineCamSettings {
    float blendOutTime = 0;
    float blendInTime = 0;
    bool allowsAutoCombat = false;
    Symbol watched;
    Symbol cameraSpline;
    Symbol guideSpline;
    Symbol lookSpline;
    Symbol secondCreature;
    float lookMix = 0;    ///< How far the look goes towards the second creature.
    // At 0.9, a camera that is 10 units from its new place moves 1 unit and keeps the rest. At 1
    // it would never move.
    float smoothing = 0;  ///< The share of its last position that the camera keeps.
    float slide = 0;
    float sidewaysBase = 0;
    float sidewaysMin = 0;
    float sidewaysMax = 0;
    float approachBase = 0;
    float approachMin = 0;
    float approachMax = 0;
    Symbol otherWatched;  ///< A second set of rails, taken if it suits the present view better.
    Symbol otherCameraSpline;
    Symbol otherGuideSpline;
    Symbol otherLookSpline;
    Symbol otherSecondCreature;

    static constexpr auto GetFields()
    {
        using Self = SplineCamSettings;
        // The struct holds no angles. Flags, numbers and names all go through SettingsField, whose
        // type follows from the member.
        return std::tuple{
            SettingsField<&Self::blendOutTime>{"blendouttime"},
            SettingsField<&Self::blendInTime>{"blendintime"},
            SettingsField<&Self::allowsAutoCombat>{"allowsautocombat"},
            SettingsField<&Self::watched>{"watched"},
            SettingsField<&Self::cameraSpline>{"cameraspline"},
            SettingsField<&Self::guideSpline>{"guidespline"},
            SettingsField<&Self::lookSpline>{"lookspline"},
            SettingsField<&Self::secondCreature>{"secondcreature"},
            SettingsField<&Self::lookMix>{"lookmix"},
            SettingsField<&Self::smoothing>{"smoothing"},
            SettingsField<&Self::slide>{"slide"},
            SettingsField<&Self::sidewaysBase>{"sidewaysbase"},
            SettingsField<&Self::sidewaysMin>{"sidewaysmin"},
            SettingsField<&Self::sidewaysMax>{"sidewaysmax"},
            SettingsField<&Self::approachBase>{"approachbase"},
            SettingsField<&Self::approachMin>{"approachmin"},
            SettingsField<&Self::approachMax>{"approachmax"},
            SettingsField<&Self::otherWatched>{"otherwatched"},
            SettingsField<&Self::otherCameraSpline>{"othercameraspline"},
            SettingsField<&Self::otherGuideSpline>{"otherguidespline"},
            SettingsField<&Self::otherLookSpline>{"otherlookspline"},
            SettingsField<&Self::otherSecondCreature>{"othersecondcreature"},
        };
    }
};

// Distances and heights are plain values, and the scale has a start, a reference and two limits of
// its own.
struct CombatCamSettings {
    float blendOutTime = 0;
    float blendInTime = 0;
    Symbol framed;      ///< The player, if there is no such creature.
    Symbol fixedEnemy;  ///< If named, the only enemy.
    float distance = 0;
    float height = 0;
    float focusHeight = 0;
    float initialScale = 0;
    float referenceScale = 0;
    float minScale = 0;
    float maxScale = 0;
    float zoomRate = 0;
    // Listed with SettingsField, unlike autoTurnRate, because the scripts' value is already in
    // radians. Using AngleField here would convert it a second time.
    float yawRate = 0;  ///< In radians per second, also in the scripts.
    float manualHoldTime = 0;
    float autoTurnRate = 0;
    float framedWeight = 0;  ///< Of the framed creature in the focus, against the enemies.
    float enemyHeight = 0;
    float gatherDistance = 0;
    float probeRadius = 0;

    static constexpr auto GetFields()
    {
        using Self = CombatCamSettings;
        return std::tuple{
            SettingsField<&Self::blendOutTime>{"blendouttime"},
            SettingsField<&Self::blendInTime>{"blendintime"},
            SettingsField<&Self::framed>{"framed"},
            SettingsField<&Self::fixedEnemy>{"fixedenemy"},
            SettingsField<&Self::distance>{"distance"},
            SettingsField<&Self::height>{"height"},
            SettingsField<&Self::focusHeight>{"focusheight"},
            SettingsField<&Self::initialScale>{"initialscale"},
            SettingsField<&Self::referenceScale>{"referencescale"},
            SettingsField<&Self::minScale>{"minscale"},
            SettingsField<&Self::maxScale>{"maxscale"},
            SettingsField<&Self::zoomRate>{"zoomrate"},
            SettingsField<&Self::yawRate>{"yawrate"},
            SettingsField<&Self::manualHoldTime>{"manualholdtime"},
            AngleField<&Self::autoTurnRate>{"autoturnrate"},
            SettingsField<&Self::framedWeight>{"framedweight"},
            SettingsField<&Self::enemyHeight>{"enemyheight"},
            SettingsField<&Self::gatherDistance>{"gatherdistance"},
            SettingsField<&Self::probeRadius>{"proberadius"},
        };
    }
};

}  // namespace game
