// The library's one export. It is the first of the library's code that the host runs, so it is
// where the panel installs itself into the effects it will create.
#include "plugin/effect.h"
#include "plugin/host_abi.h"
#include "ui/config_dialog.h"

extern "C" std::int32_t _AVS_APE_RetrFunc(std::uint32_t /*ignored*/, const char** uniqueId,
                                          vek::EffectFactory* factory) {
  vek::InstallConfigPanel();
  *uniqueId = vek::kUniqueId;
  *factory = &vek::CreateOrDescribe;
  return 1;
}
