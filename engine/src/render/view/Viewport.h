#pragma once

#include "core/Namespaces.h"

namespace qelRender {

/// The share of the screen and of the depth range that a view draws into, all as fractions.
class Viewport {
public:
    Viewport(float x, float y, float width, float height, float depthNear, float depthFar)
        : m_width(width),
          m_height(height),
          m_x(x),
          m_y(y),
          m_depthNear(depthNear),
          m_depthFar(depthFar)
    {
    }

    void SetSize(float width, float height)
    {
        m_width = width;
        m_height = height;
    }
    /// Places the top left corner.
    void SetPosition(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    void SetDepthNear(float depthNear) { m_depthNear = depthNear; }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetDepthNear() const { return m_depthNear; }
    float GetDepthFar() const { return m_depthFar; }

private:
    float m_width, m_height;
    float m_x, m_y;
    float m_depthNear, m_depthFar;
};

}  // namespace qelRender
