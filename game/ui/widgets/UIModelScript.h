#pragma once

#include "core/math/Mat44.h"
#include "game/ui/parts/UIPartScript.h"
#include "natives/render/ModelNatives.h"
#include "render/model/RenderObject.h"
#include "world/models/Model.h"

#include <optional>

namespace game {

/// What a `UIModel` variable starts from: a model found by name, or none.
struct UIModelRef {
    /// Fails unless the model resource type has a model of that name.
    static std::optional<UIModelRef> ParseText(const char* text);
    /// Without a model of the name read, the holder is empty.
    static UIModelRef Read(ResourceInput& input);

    RefPtr<Model> model;
};

/// A model drawn in the interface: one render object of a loaded, unskinned model with a transform
/// of its own that follows its scale, position and rotation (radians). The value owns the render
/// object; the model is shared.
class alignas(16) UIModel {
public:
    UIModel() : UIModel(UIModelRef{}) {}
    /// A model whose skeleton has two nodes or more is not used.
    explicit UIModel(const UIModelRef& initial);
    UIModel(const UIModel& other) : UIModel() { *this = other; }
    /// Takes the other's model, a render object of its own and the other's transform; keeps its
    /// own scale, position and rotation, which the next change is compared with.
    UIModel& operator=(const UIModel& other);

    /// Nothing for 0 or the present scale.
    void SetScale(float scale);
    /// Nothing when x, y and z are the present ones.
    void SetPos(const Vec4& position);
    void SetRot(const Vec4& rotation);
    /// Nothing without a render object.
    void Draw() const;
    /// A new attachment of the same model, as an engine model value.
    qelNatives::NTModel Clone() const;

    const Model* GetModel() const { return m_model.Get(); }
    const RenderObject* GetRenderObject() const { return m_renderObject.get(); }
    const Mat44& GetTransform() const { return m_transform; }
    float GetScale() const { return m_scale; }
    const Vec4& GetPos() const { return m_position; }
    const Vec4& GetRot() const { return m_rotation; }

private:
    void RebuildTransform();
    void MakeRenderObject();

    RefPtr<Model> m_model;
    RenderObjectPtr m_renderObject;
    Mat44 m_transform = MatrixIdentity();
    float m_scale = 1;
    Vec4 m_position{};
    Vec4 m_rotation{};
};

/// Where a part's place and depth put a thing in the interface's space: the screen's centre is
/// the origin, y points up and a deeper part lies further along -z.
Vec4 UIPlacement(const UIPartScript& part);

/// A part that shows a `UIModel` member at its place, scaled and turned by its members (degrees).
class UIModelScript final : public UIPartScript {
public:
    explicit UIModelScript(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}

    void BuildPrim() override;
    void DrawPrim() override;

    static inline ScriptMember<UIModel> s_model;
    static inline ScriptMember<float> s_scale;
    static inline ScriptMember<float> s_xRot;
    static inline ScriptMember<float> s_yRot;
    static inline ScriptMember<float> s_zRot;
};

}  // namespace game
