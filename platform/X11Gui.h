#pragma once
// The program's own connection to the X server, for the few steps Qt has no
// call for (following a foreign host window). Null when Qt does not run on
// xcb, or when the program is built without xcb.
#ifdef KIVO_HAVE_XCB
#include <xcb/xcb.h>

namespace kivo {

xcb_connection_t *x11Connection();

} // namespace kivo
#endif
