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

}  // namespace qelScript
