#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stage/Device.h"
#include "stage/Geometry.h"
#include "stage/Renderer.h"

// Command-line options of the desktop host.
namespace desktop {

/// How much the host passes on from the game's log (each level includes the ones above it).
enum class LogLevel { Error, Warn, Info, Debug };

/// A local date and time given on the command line, with the time zone it is read in.
struct StartTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string zone;  // a time-zone name such as Asia/Tokyo; empty: the process's own
};

/// What the desktop store answers to a purchase.
enum class PurchaseOutcome { Succeed, Fail, Cancel };

struct HostOptions {
    stage::Size frame{640.0f, 960.0f};  // pixels of the simulated screen
    // Unsafe bands at the top and bottom, in design units (notch, home bar).
    float safeTop = 0.0f;
    float safeBottom = 0.0f;
    bool hasSafeInsets = false;
    bool tablet = false;
    std::optional<stage::Language> language;
    int languageChoice = -1;  // the picker's index of that language (0 ja, 1 sh, 2 zh, 3 en)
    std::optional<std::string> country;
    std::string dataDir;       // empty: the per-user data folder
    std::string settingsFile;  // empty: config/settings.json of the resources
    std::string resourcesDir;  // empty: ../resources beside the executable
    double timeScale = 1.0;
    std::optional<StartTime> startTime;
    std::optional<unsigned> seed;  // of the game's random draws
    std::optional<LogLevel> logLevel;  // unset: info on a terminal, warn otherwise
    std::optional<stage::RendererKind> renderer;  // unset: gles where a context can be made
    PurchaseOutcome purchases = PurchaseOutcome::Succeed;
    bool offscreen = false;
    bool reset = false;
    bool dumpStore = false;
    bool watch = false;
    std::string sourcesDir;  // with watch: the text sources the language files are built from
    // Search artworks-labels/ first: the placeholder pictures with their file names on them.
    bool artLabels = false;
    std::optional<double> seconds;  // game seconds to run, then quit
    bool firstFrame = false;        // quit once the first frame is drawn
    std::string screenshot;         // written when the run ends
    std::string scriptFile;
    bool help = false;
};

struct ParsedOptions {
    HostOptions options;
    std::string error;  // empty when the command line was understood
};

/// The largest frame side, in pixels.
constexpr int kLargestFrameSide = 16384;

/// Reads the arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

/// The option summary printed by --help and after an error.
const char* usageText();

/// The engine language of an ISO 639-1 code ("ja", "en", "zh", "sh", ...).
std::optional<stage::Language> languageFromCode(const std::string& code);

/// "2026-12-24 21:30", "2026-12-24T21:30:15" or either followed by a space and
/// a time-zone name ("2026-12-24 21:30 Asia/Tokyo"); the error names what is wrong.
std::optional<StartTime> parseStartTime(const std::string& text, std::string* error);

/// True when a picture file name asks for PNG, the one format the host writes.
bool namesPng(const std::string& file);

}  // namespace desktop
