#pragma once
// An X display connection that breaks (the server gone, or the client killed
// by the window manager) ends the program at once.

namespace host {

// Installs an X I/O error handler that writes "zonkle: the display
// connection was lost" on stderr and ends the process with status 1, without
// the exit handlers that would wait on the dead connection. Xlib's own
// handler calls exit(), whose SDL shutdown then blocks for ever. Call before
// SDL opens the display; does nothing where libX11 is not present.
void end_on_lost_x_display();

} // namespace host
