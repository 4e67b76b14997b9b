#pragma once

#include <string>
#include <vector>

namespace orvelo::host {

// What the UI engine starts from: its assets folder, the ICU data file and
// the application library, all relative to the folder beside the program,
// and the arguments handed to the application's entry point (UTF-8).
struct EngineProject
{
    std::string assetsPath;
    std::string icuDataPath;
    std::string applicationLibraryPath;
    std::vector<std::string> entryArguments;

    // The project whose files stand in `folder` (a relative name such as
    // "data"; never an absolute path).
    static EngineProject fromDataFolder(const std::string &folder);
};

} // namespace orvelo::host
