#pragma once
// Whether the desktop's screen reader is on. at-spi's bus launcher keeps it
// on the session bus: property ScreenReaderEnabled of org.a11y.Status on
// /org/a11y/bus, owned by org.a11y.Bus (beside GetAddress, which names the
// accessibility bus itself; the property is not on that bus).
#include <string>

namespace host {

// The session bus: DBUS_SESSION_BUS_ADDRESS (less its "autolaunch:" ways),
// else $XDG_RUNTIME_DIR/bus when that is a socket; empty when neither. A bus
// is never started for this.
std::string session_bus_address(const char* dbusSessionBusAddress, const char* xdgRuntimeDir);

// Asks the bus at address, waiting at most timeoutMs for each answer; no
// bus, no launcher (it is not started for the question) or any error is
// "off". Blocks: call it away from the frame path.
bool screen_reader_enabled(const std::string& address, int timeoutMs);

} // namespace host
