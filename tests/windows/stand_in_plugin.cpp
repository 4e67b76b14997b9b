// A stand-in native plug-in library: its registration function records the
// registrar it was handed. Built four times, once per plug-in.
#include "stand_in_record.h"

#include <engine/engine_c.h>

extern "C" const char *OrveloStandInRegistrarName(OrveloPluginRegistrarRef registrar);

ORVELO_PLUGIN_API void ORVELO_STAND_IN_REGISTER(OrveloPluginRegistrarRef registrar)
{
    standInRecord("register %s with %s", ORVELO_STAND_IN_PLUGIN, OrveloStandInRegistrarName(registrar));
}
