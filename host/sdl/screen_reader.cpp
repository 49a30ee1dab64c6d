/*
 * Finds the session bus and asks it whether the desktop's screen reader is on. session_bus_address
 * gives an address or an empty string; screen_reader_enabled opens a connection there, says Hello,
 * which the bus demands first, and then reads one property. A failure on the way, from an empty
 * address to a reply of the wrong type, comes out as false. Small owning types release the
 * connection, messages and errors on each early return.
 */
#include "host/sdl/screen_reader.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace host {
namespace {

struct ErrorScope {
    DBusError error;
    ErrorScope() { dbus_error_init(&error); }
    ~ErrorScope() { dbus_error_free(&error); }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
};

struct ConnectionClose {
    void operator()(DBusConnection* c) const {
        // A private connection has to be closed before its last reference goes.
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A call that never starts a service to answer it, waiting at most timeoutMs.
Message call(DBusConnection* c, Message m, int timeoutMs) {
    // libdbus gives a null message when memory runs out; passing it on as no reply lets callers
    // test the result alone.
    if (!m)
        return nullptr;
    dbus_message_set_auto_start(m.get(), FALSE);
    ErrorScope e;
    return Message(dbus_connection_send_with_reply_and_block(c, m.get(), timeoutMs, &e.error));
}

} // namespace

std::string session_bus_address(const char* dbusSessionBusAddress, const char* xdgRuntimeDir) {
    if (dbusSessionBusAddress != nullptr && *dbusSessionBusAddress != '\0') {
        // "autolaunch:" would start a bus: that way is left out.
        std::string kept;
        std::string_view rest = dbusSessionBusAddress;
        while (!rest.empty()) {
            const std::string_view entry = rest.substr(0, rest.find(';'));
            // The last entry has no ';' after it, so min keeps the count within rest: for "a;b" it
            // removes 2, then 1.
            rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
            if (!entry.empty() && !entry.starts_with("autolaunch:"))
                kept += (kept.empty() ? "" : ";") + std::string(entry);
        }
        // Empty when the variable held nothing but autolaunch entries; the runtime directory is
        // not tried then.
        return kept;
    }
    if (xdgRuntimeDir == nullptr || xdgRuntimeDir[0] != '/')
        return {};
    const std::string path = std::string(xdgRuntimeDir) + "/bus";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return {};
    // Characters with a meaning in a D-Bus address, such as ',' and ';', have to be escaped in the
    // path. The result is libdbus memory, hence dbus_free.
    std::unique_ptr<char, decltype(&dbus_free)> escaped(dbus_address_escape_value(path.c_str()),
                                                        &dbus_free);
    return escaped ? "unix:path=" + std::string(escaped.get()) : std::string();
}

bool screen_reader_enabled(const std::string& address, int timeoutMs) {
    if (address.empty())
        return false;
    dbus_threads_init_default();
    ErrorScope e;
    // A private connection of its own: SDL may use the shared one, and this
    // one is closed when the question is answered.
    Connection c(dbus_connection_open_private(address.c_str(), &e.error));
    if (!c)
        return false;
    // With the flag set, libdbus would end the process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(c.get(), FALSE);
    // Hello by hand: dbus_bus_register would wait 25 s for a bus that hangs.
    if (!call(c.get(),
              Message(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "Hello")),
              timeoutMs))
        return false;
    Message get(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                             "org.freedesktop.DBus.Properties", "Get"));
    const char* interface = "org.a11y.Status";
    const char* property = "ScreenReaderEnabled";
    if (!get || !dbus_message_append_args(get.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                                          &property, DBUS_TYPE_INVALID))
        return false;
    const Message reply = call(c.get(), std::move(get), timeoutMs);
    if (!reply)
        return false;
    DBusMessageIter top;
    DBusMessageIter variant;
    // Get answers with a variant; each type is tested before reading, since libdbus does not
    // convert.
    if (!dbus_message_iter_init(reply.get(), &top) ||
        dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT)
        return false;
    dbus_message_iter_recurse(&top, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN)
        return false;
    // dbus_bool_t is wider than bool, and get_basic writes its full width.
    dbus_bool_t on = FALSE;
    dbus_message_iter_get_basic(&variant, &on);
    return on != FALSE;
}

} // namespace host
