#pragma once

#include "core/log/LogDevice.h"

namespace qelRender {
class RenderDevice;
}

namespace qelSys {

/// A device that shows a warning and asks whether to carry on, unless "EnableWarnings" is 0.
class WarningLogDevice : public LogDevice {
public:
    bool WriteChecked(const char* text) override { return Confirm(text); }
    virtual bool Confirm(const char* text) = 0;

protected:
    explicit WarningLogDevice(qelRender::RenderDevice* renderDevice);

    qelRender::RenderDevice* GetRenderDevice() const { return m_renderDevice; }
    bool IsPromptEnabled() const { return m_enabled; }

private:
    qelRender::RenderDevice* m_renderDevice;
    bool m_enabled;
};

}  // namespace qelSys
