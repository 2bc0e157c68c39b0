/*
 * Turns a chunk of counted entries into symbols through a small state machine, so that a long
 * table can be spread over many calls. The steps enter the chunk, add its entries one by one and
 * leave it; the two readers differ in how they decode an entry, from text or from an index.
 */
#include "files/streams/TableReaders.h"

#include "files/resource/ResourceInput.h"

namespace qelResource {

bool TableReader::Run(Ticks budget)
{
    const Ticks start = ReadCycleCounter();
    while (RunStep()) {
        // The clock is checked after a step, so even a tiny budget makes progress. True can also
        // follow the very last step: ask `IsFinished` for the end.
        if (budget == kZeroTicks || ReadCycleCounter() - start > budget) {
            return true;
        }
    }
    return false;
}

bool TableReader::RunStep()
{
    switch (m_step) {
    case Step::Enter:
        m_input.EnterChunk();
        m_entriesLeft = m_input.ReadU16();
        m_input.ReadU16();  // Reserved.
        m_step = Step::Entries;
        return true;
    case Step::Entries:
        // Failed input goes on to `Leave` as well, so the chunk's limit is still popped.
        if (m_entriesLeft > 0 && !m_input.HasFailed()) {
            m_table.Add(ReadEntry(m_input));
            --m_entriesLeft;
        } else {
            m_step = Step::Leave;
        }
        return true;
    case Step::Leave:
        m_input.PopLimit();
        m_step = Step::Finished;
        return true;
    case Step::Finished:
        break;
    }
    return false;
}

Symbol SymbolTableReader::ReadEntry(ResourceInput& input)
{
    String text = input.ReadString();
    if (m_listener) {
        m_listener->OnSymbolText(text);
    }
    return Symbol(text);
}

Symbol StringTableReader::ReadEntry(ResourceInput& input)
{
    return input.ReadSymbol();
}

void ReadSymbolTable(SymbolTable& table, ResourceInput& input, SymbolTableListener* listener)
{
    SymbolTableReader reader(table, input, listener);
    while (!reader.IsFinished()) {
        reader.Run(kZeroTicks);
    }
}

}  // namespace qelResource
