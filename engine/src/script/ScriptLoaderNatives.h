#pragma once

#include "script/ScriptMethod.h"

#include <optional>

namespace qelScript {

/// The natives of the built-in array and map, which compiled code names by container kind and
/// index. It exists for as long as the `ScriptManager` does.
class ScriptLoaderNatives {
public:
    struct MethodIndex {
        ScriptTypeKind kind;
        uint32_t index;
    };

    static const ScriptLoaderNatives& Get();

    /// Empty for a kind that is no container.
    std::span<const ScriptMethod> GetMethodTable(ScriptTypeKind kind) const;
    std::optional<MethodIndex> FindMethodIndex(const ScriptMethod* method) const;

private:
    friend void CreateScriptLoaderNatives();

    struct Row;

    ScriptLoaderNatives();

    static CountedArray<ScriptMethod> BuildTable(std::span<const Row> rows,
                                                 ScriptFunctionDecl* decls);

    CountedArray<ScriptFunctionDecl> m_decls;
    CountedArray<ScriptMethod> m_mapMethods;
    CountedArray<ScriptMethod> m_arrayMethods;
};

void CreateScriptLoaderNatives();
void DestroyScriptLoaderNatives();

}  // namespace qelScript
