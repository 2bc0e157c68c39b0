/*
 * Reads "EnableWarnings" once, at construction, and takes a missing setting as enabled.
 */
#include "core/log/WarningLogDevice.h"

#include "core/config/Settings.h"

namespace qelSys {

WarningLogDevice::WarningLogDevice(qelRender::RenderDevice* renderDevice)
    : m_renderDevice(renderDevice), m_enabled(Settings::Get().GetInt("EnableWarnings"_sym, 1) != 0)
{
}

}  // namespace qelSys
