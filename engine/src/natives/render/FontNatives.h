#pragma once

#include "render/pixmap/Font.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// A font by name, whether or not it was loaded. It is its own initial value.
class NTFont {
public:
    NTFont() = default;
    static NTFont FromFont(Font& font) { return {&font, font.GetName()}; }

    /// It never fails.
    static std::optional<NTFont> ParseText(const char* text);
    static NTFont Read(ResourceInput& input);

    /// Null for none.
    Font* GetFont() const { return m_font.Get(); }
    Font* GetNativeTarget() const { return GetFont(); }
    const Symbol& GetName() const { return m_name; }
    bool IsDefault() const { return !m_font; }

private:
    NTFont(RefPtr<Font> font, Symbol name) : m_font(std::move(font)), m_name(std::move(name)) {}
    static NTFont FromName(const Symbol& name) { return {FindFont(name), name}; }

    RefPtr<Font> m_font;
    Symbol m_name;
};

class FontDescriptor final : public ValueDescriptor<NTFont, 8, 4, NTFont> {
public:
    FontDescriptor() : ValueDescriptor("Font") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
