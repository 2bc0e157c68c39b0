/*
 * Lays out copies of a level's module prototypes in one piece of memory, with the array of
 * pointers first and the modules behind it. The caller provides at least the size that ComputeSize
 * gives, and Build then fills it. Loading sets the enabled flags, from which the module string,
 * the mask and the event count are derived. Destroy runs the destructors but does not free the
 * memory.
 */
#include "effects/modules/ModuleBlock.h"

#include "core/config/KeywordTable.h"

#include <algorithm>

namespace qelRender {
namespace {

Symbol MakeFullKey(const String& moduleKey, const EffectAttribute& attribute)
{
    return Symbol(moduleKey + "." + attribute.GetKey());
}

// A module whose key is missing ends up disabled and keeps the prototype's settings. One whose key
// says false is disabled too, but still has its attributes read.
void LoadModule(EffectModule& module, const KeywordTable& table, const String& moduleKey)
{
    if (!module.IsAlwaysOn()) {
        bool enabled = false;
        const bool isMentioned = table.GetBool(Symbol(moduleKey), enabled);
        module.SetEnabled(enabled);
        if (!isMentioned) {
            return;
        }
    }
    Array<EffectAttribute> attributes;
    // The export supplies the keys and defaults; the values in it are replaced before the import.
    module.ExportAttributes(attributes);
    for (EffectAttribute& attribute : attributes) {
        attribute.Load(table, MakeFullKey(moduleKey, attribute));
    }
    module.ImportAttributes(attributes);
}

void SaveModule(const EffectModule& module, KeywordTable& table, const String& moduleKey)
{
    if (!module.IsAlwaysOn()) {
        table.SetFlag(Symbol(moduleKey), module.IsEnabled());
    }
    // A disabled module's attributes are written as well.
    Array<EffectAttribute> attributes;
    module.ExportAttributes(attributes);
    for (const EffectAttribute& attribute : attributes) {
        attribute.Save(table, MakeFullKey(moduleKey, attribute));
    }
}

}  // namespace

int32_t ModuleBlock::ComputeSize(ModuleList prototypes)
{
    // Must advance exactly as Build does. With three 8-byte pointers the size starts at 24; a
    // 20-byte module aligned to 4 goes to offset 24, and a next one aligned to 8 goes to 48, not
    // 44.
    int32_t size = prototypes.size_bytes();
    for (const EffectModule* prototype : prototypes) {
        prototype->ReserveInstance(size);
    }
    return size;
}

ModuleBlock ModuleBlock::Build(void* memory, ModuleList prototypes)
{
    assert(prototypes.size() <= kMaxModules);
    const std::span copies(static_cast<EffectModule**>(memory), prototypes.size());
    int32_t size = copies.size_bytes();
    for (size_t index = 0; index < prototypes.size(); ++index) {
        const EffectModule& prototype = *prototypes[index];
        std::byte* const storage =
            static_cast<std::byte*>(memory) + prototype.ReserveInstance(size);
        copies[index] = prototype.CloneInto(storage);
        copies[index]->SetEnabled(prototype.IsAlwaysOn() || prototype.IsEnabled());
    }
    return ModuleBlock(copies);
}

void ModuleBlock::Destroy()
{
    // The list is emptied first, so a second call does nothing.
    for (EffectModule* module : std::exchange(m_modules, {})) {
        std::destroy_at(module);
    }
}

void ModuleBlock::LoadAttributes(const KeywordTable& table, const char* prefix)
{
    for (EffectModule* module : m_modules) {
        LoadModule(*module, table, prefix + module->GetName());
    }
}

void ModuleBlock::SaveAttributes(KeywordTable& table, const char* prefix) const
{
    for (const EffectModule* module : m_modules) {
        SaveModule(*module, table, prefix + module->GetName());
    }
}

// More than a query, as it also has the enabled modules look up their resources. The flag is read
// again afterwards, so a module that turns itself off during the lookup counts as '0'.
String ModuleBlock::BuildModuleString()
{
    String text;
    for (EffectModule* module : m_modules) {
        if (module->IsEnabled()) {
            module->ResolveResources();
        }
        text += module->IsEnabled() ? '1' : '0';
    }
    return text;
}

uint64_t ModuleBlock::FillMask() const
{
    uint64_t mask = 0;
    for (size_t index = 0; index < m_modules.size(); ++index) {
        // The flag is widened before the shift, since an int would be too narrow for the higher
        // indices. Modules on, on and off give the mask 3, where the string reads "110".
        mask |= uint64_t{m_modules[index]->IsEnabled()} << index;
    }
    return mask;
}

int32_t ModuleBlock::CountEventUsers() const
{
    return std::ranges::count_if(m_modules, [](const EffectModule* module) {
        return module->IsEnabled() && module->UsesEvent();
    });
}

}  // namespace qelRender
