// The source module: frames of the background colour with the fractal drawn on them.
#include "tools/frei0r/module.h"

namespace vek::frei0r {

const ModuleDescription kThisModule = {
    PluginKind::kSource, "vek source",
    "A morphing iterated-function-system fractal, drawn in one colour on a background colour"};

}  // namespace vek::frei0r
