#pragma once
// The GL entry points. On desktop libepoxy resolves them from the driver; in the browser the
// WebGL2 context provides exactly GLES 3.0, declared by the system header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
