#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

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

}  // namespace

const char* usageText() {
    return "usage: velvetine [options]\n"
           "  --frame WxH            simulated screen in pixels (default 640x960)\n"
           "  --safe-insets TOP,BOTTOM  unsafe bands in design units\n"
           "  --tablet               report a tablet\n"
           "  --language CODE        device language (ja, en, zh, sh, ...)\n"
           "  --country CC           device country (JP, CN, TW, ...)\n"
           "  --data-dir DIR         folder for stored data\n"
           "  --settings FILE        build settings file (default config/settings.json)\n"
           "  --resources DIR        resource folder (default ../resources beside the program)\n"
           "  --time-scale N         run the game clock N times faster\n"
           "  --offscreen            run without a window\n"
           "  --seconds S            run S seconds of game time, then quit\n"
           "  --screenshot FILE      write a PNG of the screen when the run ends\n"
           "  --script FILE          run the steps of FILE (wait, tap, tap-node, type, shot, tree)\n"
           "  --help                 show this text\n";
}

std::optional<stage::Language> languageFromCode(const std::string& code) {
    for (int i = 0; i <= static_cast<int>(stage::Language::Bulgarian); ++i) {
        const auto language = static_cast<stage::Language>(i);
        if (code == stage::Device::languageCode(language)) return language;
    }
    return std::nullopt;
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
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--tablet") {
            o.tablet = true;
            continue;
        }
        if (name == "--offscreen") {
            o.offscreen = true;
            continue;
        }
        static const char* const withValue[] = {"--frame",    "--safe-insets", "--language", "--country",
                                                "--data-dir", "--settings",    "--resources", "--time-scale",
                                                "--seconds",  "--screenshot",  "--script"};
        bool known = false;
        for (const char* option : withValue) known = known || name == option;
        if (!known) return fail("unknown option " + name);
        if (i + 1 >= arguments.size()) return fail(name + " needs a value");
        const std::string& value = arguments[++i];
        double a = 0, b = 0;
        if (name == "--frame") {
            if (!parsePair(value, 'x', &a, &b) || a < 1 || b < 1 || a > 16384 || b > 16384 || a != std::floor(a) ||
                b != std::floor(b))
                return fail("--frame expects WIDTHxHEIGHT in whole pixels, such as 1080x1920; got " + value);
            o.frame = {static_cast<float>(a), static_cast<float>(b)};
        } else if (name == "--safe-insets") {
            if (!parsePair(value, ',', &a, &b) || a < 0 || b < 0)
                return fail("--safe-insets expects TOP,BOTTOM in design units, such as 44,34; got " + value);
            o.safeTop = static_cast<float>(a);
            o.safeBottom = static_cast<float>(b);
            o.hasSafeInsets = true;
        } else if (name == "--language") {
            o.language = languageFromCode(value);
            if (!o.language) return fail("--language: unknown language code " + value);
        } else if (name == "--country") {
            if (value.size() != 2) return fail("--country expects a two-letter code such as JP; got " + value);
            o.country = value;
        } else if (name == "--data-dir") {
            o.dataDir = value;
        } else if (name == "--settings") {
            o.settingsFile = value;
        } else if (name == "--resources") {
            o.resourcesDir = value;
        } else if (name == "--time-scale") {
            if (!parseNumber(value, &a) || a <= 0 || a > 100000)
                return fail("--time-scale expects a number above 0; got " + value);
            o.timeScale = a;
        } else if (name == "--seconds") {
            if (!parseNumber(value, &a) || a < 0) return fail("--seconds expects a number of seconds; got " + value);
            o.seconds = a;
        } else if (name == "--screenshot") {
            o.screenshot = value;
        } else if (name == "--script") {
            o.scriptFile = value;
        }
        if (value.empty()) return fail(name + " needs a value");
    }
    return parsed;
}

}  // namespace desktop
