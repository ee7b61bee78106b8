#pragma once
#include <optional>
#include <string>
#include <vector>

#include "stage/Device.h"
#include "stage/Geometry.h"

// Command-line options of the desktop host.
namespace desktop {

struct HostOptions {
    stage::Size frame{640.0f, 960.0f};  // pixels of the simulated screen
    // Unsafe bands at the top and bottom, in design units (notch, home bar).
    float safeTop = 0.0f;
    float safeBottom = 0.0f;
    bool hasSafeInsets = false;
    bool tablet = false;
    std::optional<stage::Language> language;
    std::optional<std::string> country;
    std::string dataDir;       // empty: the per-user data folder
    std::string settingsFile;  // empty: config/settings.json of the resources
    std::string resourcesDir;  // empty: ../resources beside the executable
    double timeScale = 1.0;
    bool offscreen = false;
    std::optional<double> seconds;  // game seconds to run, then quit
    std::string screenshot;         // written when the run ends
    std::string scriptFile;
    bool help = false;
};

struct ParsedOptions {
    HostOptions options;
    std::string error;  // empty when the command line was understood
};

/// Reads the arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

/// The option summary printed by --help and after an error.
const char* usageText();

/// The engine language of an ISO 639-1 code ("ja", "en", "zh", "sh", ...).
std::optional<stage::Language> languageFromCode(const std::string& code);

}  // namespace desktop
