#pragma once

#include "core/text/SymbolTable.h"
#include "core/time/Time.h"

namespace qelResource {

class ResourceInput;

/// Reads a chunk that lists symbols into a table, one symbol to a step. Damage fails the input and
/// ends the reading early.
class TableReader {
public:
    /// Steps until the budget is spent, so once for a budget of 0. False when nothing was left to
    /// do before that.
    bool Run(Ticks budget);
    bool IsFinished() const { return m_step == Step::Finished; }

protected:
    TableReader(SymbolTable& table, ResourceInput& input) : m_table(table), m_input(input) {}
    ~TableReader() = default;

    virtual Symbol ReadEntry(ResourceInput& input) = 0;

private:
    enum class Step { Enter, Entries, Leave, Finished };

    bool RunStep();

    SymbolTable& m_table;
    ResourceInput& m_input;
    Step m_step = Step::Enter;
    uint32_t m_entriesLeft = 0;
};

/// Sees each text of a symbol table before it is interned, and may change it.
class SymbolTableListener {
public:
    virtual void OnSymbolText(String& text) = 0;

protected:
    ~SymbolTableListener() = default;
};

/// For a file's symbol table, which holds texts.
class SymbolTableReader final : public TableReader {
public:
    SymbolTableReader(SymbolTable& table, ResourceInput& input,
                      SymbolTableListener* listener = nullptr)
        : TableReader(table, input), m_listener(listener)
    {
    }

private:
    Symbol ReadEntry(ResourceInput& input) override;

    SymbolTableListener* m_listener;
};

/// For a resource's string table, which holds indices into the input's current table.
class StringTableReader final : public TableReader {
public:
    StringTableReader(SymbolTable& table, ResourceInput& input) : TableReader(table, input) {}

private:
    Symbol ReadEntry(ResourceInput& input) override;
};

/// Reads a whole symbol table chunk at once.
void ReadSymbolTable(SymbolTable& table, ResourceInput& input,
                     SymbolTableListener* listener = nullptr);

}  // namespace qelResource
