/*
 * Gives scripts a texture value that pairs a pixmap with its name and a transparency flag. Both
 * ParseText and Read look the pixmap up by name through PixmapManager, and a name without a pixmap
 * still makes a value, which then counts as default.
 */
#include "natives/render/TextureNatives.h"

#include "files/resource/ResourceInput.h"
#include "script/ScriptNames.h"

#include <cstdio>

namespace qelNatives {

NTTexture::NTTexture() : m_name(names::kDefault) {}

NTTexture::NTTexture(RefPtr<Pixmap> pixmap, Symbol name, bool transparent)
    : m_pixmap(std::move(pixmap)), m_name(std::move(name)), m_transparent(transparent)
{
}

std::optional<NTTexture> NTTexture::ParseText(const char* text)
{
    char nameWord[256] = "";
    char flagWord[256] = "";
    // The width of 255 leaves room for the terminator in each buffer. Empty or blank text yields
    // less than 1 and so the default texture, while "brick transparent" gives the name "brick"
    // with the flag set.
    if (std::sscanf(text, "%255s %255s", nameWord, flagWord) < 1) {
        return NTTexture();
    }
    Symbol name(nameWord);
    RefPtr<Pixmap> pixmap = PixmapManager::Get().GetPixmap(name);
    return NTTexture(pixmap, name, Symbol(flagWord) == names::kTransparent);
}

NTTexture NTTexture::Read(ResourceInput& input)
{
    Symbol name = input.ReadSymbol();
    // The second symbol is read even for a default texture, so that the input stands behind the
    // whole value.
    const bool transparent = input.ReadSymbol() == names::kTransparent;
    RefPtr<Pixmap> pixmap =
        name == names::kDefault ? nullptr : PixmapManager::Get().GetPixmap(name);
    return {pixmap, name, transparent};
}

bool NTTexture::IsDefault() const
{
    return m_name == names::kDefault || !m_pixmap;
}

void TextureDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTTexture::IsDefault>("isdefault");
    bind.Native<&Pixmap::GetWidth>("getwidth");
    bind.Native<&Pixmap::GetHeight>("getheight");
    bind.Native<&NTTexture::GetName>("getname");
    bind.Native<&NTTexture::IsTransparent>("istransparent");
    bind.Native<&NTTexture::SetTransparent>("settransparent");
}

}  // namespace qelNatives
