/*
 * Reads a package record in a single call, so the context it returns is finished from the start.
 * After the version word the package is looked up by name, and only an unknown one is read and
 * filled. A null context stands for a wrong version or a failed read.
 */
#include "script/loading/ScriptPackageLoader.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"
#include "script/ScriptManager.h"
#include "script/ScriptPackage.h"

namespace qelScript {
namespace {

RefPtr<ScriptPackage> ReadPackage(ResourceInput& input, const Symbol& name)
{
    RefPtr<ScriptPackage> package = ScriptPackage::Create(name);
    package->SetPersistentId(input.ReadU32());

    for (uint32_t imports = input.ReadCount16(sizeof(Symbol)); imports > 0; --imports) {
        ScriptPackage* import = ScriptManager::Get().FindPackage(input.ReadSymbol());
        // A package that kept itself would never go.
        input.Require(package->AddImport(import != package ? import : nullptr));
    }

    Array<ScriptPackage::ClassMap::Entry> classes(AllocKind::ScriptType);
    classes.Resize(input.ReadCount16(sizeof(Symbol)));
    // Only the keys are filled in here; the record holds names, not classes.
    for (auto& entry : classes) {
        entry.key = input.ReadSymbol();
    }
    package->DeclareClasses(std::move(classes));

    // A failure in any read above drops the half-filled package, since this was its local
    // reference.
    return input.HasFailed() ? nullptr : package;
}

}  // namespace

LoaderContextPtr ScriptPackageLoader::CreateContext(ResourceInput& input, const Symbol& name)
{
    const uint32_t versionAt = input.GetPosition();
    if (input.ReadU16() != kVersion) {
        if (!input.HasFailed()) {
            LogPrintf("Invalid version for script package '%s'.  Big file is out of date.\n",
                      name.GetText());
        }
        input.ReportDamage("a script package of a version that is not known, which is left out",
                           versionAt);
        return nullptr;
    }
    RefPtr<ScriptPackage> package = ScriptManager::Get().GetPackage(name);
    // For a package that exists, the rest of the record stays unread.
    if (!package) {
        package = ReadPackage(input, name);
    }
    return package ? MakeLoaderContext<FinishedLoaderContext>(AllocKind::QelSys, package) : nullptr;
}

}  // namespace qelScript
