/*
 * Moves a camera along one spline according to how far the watched creature has come along it or
 * along a guide. The constructor picks one of two sets of rails and keeps it. From then on
 * FindShot turns the creature's position into a rail point, a camera point and a look point,
 * ApplyStick shifts the eye within set limits, and Show smooths, builds the matrix and presents
 * it.
 */
#include "game/app/camera/SplineCamSeq.h"

#include "core/tasks/TimeGroup.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/math/CreatureQueries.h"
#include "render/view/Camera.h"
#include "scene/Creature.h"

namespace game {
namespace {

constexpr int kSubdivisions = 3;
constexpr float kFirstStep = 0.00001f;

/// The point of a spline that corresponds to a place on another.
std::optional<Vec4> GetMatchingPoint(const Spline& spline, const SplineNearest& place)
{
    Vec4 from, to, direction;
    if (!spline.GetSample(place.interval, from, direction) ||
        !spline.GetSample(place.interval + 1, to, direction)) {
        return std::nullopt;
    }
    // Interval 4 with a fraction of 0.25 gives the point a quarter of the way from sample 4 to
    // sample 5 of this spline.
    return Lerp(from, to, place.intervalFraction);
}

}  // namespace

void SplineCamSeq::Rails::MatchSubdivisions() const
{
    // An interval found on one spline is used as an index into the others, so all of them need the
    // same subdivision.
    for (Spline* spline : {camera.Get(), guide.Get(), look.Get()}) {
        if (spline) {
            spline->SetSubdivisions(kSubdivisions);
        }
    }
}

// ChooseRails runs in the initializer list and reads m_settings and m_stick, so both must stay
// declared before m_rails.
SplineCamSeq::SplineCamSeq(BaseCameraScript& script, const SplineCamSettings& settings)
    : CamSeq(script, CamMode::Spline, settings.blendOutTime, settings.blendInTime),
      m_settings(settings),
      m_rails(ChooseRails())
{
    SetHeadingLock(false);
    StartBlend(GetBlendInTime());
    Show(kFirstStep);
}

SplineCamSeq::Rails SplineCamSeq::FindRails(const Symbol& watched, const Symbol& camera,
                                            const Symbol& guide, const Symbol& look,
                                            const Symbol& second)
{
    const Rails rails = {FindCreatureOrPlayer(watched), FindSpline(camera), FindSpline(guide),
                         FindSpline(look), FindCreature(second)};
    rails.MatchSubdivisions();
    return rails;
}

SplineCamSeq::Rails SplineCamSeq::ChooseRails() const
{
    const SplineCamSettings& s = m_settings;
    const Rails main =
        FindRails(s.watched, s.cameraSpline, s.guideSpline, s.lookSpline, s.secondCreature);
    const Rails other = FindRails(s.otherWatched, s.otherCameraSpline, s.otherGuideSpline,
                                  s.otherLookSpline, s.otherSecondCreature);
    // A tie keeps the main set, as does the case where neither yields a shot.
    return RateView(other) > RateView(main) ? other : main;
}

/// How nearly these rails would keep the view's present heading.
float SplineCamSeq::RateView(const Rails& rails) const
{
    const std::optional<Shot> shot = FindShot(rails);
    if (!shot) {
        return -kFloatMax;
    }
    // 1 means the same heading, 0 a right angle and -1 the opposite way, so a set with any shot at
    // all beats the value for none.
    return Dot(Normalize(Horizontal(shot->look - ApplyStick(*shot))),
               Normalize(Horizontal(GetMainCamera().GetForward())));
}

/// Without its rail or a creature to watch the camera does nothing, nor listens to the pad.
void SplineCamSeq::Update(float dt)
{
    if (dt <= 0.0f || !m_rails.camera || !m_rails.watched.Get()) {
        return;
    }
    ReadInput();
    Show(dt);
}

void SplineCamSeq::ReadInput()
{
    m_stick = {};
    if (TimeGroups::Get().GetPause().GetEffectiveScale() == 0.0f) {
        return;
    }
    m_stick = m_input.ReadStick();
    m_stick.upDown = -m_stick.upDown;

    const bool exitHeld = GetGamePad()->IsButtonDown(PS2Controller::TriangleButtonId);
    // The latch opens only when the button is up. Held since before the start, it does nothing;
    // released and pressed again, it pops the preset once, and holding on does not repeat that.
    m_exitLatched &= exitHeld;
    if (IsForCombat() && exitHeld && !std::exchange(m_exitLatched, true)) {
        BaseCameraScript::Send_poptoppreset(GetScript());
    }
}

std::optional<SplineCamSeq::Shot> SplineCamSeq::FindShot(const Rails& rails) const
{
    const Creature* watched = rails.watched;
    if (!rails.camera || !watched) {
        return std::nullopt;
    }
    const SplineNearest place =
        (rails.guide ? rails.guide : rails.camera)->FindNearestSample(watched->GetPosition());
    const Creature* second = rails.second;
    const std::optional<Vec4> camera = GetMatchingPoint(*rails.camera, place);
    // Without a look spline the second creature is itself the look point, and the mix below then
    // changes nothing.
    const std::optional<Vec4> look = rails.look ? GetMatchingPoint(*rails.look, place)
                                                : (second ? second : watched)->GetPosition();
    if (!camera || !look) {
        return std::nullopt;
    }

    Shot shot = {place.position, *camera,
                 second ? Lerp(*look, second->GetPosition(), m_settings.lookMix) : *look};
    // Slides the camera along its rail by how far the view points that way: with a slide of 100
    // and a unit direction, a view 60 degrees off moves it 50, and one facing back moves it
    // backwards.
    if (const float slide = m_settings.slide * Dot(GetMainCamera().GetForward(), place.direction);
        slide != 0.0f) {
        shot.camera = rails.camera->MoveAlongSamples(shot.camera, place.interval, slide);
    }
    return shot;
}

Vec4 SplineCamSeq::ApplyStick(const Shot& shot) const
{
    const SplineCamSettings& s = m_settings;
    const float sideways =
        ClampFloat(s.sidewaysBase + m_stick.leftRight, s.sidewaysMin, s.sidewaysMax);
    const float approach =
        ClampFloat(s.approachBase + m_stick.upDown, s.approachMin, s.approachMax);
    // Sideways is a multiple of the way from rail to look point: 0.5 of a 100 unit gap shifts the
    // eye by 50. An approach of 0.25 then brings it a quarter of the way to the look point.
    return Lerp(shot.camera + (shot.look - shot.rail) * sideways, shot.look, approach);
}

void SplineCamSeq::Show(float dt)
{
    std::optional<Shot> shot = FindShot(m_rails);
    if (!shot) {
        return;
    }
    // Smoothing is the share of the old place that is kept: at 0.9, a target 10 units away moves
    // the camera by 1. The first call has no old place and goes straight there. The stick is
    // applied afterwards, so its shift never builds up in the stored place.
    m_smoothed = shot->camera =
        Lerp(shot->camera, m_smoothed.value_or(shot->camera), m_settings.smoothing);

    const Vec4 eye = ApplyStick(*shot);
    const Vec4 view = shot->look - eye;
    m_matrix = EulerToMatrix({0, Atan2(-view.z, Length(Horizontal(view))), Atan2(view.y, view.x)});
    m_matrix.SetTranslation(eye);
    Present(dt);
}

}  // namespace game
