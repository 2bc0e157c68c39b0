#pragma once

#include "core/object/WeakPtr.h"
#include "core/text/Symbol.h"
#include "render/view/Camera.h"
#include "render/view/ListenerPlacement.h"
#include "render/view/Viewport.h"

namespace qelRender {

class RenderWorld;

/// Where the camera last stood inside a cell, for the frames in which it is outside all of them.
struct CellSearchMemory {
    bool valid = false;
    Vec4 position;
};

/// Opens a scene, draws the world into it and leaves it open.
using CellRenderer = void (*)(const Viewport& viewport, Camera* camera, RenderWorld& world,
                              CellSearchMemory* memory);

/// The world installs its renderer at start-up, and null at shutdown.
void SetCellRenderer(CellRenderer renderer);

/// The point of view from which the world is drawn and heard. The game's camera manager derives
/// from it.
class View {
public:
    /// The mode in which a cinematic moves the camera.
    static constexpr int kCinematicMode = 7;
    /// The screen on which `WorldToScreen` measures, in pixels.
    static constexpr float kProjectionWidth = 640, kProjectionHeight = 480;

    explicit View(float fieldOfView);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    virtual ~View() = default;

    /// Returns the mode now in force. `target` is what the modes that need one look at.
    virtual int SetMode(int mode, RefCounted* target = nullptr, bool hold = false) = 0;
    virtual void PushPreset(int kind, const Symbol& name) = 0;
    virtual void PopPreset(int kind, const Symbol& name) = 0;
    virtual int GetMode() const = 0;

    /// The field of view given at construction, in radians.
    float GetFieldOfView() const { return m_fieldOfView; }
    Viewport* GetViewport() { return &m_viewport; }
    Camera* GetCamera() { return &m_camera; }
    const Camera* GetCamera() const { return &m_camera; }

    /// The camera's axes in an object's frame, where x is forward and z up. This matrix followed by
    /// an object's is the camera that looks where the object faces.
    const Mat44& GetAxisConversion() const { return m_axisConversion; }
    const Mat44& GetAxisConversionInverse() const { return m_axisConversionInverse; }

    /// Moves the camera, and the listener with it.
    void SetCameraMatrix(const Mat44& matrix);

    /// Not owned; its owner takes it out again before it dies.
    void SetListenerPlacement(ListenerPlacement* placement) { m_listenerPlacement = placement; }
    ListenerPlacement* GetListenerPlacement() const { return m_listenerPlacement; }

    /// While the creature lives the listener stands at `*position`, which is one of its members.
    /// Null returns the listener to the camera.
    void SetListenerCreature(RefCounted* creature, const Vec4* position = nullptr);

    /// From the top left. False, with `screen` untouched, for a point not beyond the near plane.
    bool WorldToScreen(const Vec4& position, std::span<float, 2> screen) const;

    /// Draws the main render world in a new scene, which the caller ends.
    void Render();

private:
    float m_fieldOfView;
    CellSearchMemory m_cellSearchMemory;
    ListenerPlacement* m_listenerPlacement = nullptr;
    WeakPtr<RefCounted> m_listenerCreature;
    const Vec4* m_listenerPosition = nullptr;
    Viewport m_viewport;
    Camera m_camera;
    Mat44 m_axisConversion;
    Mat44 m_axisConversionInverse;
};

/// Null when there is none.
View* GetMainView();
/// Takes the view over, in place of any other.
void SetMainView(View* view);
void DestroyMainView();

}  // namespace qelRender
