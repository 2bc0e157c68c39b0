/*
 * Runs one controller port through the platform's pad library, one `Poll` at a time. `Poll`
 * refreshes the link state that the other queries report, and sends actuator values when the pad
 * is ready. `SetMode` only starts a switch: later polls find the pad busy, then send the actuator
 * alignment, then find it ready. The alignment fixes the slots that `Poll` fills, so both must
 * keep the same order.
 */
#include "core/input/PadPort.h"

#include "core/math/Scalar.h"
#include "core/memory/Heap.h"

#include <algorithm>
#include <utility>

namespace qelInput {

PadPort::PadPort(int port, int slot)
    : m_address{port, slot},
      m_buffer(GetMainHeap().AllocAligned(host::kPadBufferAlignment, host::kPadBufferSize,
                                          AllocKind::Misc))
{
}

PadPort::~PadPort()
{
    GetMainHeap().Free(m_buffer);
}

bool PadPort::Open()
{
    // A port that is open already is not opened a second time.
    m_open = m_open || host::PadOpenPort(m_address, m_buffer);
    return m_open;
}

bool PadPort::Poll(std::span<const uint8_t> onOffValues, std::span<const float> variableValues)
{
    if (!m_open) {
        return false;
    }
    // Forgets the mode table, so that the next `HasMode` or `SetMode` asks the pad again.
    m_modeCount = 0;
    m_link = PollLink();
    // Both counts are 0 until an alignment has been made.
    if (!IsReady() || m_onOffActuators + m_variableActuators == 0) {
        return false;
    }

    host::PadActuatorBytes values = {};
    for (int i = 0; i < m_onOffActuators && i < std::ssize(onOffValues); ++i) {
        values[i] = onOffValues[i] != 0;
    }
    for (int i = 0; i < m_variableActuators && i < std::ssize(variableValues); ++i) {
        const float strength = ClampFloat(variableValues[i], 0.0f, 1.0f);
        // Variable values follow the on/off ones. With one of each, a strength of 1.5 is clamped
        // to 1 and puts 255 into slot 1. Without the clamp it would not fit the byte.
        values[m_onOffActuators + i] = static_cast<uint8_t>(FloatToInt(strength * 255.0f));
    }
    return host::PadSetActuators(m_address, values);
}

PadPort::Link PadPort::PollLink()
{
    switch (host::PadGetStatus(m_address)) {
    case host::PadStatus::Disconnected:
        return Link::Disconnected;
    case host::PadStatus::Finding:
    case host::PadStatus::ExecutingCommand:
        return Link::Busy;
    case host::PadStatus::StableWithoutCommands:
    case host::PadStatus::Stable:
        // The first stable status after `SetMode` sends the alignment, once. That is a command
        // too, so the port counts as busy until a later poll.
        if (std::exchange(m_alignmentPending, false)) {
            SetActuatorAlignment();
            return Link::Busy;
        }
        return Link::Ready;
    }
    return Link::Unknown;
}

std::span<const PadMode> PadPort::LoadModeTable()
{
    if (m_modeCount == 0) {
        const std::span<const PadMode> offered = host::PadGetModeTable(m_address);
        // Modes beyond the size of `m_modes` are ignored.
        m_modeCount = std::min(offered.size(), m_modes.size());
        std::ranges::copy(offered.first(m_modeCount), m_modes.begin());
        if (m_modeCount == 0) {
            // A pad without a table offers just the mode that it is in.
            m_modes[m_modeCount++] = GetModeId();
        }
    }
    return std::span(m_modes).first(m_modeCount);
}

bool PadPort::HasMode(PadMode mode)
{
    return std::ranges::count(LoadModeTable(), mode) > 0;
}

PadMode PadPort::GetModeId() const
{
    const PadMode extended = host::PadGetExtendedMode(m_address);
    return extended != PadMode::None ? extended : host::PadGetMode(m_address);
}

bool PadPort::SetMode(PadMode mode)
{
    const std::span<const PadMode> modes = LoadModeTable();
    const auto found = std::ranges::find(modes, mode);
    if (found == modes.end()) {
        return false;
    }
    m_alignmentPending = true;
    // The library takes the place in the table, not the mode itself: in a table of Digital and
    // Analog, Analog is 1.
    return host::PadSetMainMode(m_address, static_cast<int>(found - modes.begin()));
}

/// The on/off actuators come first, then the variable ones.
void PadPort::SetActuatorAlignment()
{
    host::PadActuatorBytes alignment;
    alignment.fill(host::kNoActuator);
    const int count = std::min<int>(host::PadGetActuatorCount(m_address), alignment.size());

    int listed = 0;
    const auto list = [&](bool variable) {
        const int first = listed;
        for (int actuator = 0; actuator < count; ++actuator) {
            if (host::PadIsActuatorVariable(m_address, actuator) == variable) {
                // If actuator 0 is variable and 1 is on/off, the slots become 1, 0 and the counts
                // 1 and 1.
                alignment[listed++] = static_cast<uint8_t>(actuator);
            }
        }
        return listed - first;
    };
    m_onOffActuators = list(false);
    m_variableActuators = list(true);
    if (count > 0) {
        host::PadSetActuatorAlignment(m_address, alignment);
    }
}

}  // namespace qelInput
