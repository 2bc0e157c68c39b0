/*
 * Gives scripts model values, each wrapping an attachment that can be shown or used as a pivot.
 * Text naming an unknown model is refused, while a resource may yield an initial value without a
 * model.
 */
#include "natives/render/ModelNatives.h"

#include "files/resource/ResourceInput.h"
#include "world/models/ModelManager.h"

namespace qelNatives {

std::optional<ModelInit> ModelInit::ParseText(const char* text)
{
    const ModelInit initial{ModelManager::Get().GetModel(Symbol(text))};
    return initial.model ? std::optional(initial) : std::nullopt;
}

ModelInit ModelInit::Read(ResourceInput& input)
{
    return {ModelManager::Get().GetModel(input.ReadSymbol())};
}

NTModel::NTModel(const ModelInit& initial)
    : m_attachment(MakeRef<ModelAttachment>(AllocKind::Model, initial.model.Get()))
{
}

NTModel NTModel::Clone() const
{
    // Copying the value would share the attachment, so that showing one shows both; a clone gets
    // its own. Cloning a value without an attachment gives one that has an attachment but no
    // model.
    return NTModel(ModelInit{m_attachment ? m_attachment->GetModel() : nullptr});
}

RefPtr<Pivot> NTModel::GetPivot() const
{
    if (m_attachment) {
        return m_attachment;
    }
    return MakeRef<MatrixPivot>(AllocKind::RefCountObj);
}

void ModelDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTModel::Clone>("clone");
    bind.Native<&NTModel::GetPivot>("getpivot");
    bind.Native<&ModelAttachment::IsVisible>("isvisible");
    bind.Native<&ModelAttachment::Show>("show");
}

}  // namespace qelNatives
