#pragma once

#include "files/resource/ResourceLoader.h"

namespace qelScript {

/// Loads "bpackage" records: a package's id, its imports and the names of its classes. The package
/// takes the resource's name; when one of that name is loaded already, that one is the result.
class ScriptPackageLoader final : public ResourceLoader {
public:
    static constexpr uint16_t kVersion = 8;

    ScriptPackageLoader() : ResourceLoader("bpackage") {}

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;
};

}  // namespace qelScript
