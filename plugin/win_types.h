// The Windows handle types that the host boundary names. On Windows they are the platform's own;
// elsewhere, opaque handles declared the way the Windows headers declare them.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
#endif
