// Debian's frei0r header. It declares the entry points without C++ linkage guards, so it is
// included here with C linkage, and everything in these plugins includes it through this file.
#pragma once

extern "C" {
#include <frei0r.h>
}
