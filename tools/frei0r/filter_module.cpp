// The filter module: the incoming frames with the fractal drawn over them.
#include "tools/frei0r/module.h"

namespace vek::frei0r {

const ModuleDescription kThisModule = {
    PluginKind::kFilter, "vek filter",
    "A morphing iterated-function-system fractal, drawn in one colour over the incoming video"};

}  // namespace vek::frei0r
