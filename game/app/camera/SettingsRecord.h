#pragma once

#include "core/math/Angle.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "script/binding/ScriptRecord.h"

#include <tuple>

namespace game {

/// Ties a member of a plain settings struct to the next member of a struct that scripts declare.
template <auto Member>
struct SettingsField;

template <class Settings, class T, T Settings::*Member>
struct SettingsField<Member> {
    static void Read(const ScriptRecordBase& record, Settings& settings)
    {
        settings.*Member = record[s_field];
    }

    static inline ScriptField<T> s_field;
    const char* name;
};

/// The same for an angle, which scripts give in degrees.
template <auto Member>
struct AngleField : SettingsField<Member> {
    static void Read(const ScriptRecordBase& record, auto& settings)
    {
        settings.*Member = DegreesToRadians(record[SettingsField<Member>::s_field]);
    }
};

/// The scripts' side of a settings struct, whose `GetFields` lists its fields.
template <class Settings>
struct SettingsRecord : ScriptRecord<SettingsRecord<Settings>> {
    /// `binder` is the `StructBinder` of this record.
    static void Describe(auto binder)
    {
        std::apply([&](auto... field) { (binder.Field(field.s_field, field.name), ...); },
                   Settings::GetFields());
    }

    Settings Read() const
    {
        Settings settings;
        std::apply([&](auto... field) { (field.Read(*this, settings), ...); },
                   Settings::GetFields());
        return settings;
    }
};

}  // namespace game
