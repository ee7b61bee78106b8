#include "HostOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace desktop {
namespace {

// The languages of the game's picker, in its order.
constexpr const char* kGameLanguages[] = {"ja", "sh", "zh", "en"};
constexpr const char* kTimeZoneFolder = "/usr/share/zoneinfo";

bool parseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool parsePair(const std::string& text, char separator, double* first, double* second) {
    const size_t at = text.find(separator);
    if (at == std::string::npos) return false;
    return parseNumber(text.substr(0, at), first) && parseNumber(text.substr(at + 1), second);
}

std::optional<LogLevel> logLevelFromName(const std::string& name) {
    if (name == "error") return LogLevel::Error;
    if (name == "warn") return LogLevel::Warn;
    if (name == "info") return LogLevel::Info;
    if (name == "debug") return LogLevel::Debug;
    return std::nullopt;
}

// A zone is a file name under the system's zone folder; the name is checked
// before it is looked up so that it can only name a file in that folder.
bool knownTimeZone(const std::string& zone) {
    if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos) return false;
    for (char c : zone)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+') return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(kTimeZoneFolder) / zone, error);
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

const char* usageText() {
    return "usage: velvetine [options]\n"
           "  --frame WxH            simulated screen in pixels (default 640x960, at most 16384 a side)\n"
           "  --safe-insets TOP,BOTTOM  unsafe bands in design units\n"
           "  --tablet               report a tablet\n"
           "  --language CODE        game language ja, sh, zh or en; a fresh install skips the picker\n"
           "  --country CC           device country (JP, CN, TW, ...)\n"
           "  --data-dir DIR         folder for stored data (default: the per-user data folder)\n"
           "  --reset                start as a fresh install; the old data is kept aside in a dated folder\n"
           "  --dump-store           print every stored key with its deciphered value, then quit\n"
           "  --settings FILE        build settings file (default config/settings.json)\n"
           "  --resources DIR        resource folder (default ../resources beside the program)\n"
           "  --start-time TIME      start the game clock at \"YYYY-MM-DD HH:MM[:SS] [ZONE]\"\n"
           "  --seed N               seed of the game's random draws (default 1 off screen and with a\n"
           "                         script, so runs repeat; a new one each time in the window)\n"
           "  --time-scale N         in the window, run the game clock N times faster\n"
           "  --watch                reload language files and pictures when they change on disk\n"
           "  --sources DIR          with --watch, also rebuild the language files from the text sources\n"
           "                         in DIR (tools/content) when they change; a mistake shows on screen\n"
           "  --art-labels           show placeholder pictures with their file names on them\n"
           "  --log-level LEVEL      error, warn, info or debug (default info on a terminal, else warn)\n"
           "  --offscreen            run without a window\n"
           "  --renderer NAME        draw with software or gles (default gles where OpenGL ES can be had)\n"
           "  --purchases OUTCOME    purchases succeed (the default), fail or are cancelled\n"
           "  --seconds S            run S seconds of frames, then quit\n"
           "  --first-frame          quit once the first frame is drawn (off screen: drawn in memory)\n"
           "  --screenshot FILE.png  write a PNG of the screen when the run ends\n"
           "  --script FILE          run the steps of FILE (hosts/desktop/README.md lists them)\n"
           "  --help                 show this text\n";
}

std::optional<stage::Language> languageFromCode(const std::string& code) {
    for (int i = 0; i <= static_cast<int>(stage::Language::Bulgarian); ++i) {
        const auto language = static_cast<stage::Language>(i);
        if (code == stage::Device::languageCode(language)) return language;
    }
    return std::nullopt;
}

std::optional<StartTime> parseStartTime(const std::string& text, std::string* error) {
    StartTime t;
    char separator = 0;
    int used = 0;
    const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &t.year, &t.month, &t.day, &separator,
                                   &t.hour, &t.minute, &used);
    if (fields != 6 || (separator != ' ' && separator != 'T')) {
        *error = "--start-time expects \"YYYY-MM-DD HH:MM[:SS] [ZONE]\", such as \"2026-12-24 21:30 Asia/Tokyo\"; got " + text;
        return std::nullopt;
    }
    std::string rest = text.substr(static_cast<size_t>(used));
    if (rest.size() >= 3 && rest[0] == ':' && std::isdigit(static_cast<unsigned char>(rest[1])) &&
        std::isdigit(static_cast<unsigned char>(rest[2]))) {
        t.second = std::atoi(rest.substr(1, 2).c_str());
        rest = rest.substr(3);
    }
    if (!rest.empty()) {
        if (rest[0] != ' ') {
            *error = "--start-time: cannot read \"" + rest + "\" after the time";
            return std::nullopt;
        }
        t.zone = rest.substr(rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        if (!knownTimeZone(t.zone)) {
            *error = "--start-time: unknown time zone \"" + t.zone + "\" (a name under " + kTimeZoneFolder +
                     ", such as UTC or Asia/Tokyo)";
            return std::nullopt;
        }
    }
    if (t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysIn(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0) {
        *error = "--start-time: " + text + " is not a date and time that exists";
        return std::nullopt;
    }
    return t;
}

bool namesPng(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ending = file.substr(file.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".png";
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    HostOptions& o = parsed.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        auto fail = [&](const std::string& message) {
            parsed.error = message;
            return parsed;
        };
        bool* flag = name == "--help" || name == "-h" ? &o.help
                     : name == "--tablet"             ? &o.tablet
                     : name == "--offscreen"          ? &o.offscreen
                     : name == "--reset"              ? &o.reset
                     : name == "--dump-store"         ? &o.dumpStore
                     : name == "--watch"              ? &o.watch
                     : name == "--art-labels"         ? &o.artLabels
                     : name == "--first-frame"        ? &o.firstFrame
                                                      : nullptr;
        if (flag) {
            *flag = true;
            continue;
        }
        static const char* const withValue[] = {"--frame",      "--safe-insets", "--language",  "--country",
                                                "--data-dir",   "--settings",    "--resources", "--time-scale",
                                                "--start-time", "--log-level", "--seed",   "--seconds",   "--screenshot",
                                                "--script",     "--renderer",  "--purchases", "--sources"};
        bool known = false;
        for (const char* option : withValue) known = known || name == option;
        if (!known) return fail("unknown option " + name);
        if (i + 1 >= arguments.size()) return fail(name + " needs a value");
        const std::string& value = arguments[++i];
        if (value.empty()) return fail(name + " needs a value");
        double a = 0, b = 0;
        if (name == "--frame") {
            if (!parsePair(value, 'x', &a, &b) || a < 1 || b < 1 || a != std::floor(a) || b != std::floor(b))
                return fail("--frame expects WIDTHxHEIGHT in whole pixels, such as 1080x1920; got " + value);
            if (a > kLargestFrameSide || b > kLargestFrameSide)
                return fail("--frame " + value + " is larger than the largest frame, " +
                            std::to_string(kLargestFrameSide) + " pixels a side");
            o.frame = {static_cast<float>(a), static_cast<float>(b)};
        } else if (name == "--safe-insets") {
            if (!parsePair(value, ',', &a, &b) || a < 0 || b < 0)
                return fail("--safe-insets expects TOP,BOTTOM in design units, such as 44,34; got " + value);
            o.safeTop = static_cast<float>(a);
            o.safeBottom = static_cast<float>(b);
            o.hasSafeInsets = true;
        } else if (name == "--language") {
            o.languageChoice = -1;
            for (int k = 0; k < 4; ++k)
                if (value == kGameLanguages[k]) o.languageChoice = k;
            if (o.languageChoice < 0) return fail("--language: unknown language code " + value + " (ja, sh, zh or en)");
            o.language = languageFromCode(value);
        } else if (name == "--country") {
            if (value.size() != 2) return fail("--country expects a two-letter code such as JP; got " + value);
            o.country = value;
        } else if (name == "--data-dir") {
            o.dataDir = value;
        } else if (name == "--settings") {
            o.settingsFile = value;
        } else if (name == "--resources") {
            o.resourcesDir = value;
        } else if (name == "--sources") {
            o.sourcesDir = value;
        } else if (name == "--time-scale") {
            if (!parseNumber(value, &a) || a <= 0 || a > 100000)
                return fail("--time-scale expects a number above 0 and at most 100000; got " + value);
            o.timeScale = a;
        } else if (name == "--start-time") {
            std::string error;
            o.startTime = parseStartTime(value, &error);
            if (!o.startTime) return fail(error);
        } else if (name == "--seed") {
            if (!parseNumber(value, &a) || a < 0 || a > 4294967295.0 || a != std::floor(a))
                return fail("--seed expects a whole number from 0 to 4294967295; got " + value);
            o.seed = static_cast<unsigned>(a);
        } else if (name == "--log-level") {
            o.logLevel = logLevelFromName(value);
            if (!o.logLevel) return fail("--log-level expects error, warn, info or debug; got " + value);
        } else if (name == "--seconds") {
            if (!parseNumber(value, &a) || a < 0) return fail("--seconds expects a number of seconds; got " + value);
            o.seconds = a;
        } else if (name == "--screenshot") {
            if (!namesPng(value)) return fail("--screenshot writes PNG: name the file NAME.png; got " + value);
            o.screenshot = value;
        } else if (name == "--script") {
            o.scriptFile = value;
        } else if (name == "--renderer") {
            o.renderer = stage::rendererFromName(value);
            if (!o.renderer) return fail("--renderer expects software or gles; got " + value);
        } else if (name == "--purchases") {
            if (value == "succeed")
                o.purchases = PurchaseOutcome::Succeed;
            else if (value == "fail")
                o.purchases = PurchaseOutcome::Fail;
            else if (value == "cancel")
                o.purchases = PurchaseOutcome::Cancel;
            else
                return fail("--purchases expects succeed, fail or cancel; got " + value);
        }
    }
    return parsed;
}

}  // namespace desktop
