/*
 * Turns a cell into text by visiting its variant with one overload for each type it can hold. An
 * empty cell gives an empty string.
 */
#include "core/debug/DebugValue.h"

namespace qelSys {
namespace {

struct CellText {
    // The longest int, -2147483648, takes 11 characters, and %g at most 12, as in -1.17549e-38.
    static constexpr uint32_t kNumberBufferSize = 21;

    String operator()(std::monostate) const { return {}; }
    String operator()(bool value) const { return value ? "true" : "false"; }
    String operator()(int value) const
    {
        String text;
        text.Format(kNumberBufferSize, "%d", value);
        return text;
    }
    String operator()(float value) const
    {
        String text;
        text.Format(kNumberBufferSize, "%g", value);
        return text;
    }
    String operator()(const String& text) const { return text; }
    String operator()(const DebugLink& link) const { return link.text; }
    String operator()(const RefPtr<DebugObject>& object) const
    {
        // The object builds its text here, on each call.
        return object ? object->ToString() : "<null>";
    }
};

}  // namespace

String DebugValue::ToString() const
{
    return std::visit(CellText(), m_value);
}

}  // namespace qelSys
