#pragma once

#include "render/pixmap/Pixmap.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// A pixmap by name. It is its own initial value.
class NTTexture {
public:
    /// Called "default", and without a pixmap.
    NTTexture();
    NTTexture(RefPtr<Pixmap> pixmap, Symbol name, bool transparent);

    /// A name, and perhaps the word "transparent". It never fails.
    static std::optional<NTTexture> ParseText(const char* text);
    static NTTexture Read(ResourceInput& input);

    /// Null for none.
    Pixmap* GetPixmap() const { return m_pixmap.Get(); }
    Pixmap* GetNativeTarget() const { return GetPixmap(); }
    const Symbol& GetName() const { return m_name; }
    bool IsDefault() const;
    bool IsTransparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }

private:
    RefPtr<Pixmap> m_pixmap;
    Symbol m_name;
    bool m_transparent = false;
};

class TextureDescriptor final : public ValueDescriptor<NTTexture, 12, 4, NTTexture> {
public:
    TextureDescriptor() : ValueDescriptor("Texture") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
