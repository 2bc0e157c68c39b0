#include "script/ScriptMethod.h"

namespace qelScript {

int ScriptMethod::CallNative(void* self, int argumentCount, const ScriptWord* arguments,
                             void* result) const
{
    if (m_native) {
        return m_native(self, argumentCount, arguments, result);
    }
    StartNative(self, argumentCount, arguments);
    return 0;
}

ScriptTask* ScriptMethod::StartNative(void* self, int argumentCount,
                                      const ScriptWord* arguments) const
{
    if (m_latentNative) {
        return m_latentNative(self, argumentCount, arguments, this);
    }
    if (m_native) {
        m_native(self, argumentCount, arguments, nullptr);
    }
    return nullptr;
}

uint8_t ScriptMethod::WorkOutVariableShape() const
{
    const std::span<const ScriptMemberDecl> parameters = m_decl->GetParameters();
    uint8_t shape = kShapeKnown | kZeroedRowOfWords;
    uint32_t nextOffset = m_decl->ReturnsValue() ? sizeof(ScriptWord) : 0;
    m_firstVariableOffset = static_cast<uint16_t>(nextOffset);
    m_parameterCount = static_cast<uint16_t>(parameters.size());
    m_argumentWordCount = static_cast<uint16_t>(parameters.size() + m_decl->ReturnsValue());
    m_variableCount = static_cast<uint16_t>(parameters.size() + m_locals.GetCount());
    const auto classify = [&](const ScriptMemberDecl& variable, bool isLocal) {
        const ScriptType& type = variable.GetType();
        if (type.GetKind() != ScriptTypeKind::Int && type.GetKind() != ScriptTypeKind::Float) {
            shape &= ~kZeroedRowOfWords;
        }
        if (type.NeedsDestruction()) {
            shape |= kVariablesToDestroy;
        }
        if (variable.GetOffset() != nextOffset ||
            (isLocal && variable.GetInitialValue().GetBits() != 0)) {
            shape &= ~kZeroedRowOfWords;
        }
        nextOffset = variable.GetOffset() + sizeof(ScriptWord);
    };
    for (const ScriptMemberDecl& parameter : parameters) {
        classify(parameter, false);
    }
    for (const ScriptMemberDecl& local : m_locals) {
        classify(local, true);
    }
    m_variableShape = shape;
    return shape;
}

}  // namespace qelScript
