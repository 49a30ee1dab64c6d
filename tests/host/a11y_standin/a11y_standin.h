#pragma once
// A stand-in for at-spi's bus launcher on a session bus: owns org.a11y.Bus
// and answers org.a11y.Status's ScreenReaderEnabled with the value it was
// given, from a thread of its own, for as long as it lives. Header only:
// the unit tests use it in-process, the window check as a program.
#include <dbus/dbus.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace zk::test {

class A11yStandIn {
  public:
    A11yStandIn(const std::string& address, bool on) {
        DBusError e;
        dbus_error_init(&e);
        c_ = dbus_connection_open_private(address.c_str(), &e);
        if (c_ == nullptr || !dbus_bus_register(c_, &e) ||
            dbus_bus_request_name(c_, "org.a11y.Bus", 0, &e) !=
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            const std::string why = dbus_error_is_set(&e) ? e.message : "not the owner";
            dbus_error_free(&e);
            close();
            throw std::runtime_error("cannot stand in for at-spi on " + address + ": " + why);
        }
        thread_ = std::thread([this, on] { serve(on); });
    }
    ~A11yStandIn() {
        stop_ = true;
        thread_.join();
        close();
    }
    A11yStandIn(const A11yStandIn&) = delete;
    A11yStandIn& operator=(const A11yStandIn&) = delete;

  private:
    void serve(bool on) {
        while (!stop_ && dbus_connection_read_write(c_, 20)) {
            while (DBusMessage* m = dbus_connection_pop_message(c_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
                    DBusMessage* r = dbus_message_new_method_return(m);
                    DBusMessageIter top, variant;
                    dbus_message_iter_init_append(r, &top);
                    dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "b", &variant);
                    const dbus_bool_t value = on ? TRUE : FALSE;
                    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
                    dbus_message_iter_close_container(&top, &variant);
                    dbus_connection_send(c_, r, nullptr);
                    dbus_message_unref(r);
                }
                dbus_message_unref(m);
            }
        }
    }
    void close() {
        if (c_ == nullptr)
            return;
        dbus_connection_close(c_);
        dbus_connection_unref(c_);
        c_ = nullptr;
    }

    DBusConnection* c_ = nullptr;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

} // namespace zk::test
