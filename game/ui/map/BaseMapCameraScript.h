#pragma once

#include "core/math/Mat44.h"
#include "core/math/Quat.h"
#include "core/object/GCPtr.h"
#include "game/Namespace.h"
#include "natives/values/VectorValues.h"
#include "render/view/Camera.h"
#include "script/BaseScript.h"
#include "world/map/LevelMap.h"

#include <memory>
#include <optional>

namespace qelRender {
class Viewport;
}

namespace game {

class MapInput;

inline constexpr const char* kFacilityMapName = "facility_map";

/// The native side of the in-game map's script: the level map of the current level, or the
/// facility map that joins them all, drawn over the game view with a camera of its own that the
/// pad turns, tilts, pans and zooms. The game makes one at start-up and keeps it; while a map is
/// open it holds the pad, ticks in the "ui" time group and draws the map pass.
class BaseMapCameraScript final : public BaseScript {
public:
    static constexpr float kDefaultFov = 1.0471976f;
    static constexpr float kAspect = 1.3333334f;
    static constexpr float kNear = 4;
    static constexpr float kFar = 2400000;
    /// Stick travel that does nothing.
    static constexpr float kDeadZone = 0.25f;

    /// Not started yet. Null when there is no such class, or it is no map camera.
    static BaseMapCameraScript* New(const Symbol& className, const Symbol& packageName);

    /// Makes the game's one map camera, not started, releasing any other first.
    static void Acquire();
    static void Release();

    explicit BaseMapCameraScript(ScriptClass* scriptClass);
    ~BaseMapCameraScript() override;

    bool WantsTick() const override { return m_levelMap != nullptr; }
    bool Tick(float dt) override;
    RunPhase OnThreadStart() override;

    // Opening and closing. Angles are radians: y the tilt, z the yaw.

    void OpenLevelMap(const Symbol& mapName, const Symbol& sectionName, const Vec4& angles);
    void OpenFacilityMap(const Vec4& angles);
    void OpenMapToMarker(const Symbol& mapName, const Symbol& markerName);
    void OpenMapToPlayer(bool alignYaw);
    void SwapFacilityToLevelMap();
    void CloseMap();
    void ChangeSelectedSectionTo(const String& sectionName);
    /// Snaps when the map has not ticked since it opened.
    void RotateMapTo(const Vec4& angles, float duration);
    void UpdateMarkerVisibility();

    // Camera settings, in degrees.

    void SetCameraFov(float degrees);
    void SetZoom(float distance);
    void SetTiltAngle(float degrees);
    void SetYawAngle(float degrees);
    float GetTiltAngle() const;
    float GetYawAngle() const;
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsVisible() const { return !m_hidden; }

    // Queries; the empty name without a map or section.

    bool IsMapOpen() const { return m_levelMap != nullptr; }
    bool IsOnFacilityMap() const;
    bool IsAnySectionDrawn() const;
    Symbol GetMapName() const;
    Symbol GetMapSectionName() const;
    Symbol GetMapSectionNameKeyword() const;
    Symbol GetCurrentLevelName() const;
    Symbol FacilitySectionToLevelName(const Symbol& section) const;

    /// Draws the open map, unless it is hidden, in the depth range of `viewport`.
    void RenderMapPass(const Viewport& viewport);

    const Vec4& GetPivot() const { return m_pivot; }
    float GetZoom() const { return m_zoom.x; }
    const Mat44& GetCameraMatrix() const { return m_cameraMatrix; }
    const Camera& GetCamera() const { return *m_camera; }
    MapSection* GetSelectedSection() const { return m_selectedSection.Get(); }

    static inline ScriptMember<float> s_rotationSpeed;
    static inline ScriptMember<float> s_tiltSpeed;
    static inline ScriptMember<float> s_tiltLowerLimit;
    static inline ScriptMember<float> s_tiltUpperLimit;
    static inline ScriptMember<float> s_minZoom;
    static inline ScriptMember<float> s_maxZoom;
    static inline ScriptMember<float> s_zoomSpeed;
    static inline ScriptMember<float> s_panUpDownSpeed;
    static inline ScriptMember<float> s_panInOutSpeed;
    static inline ScriptMember<float> s_panLeftRightSpeed;
    static inline ScriptMember<float> s_facilityDepthOffset;
    static inline ScriptMember<float> s_facilityPanOffset;
    static inline ScriptMember<bool> s_facilityPanEnabled;
    static inline ScriptMember<NTColor> s_selectedColor;
    static inline ScriptMember<NTColor> s_visitedColor;
    static inline ScriptMember<NTColor> s_playerColor;
    static inline ScriptMember<NTColor> s_otherColor;
    static inline ScriptMember<float> s_viewX;
    static inline ScriptMember<float> s_viewY;
    static inline ScriptMember<float> s_viewW;
    static inline ScriptMember<float> s_viewH;

private:
    /// Snaps the view unless the open map is `sameMap` (never without one), and unloads it unless
    /// it is one of those to keep. Then loads and holds `mapName`; false when it cannot be loaded.
    bool PrepareMap(const Symbol& mapName, std::optional<Symbol> sameMap,
                    std::initializer_list<Symbol> keep);
    void UnloadMap();
    /// Shows the section with the angles, or closes the map when there is none.
    void FinishOpening(MapSection* section, const Vec4& angles, bool facility);
    void FocusSection(MapSection* section);
    void FocusFacilitySection(MapSection* section);
    void SetFocus(const Vec4& point, float size);
    void ShowMap();
    void RefreshRevealed();
    void SelectSection(MapSection* section);
    void SetCurrentSectionFlag(bool on);
    MapSection* GetPlayerSection() const;
    Symbol GetCurrentLevelMapName() const;

    void ReadInputAxes();
    void MovePivot(float dt, const Mat44& rotation);
    void UpdateCameraMatrix(float dt);
    void StartTransition(float duration);
    void UpdateTransition(float dt);
    void SetAngles(const Vec4& angles);

    std::unique_ptr<MapInput> m_mapInput;
    RefPtr<LevelMap> m_levelMap;
    RefPtr<MapSection> m_selectedSection;
    Quat m_transitionStartOrientation;
    Vec4 m_transitionStartPivot;
    Vec4 m_transitionStartZoom;
    float m_transitionDuration = 0;
    /// Below 0 from a close until the first tick with a map: a transition then snaps.
    float m_transitionElapsed = -1;
    Mat44 m_cameraMatrix = MatrixIdentity();
    float m_yawInput = 0;
    float m_tiltInput = 0;
    float m_panSideInput = 0;
    float m_panInOutInput = 0;
    RefPtr<Camera> m_camera;
    float m_halfFovTangent;
    float m_tiltLowerLimit;
    float m_tiltUpperLimit;
    Vec4 m_pivot = kOrigin;
    Vec4 m_zoom{0, 0, 0, 0};
    /// (0, tilt, yaw), radians.
    Vec4 m_angles{0, 0, 0, 0};
    bool m_hidden = false;
};

/// The map camera of `BaseMapCameraScript::Acquire`, or null.
BaseMapCameraScript* GetMapCameraScript();

}  // namespace game
