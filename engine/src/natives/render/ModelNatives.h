#pragma once

#include "scene/attachment/ModelAttachment.h"
#include "script/binding/Descriptor.h"
#include "world/models/Model.h"

namespace qelNatives {

struct ModelInit {
    /// The model's name. Fails unless there is such a model.
    static std::optional<ModelInit> ParseText(const char* text);
    static ModelInit Read(ResourceInput& input);

    RefPtr<Model> model;
};

/// Copies share their attachment. Every variable starts with one of its own, hidden and perhaps
/// without a model, but may be given none.
class NTModel {
public:
    explicit NTModel(const ModelInit& initial = {});
    explicit NTModel(RefPtr<ModelAttachment> attachment) : m_attachment(std::move(attachment)) {}

    /// Null for none.
    ModelAttachment* GetAttachment() const { return m_attachment.Get(); }
    ModelAttachment* GetNativeTarget() const { return GetAttachment(); }

    /// A new attachment of the same model.
    NTModel Clone() const;
    /// The attachment, or else a new pivot that moves nothing.
    RefPtr<Pivot> GetPivot() const;

private:
    RefPtr<ModelAttachment> m_attachment;
};

class ModelDescriptor final : public ValueDescriptor<NTModel, 4, 4, ModelInit> {
public:
    ModelDescriptor() : ValueDescriptor("Model") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
