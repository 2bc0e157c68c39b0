#pragma once

#include "core/object/RefPtr.h"
#include "core/text/String.h"

#include <variant>

namespace qelSys {

/// A cell whose text is worked out only when it is shown.
class DebugObject : public RefCounted {
public:
    virtual String ToString() const = 0;
};

/// A cell's text, with the table and row that it leads to.
struct DebugLink {
    String text;
    int table = 0;
    int row = 0;
};

/// One cell of a statistics table.
class DebugValue {
public:
    enum class Kind { Bool, Int, Float, Text, Link, Object, Empty };

    DebugValue() : m_value(std::monostate()) {}
    DebugValue(bool value) : m_value(value) {}
    DebugValue(int value) : m_value(value) {}
    DebugValue(uint32_t value) : m_value(static_cast<int>(value)) {}
    DebugValue(float value) : m_value(value) {}
    DebugValue(String text) : m_value(std::move(text)) {}
    DebugValue(const char* text) : m_value(String(text)) {}
    DebugValue(DebugLink link) : m_value(std::move(link)) {}
    DebugValue(RefPtr<DebugObject> object) : m_value(std::move(object)) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    String ToString() const;

private:
    std::variant<bool, int, float, String, DebugLink, RefPtr<DebugObject>, std::monostate> m_value;
};

}  // namespace qelSys
