#pragma once

#include "core/object/WeakPtr.h"
#include "tests/support/script/ScriptWorld.h"

namespace support {

class Probe;

/// An argument as a test writes it. A number suits any plain parameter, and a text is a symbol.
class ProbeArgument {
public:
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T> ProbeArgument(T number)
        : m_number(static_cast<double>(number))
    {
    }
    ProbeArgument(const char* text) : m_symbol(text) {}
    ProbeArgument(const Symbol& symbol) : m_symbol(symbol) {}
    /// No object, or a value's default.
    ProbeArgument(std::nullptr_t) {}
    ProbeArgument(const ScriptObject* object) : m_address(object) {}
    /// A creature, or whatever else scripts hold by a `WeakPtr`.
    ProbeArgument(RefCounted* watched) : m_watched(watched) {}
    /// The value or the object that it probes.
    ProbeArgument(const Probe& probe);
    /// A native value, such as a `Vec4`.
    template <class T>
    requires std::is_class_v<T> ProbeArgument(const T& value) : m_address(&value) {}

    ScriptWord ToWord(ScriptTypeKind parameter) const;

private:
    double m_number = 0;
    Symbol m_symbol;
    const void* m_address = nullptr;
    WeakPtr<RefCounted> m_watched;
};

/// A script that has one native value or object, and calls its natives for a test: through the
/// interpreter, by their script names. `NativeWorld` makes them.
class Probe {
public:
    using Arguments = std::initializer_list<ProbeArgument>;

    /// The script's member that holds what is probed.
    static constexpr const char* kSubject = "subject";

    /// Adds that member, and the code for each of the type's natives, to a script class.
    static void Assemble(AsmClass& script, const std::string& type, const AsmValue& initial = {});

    explicit Probe(ScriptObject& script) : m_script(&script) {}

    /// `Result` is the type of a script variable: `int`, `Symbol`, `Vec4`, `WeakPtr<Creature>`,
    /// `ScriptRef<ScriptObject>` and so on. After a latent native the script waits.
    template <class Result = void>
    Result Call(const char* native, const auto&... arguments) const
    {
        if constexpr (std::is_void_v<Result>) {
            Invoke(native, {arguments...}, nullptr, 0);
        } else {
            Result result{};
            Invoke(native, {arguments...}, &result, sizeof(result));
            return result;
        }
    }

    /// Whether it is still held up by the last latent native. Frames must run for that to change.
    bool IsWaiting() const { return m_script->GetStateThread() != nullptr; }

    /// Assigns to what is probed, as a script does.
    void Assign(const ProbeArgument& source) const { Invoke(kAssign, {source}, nullptr, 0); }

    /// The C++ side of the value.
    template <class T>
    T& Get() const
    {
        return Member<T>(*m_script, kSubject);
    }

    ScriptObject& GetScript() const { return *m_script; }

private:
    static constexpr const char* kAssign = "=";

    void Invoke(const char* native, Arguments arguments, void* result, size_t resultSize) const;

    ScriptObject* m_script;
};

}  // namespace support
