#pragma once

#include "core/Namespaces.h"
#include "platform/pad/PadLibrary.h"

namespace qelInput {

using host::PadData;
using host::PadMode;

/// One controller port: its state, the modes that its pad offers, and the pad's actuators.
/// The platform object owns both.
class PadPort {
public:
    PadPort(int port, int slot);
    ~PadPort();
    PadPort(const PadPort&) = delete;
    PadPort& operator=(const PadPort&) = delete;

    /// True when it is open. May be tried again.
    bool Open();

    /// Looks at the port and, when it is ready, drives the actuators; the variable ones take 0 to
    /// 1, and one without a value is off. Returns whether values were sent.
    bool Poll(std::span<const uint8_t> onOffValues, std::span<const float> variableValues);

    int GetPort() const { return m_address.port; }
    bool IsOpen() const { return m_open; }
    bool IsDisconnected() const { return m_link == Link::Disconnected; }
    bool IsBusy() const { return m_link == Link::Busy; }
    bool IsReady() const { return m_link == Link::Ready; }

    bool HasMode(PadMode mode);
    PadMode GetModeId() const;
    /// Switches and locks the pad, which is then busy for a while. False for a mode not offered.
    bool SetMode(PadMode mode);

    int GetOnOffActuatorCount() const { return m_onOffActuators; }
    int GetVariableActuatorCount() const { return m_variableActuators; }

    bool Read(PadData& data) const { return host::PadRead(m_address, data); }

private:
    enum class Link { Unknown, Disconnected, Busy, Ready };

    Link PollLink();
    std::span<const PadMode> LoadModeTable();
    void SetActuatorAlignment();

    host::PadAddress m_address;
    bool m_open = false;
    Link m_link = Link::Unknown;
    bool m_alignmentPending = false;
    int m_onOffActuators = 0;
    int m_variableActuators = 0;
    /// Read from the pad at most once between polls; empty until then.
    std::array<PadMode, 4> m_modes = {};
    size_t m_modeCount = 0;
    void* m_buffer;
};

}  // namespace qelInput
