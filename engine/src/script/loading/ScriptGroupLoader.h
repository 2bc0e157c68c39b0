#pragma once

#include "core/time/Time.h"
#include "files/resource/ResourceLoader.h"
#include "script/loading/ScriptClassLinker.h"

#include <optional>

namespace qelScript {

class ScriptGroup;

/// Loads "bscripts" resources. The package must be loaded first, and the result is the group's
/// first class.
class ScriptGroupLoader final : public ResourceLoader {
public:
    ScriptGroupLoader() : ResourceLoader("bscripts") {}

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;
};

/// The loading of one group, a millisecond at a time: the header, the class table, every class's
/// declarations, and then the linking of one class after the other. It starts on a record only when
/// all of it has arrived. A damaged or abandoned group goes as a whole.
class ScriptGroupContext final : public ResourceLoaderContext {
public:
    explicit ScriptGroupContext(ResourceInput& input);

    LoadStatus Update() override;
    RefPtr<RefCounted> Finish() override;

private:
    enum class State { Init, Table, Load, Link, Done };

    LoadStatus RunState();
    LoadStatus ReadHeader();
    void DeclareClasses(ScriptPackage& package);
    LoadStatus ReadClassTable();
    void ReadReferencedClasses();
    LoadStatus LoadClasses();
    LoadStatus LinkClasses();

    ScriptClass& GetCurrentClass() const;
    /// Moves on to the next class, or back to the first; false in that case.
    bool AdvanceClass();
    void ReadSizeWord();
    bool HasRecordArrived();
    LoadStatus GetRecordStatus();
    bool IsOverBudget() const;

    ResourceInput& m_input;
    const Ticks m_budget;
    Ticks m_sliceStart = 0;
    State m_state = State::Init;
    uint32_t m_needed = 0;  ///< The bytes of the next record and of the size word behind it.
    uint32_t m_currentClass = 0;
    uint32_t m_tableSize = 0;
    ScriptGroup* m_group = nullptr;
    /// Keeps the classes of other groups from going while this one is linked against them.
    Array<RefPtr<ScriptClass>> m_classTable;
    RefPtr<ScriptClass> m_firstClass;
    std::optional<ScriptClassLinker> m_linker;
};

}  // namespace qelScript
