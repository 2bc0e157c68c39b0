#pragma once

#include "core/math/Bounds.h"
#include "core/object/RefPtr.h"

namespace qelScene {

struct EditLight;

enum class LightKind { Directed, Omni, Spot };

/// What a light gives to one point.
struct Illumination {
    Vec4 direction;  ///< The unit vector along which the light travels.
    Vec4 colour;
    float distance = 0;
};

/// A light of a cell group, which lights what moves through the cells that it reaches.
class CellLight : public RefCounted {
public:
    /// What `Shade` answers for a point that gets no light.
    static constexpr float kUnlit = 1000;

    virtual LightKind GetKind() const = 0;
    /// False when the point gets no light.
    virtual bool Illuminate(const Vec4& point, Illumination& out) const = 0;
    /// Cuts the box down to what the light can reach; false when that is nothing.
    virtual bool ClipBox(Box3& box) = 0;
    virtual void OnFrame(int32_t frame) = 0;
    /// As `Illuminate`, but returns a rank by which to choose among lights: the lower, the
    /// stronger.
    virtual float Shade(const Vec4& point, Vec4& direction, Vec4& colour) = 0;

    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    const Vec4& GetColor() const { return m_colour; }
    void SetColor(const Vec4& rgba) { m_colour = rgba; }

private:
    float m_intensity = 0;
    Vec4 m_colour;
};

/// Shines from everywhere, in one direction.
class DirectedLight final : public CellLight {
public:
    static constexpr float kDistance = 999999;

    const Vec4& GetDirection() const { return m_direction; }
    void SetDirection(const Vec4& direction) { m_direction = Normalize(direction); }

    LightKind GetKind() const override { return LightKind::Directed; }
    bool Illuminate(const Vec4& point, Illumination& out) const override;
    bool ClipBox(Box3&) override { return true; }
    void OnFrame(int32_t) override {}
    float Shade(const Vec4& point, Vec4& direction, Vec4& colour) override;

private:
    Vec4 m_direction;
};

/// Shines from a point. It can fade in over one range of distances and out over another.
class PositionalLight : public CellLight {
public:
    const Vec4& GetPosition() const { return m_position; }
    void SetPosition(const Vec4& position);

    void SetFarFade(bool on);
    void SetFarFadeStart(float distance) { m_far.start = distance; }
    void SetFarFadeEnd(float distance);
    void SetNearFade(bool on) { m_near.on = on; }
    void SetNearFadeStart(float distance) { m_near.start = distance; }
    void SetNearFadeEnd(float distance) { m_near.end = distance; }
    int32_t GetLastFrame() const { return m_lastFrame; }

    /// Scales the intensity by the fades; false when they leave no light at that distance.
    bool Attenuate(float distance, float& intensity) const;
    /// Works out the box that the light can reach.
    void UpdateBounds();

    bool Illuminate(const Vec4& point, Illumination& out) const override;
    bool ClipBox(Box3& box) override;
    void OnFrame(int32_t frame) override { m_lastFrame = frame; }
    float Shade(const Vec4& point, Vec4& direction, Vec4& colour) override;

protected:
    /// The box about the origin that a light of this range reaches.
    virtual Box3 GetReach(float range) const = 0;
    /// Scales the intensity of light that leaves in a direction; false when none does.
    virtual bool ApplyCone(const Vec4&, float&) const { return true; }
    void InvalidateBounds() { m_boundsValid = false; }

private:
    struct Fade {
        bool on = false;
        float start = 0;
        float end = 0;
    };

    const Box3& GetBounds();

    Vec4 m_position = kOrigin;
    Box3 m_bounds = Box3::Empty();
    bool m_boundsValid = false;
    Fade m_far;
    Fade m_near;
    int32_t m_lastFrame = 0;
};

class OmniLight final : public PositionalLight {
public:
    LightKind GetKind() const override { return LightKind::Omni; }

private:
    Box3 GetReach(float range) const override { return {g_vecOne * -range, g_vecOne * range}; }
};

/// Shines fully inside an inner cone, and fades out towards an outer one.
class SpotLight final : public PositionalLight {
public:
    LightKind GetKind() const override { return LightKind::Spot; }

    /// The light shines along the -z of these Euler angles.
    void SetDirection(const Vec4& angles);
    const Vec4& GetAngles() const { return m_angles; }
    const Vec4& GetAxis() const { return m_axis; }
    // In degrees from the axis.
    void SetInnerAngle(float degrees);
    void SetOuterAngle(float degrees);

private:
    Box3 GetReach(float range) const override;
    bool ApplyCone(const Vec4& direction, float& intensity) const override;

    Vec4 m_angles;
    Vec4 m_axis = -kAxisZ;
    float m_outerAngle = 0;
    float m_innerCosine = 1;
    float m_outerCosine = 1;
};

/// Null for a record of an unknown type.
RefPtr<CellLight> CreateLight(const EditLight& record);

/// Null for a directed light.
inline const PositionalLight* AsPositionalLight(const CellLight& light)
{
    return light.GetKind() == LightKind::Directed ? nullptr
                                                  : static_cast<const PositionalLight*>(&light);
}

}  // namespace qelScene
