/*
 * Shows a single model in the interface through a render object of its own and a cached transform.
 * A UIModel looks its model up by name and rebuilds the transform only when scale, position or
 * rotation really changes. UIModelScript passes the part's members through those setters again at
 * each draw, so script changes show without a separate build, and UIPlacement maps the part's
 * screen place into the model's space.
 */
#include "game/ui/widgets/UIModelScript.h"

#include "anim/Skeleton.h"
#include "files/resource/ResourceInput.h"
#include "render/RenderDevice.h"
#include "world/models/ModelManager.h"

namespace game {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
/// A skinned model cannot be shown in the interface.
constexpr int kMaxSkeletonNodes = 1;

// w is left out because the transform is built from x, y and z alone.
bool SameXYZ(const Vec4& a, const Vec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

std::optional<UIModelRef> UIModelRef::ParseText(const char* text)
{
    UIModelRef holder{ModelManager::Get().GetModel(Symbol(text))};
    return holder.model ? std::optional(holder) : std::nullopt;
}

UIModelRef UIModelRef::Read(ResourceInput& input)
{
    return {ModelManager::Get().GetModel(input.ReadSymbol())};
}

UIModel::UIModel(const UIModelRef& initial) : m_model(initial.model)
{
    if (!m_model) {
        return;
    }
    const Skeleton* skeleton = m_model->GetSkeleton();
    if (skeleton && skeleton->GetCount() > kMaxSkeletonNodes) {
        m_model = nullptr;
        return;
    }
    MakeRenderObject();
}

void UIModel::MakeRenderObject()
{
    // The old render object goes first, so a value assigned from an empty one stops drawing.
    m_renderObject.reset();
    // Without a model there is nothing to make a render object of: such a value draws nothing.
    if (m_model && m_model->GetRenderModel()) {
        m_renderObject.reset(RenderDevice::Get().CreateRenderObject(m_model->GetRenderModel()));
    }
}

UIModel& UIModel::operator=(const UIModel& other)
{
    if (&other != this) {
        m_model = other.m_model;
        MakeRenderObject();
        m_transform = other.m_transform;
    }
    return *this;
}

void UIModel::SetScale(float scale)
{
    // Zero is refused because RebuildTransform divides the position by the scale; the former scale
    // stays in force.
    if (scale == m_scale || scale == 0) {
        return;
    }
    m_scale = scale;
    RebuildTransform();
}

void UIModel::SetPos(const Vec4& position)
{
    if (SameXYZ(position, m_position)) {
        return;
    }
    m_position = position;
    RebuildTransform();
}

void UIModel::SetRot(const Vec4& rotation)
{
    if (SameXYZ(rotation, m_rotation)) {
        return;
    }
    m_rotation = rotation;
    RebuildTransform();
}

void UIModel::RebuildTransform()
{
    m_transform = EulerToMatrix({m_rotation.x, m_rotation.y, m_rotation.z, 0});
    if (m_scale == 1) {
        m_transform[3] = {m_position.x, m_position.y, m_position.z, 1};
        return;
    }
    // Scaling every row, the translation's too, leaves that at the position.
    m_transform[3] = {m_position.x / m_scale, m_position.y / m_scale, m_position.z / m_scale, 1};
    // At scale 2 an x of 0.3 is stored above as 0.15, and this step doubles it back to 0.3.
    MatrixScale(m_transform, {m_scale, m_scale, m_scale, 1});
}

void UIModel::Draw() const
{
    if (!m_renderObject) {
        return;
    }
    m_renderObject->SetColour(RenderObject::kAllTracks, 0, 1, 1, 1, 1);
    m_renderObject->Draw(m_transform);
}

qelNatives::NTModel UIModel::Clone() const
{
    return qelNatives::NTModel(qelNatives::ModelInit{m_model});
}

// Screen places run from 0 to 1 with y downwards. A part at (0.75, 0.25) with a z sort of 3 goes
// to (0.25, 0.25, -3).
Vec4 UIPlacement(const UIPartScript& part)
{
    constexpr float kCentre = 0.5f;
    return {part.GetX() - kCentre, kCentre - part.GetY(), -static_cast<float>(part.GetZSort()), 0};
}

void UIModelScript::BuildPrim()
{
    if (!GetData()) {
        return;
    }
    UIModel& model = s_model(*this);
    model.SetScale(s_scale(*this));
    model.SetPos(UIPlacement(*this));
    model.SetRot({s_xRot(*this) * kRadiansPerDegree, s_yRot(*this) * kRadiansPerDegree,
                  s_zRot(*this) * kRadiansPerDegree, 0});
}

void UIModelScript::DrawPrim()
{
    if (!IsVisible() || !GetData()) {
        return;
    }
    BuildPrim();
    s_model(*this).Draw();
    UIPartScript::DrawPrim();
}

}  // namespace game
