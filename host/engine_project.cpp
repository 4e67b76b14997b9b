/*
 * Derives the engine's three paths from one folder name by plain joining; no file is checked and
 * entryArguments stays empty.
 */
#include "engine_project.h"

namespace orvelo::host {

EngineProject EngineProject::fromDataFolder(const std::string &folder)
{
    EngineProject project;
    project.assetsPath = folder + "/orvelo_assets";
    project.icuDataPath = folder + "/icudtl.dat";
    project.applicationLibraryPath = folder + "/app.so";
    return project;
}

} // namespace orvelo::host
