#pragma once
// How X errors end the program: a display connection that breaks (the
// server gone, or the client killed by the window manager) ends it at once;
// a request on a window that is already gone is no reason to end it.

namespace host {

// Installs X error handlers. A lost connection writes "zonkle: the display
// connection was lost" on stderr and ends the process with status 1, without
// the exit handlers that would wait on the dead connection (Xlib's own
// handler calls exit(), whose SDL shutdown then blocks for ever). A BadWindow
// error (a request racing the window's destruction) is ignored; every other
// error goes to the handler that was there before. Call before SDL opens the
// display; does nothing where libX11 is not present.
void handle_x11_errors();

} // namespace host
