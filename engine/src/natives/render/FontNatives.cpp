/*
 * Builds font values for scripts from a name, in text or in a resource. Both ways keep the name
 * even if no font is found, and the metrics are bound to the Font behind the value.
 */
#include "natives/render/FontNatives.h"

#include "files/resource/ResourceInput.h"

namespace qelNatives {

std::optional<NTFont> NTFont::ParseText(const char* text)
{
    return FromName(Symbol(text));
}

NTFont NTFont::Read(ResourceInput& input)
{
    return FromName(input.ReadSymbol());
}

void FontDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTFont::IsDefault>("isdefault");
    bind.Native<&Font::GetAscent>("getascent");
    bind.Native<&Font::GetBaseHeight>("getbaseheight");
    bind.Native<&Font::GetLeading>("getleading");
    bind.Native<&Font::GetSpaceWidth>("getspacewidth");
    bind.Native<&Font::GetLineHeight>("getlineheight");
}

}  // namespace qelNatives
