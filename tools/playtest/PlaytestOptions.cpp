/*
 * Turns the words of the command line into an Options value, or into an error or a request for
 * help. It works in two passes: the shared parser sorts the words into flags, paths and raw
 * strings, then the raw strings that were given are converted and range-checked one by one. The
 * parse helpers return false for a bad value and write their result only after the whole text has
 * passed, so a refusal leaves the earlier setting in place. Options not given keep the initial
 * values of Options, apart from the job count, which comes from the caller.
 */
#include "PlaytestOptions.h"

#include "ToolCommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace playtest {
namespace {

// The whole text must be a decimal number within low and high, both included; "12x" fails because
// strtoll stops at the x. Empty text is refused first, since strtoll would give 0 with end on the
// terminator and pass the other tests.
bool parseWhole(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// An empty part in the middle is kept: "3,,0" gives three parts, which makes the callers refuse
// it. A single trailing comma adds nothing, and empty text gives no parts at all, hence the
// callers' empty checks.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(part);
    return parts;
}

bool parseStrategy(const std::string& text, Options& options) {
    static const std::pair<const char*, Strategy> kNames[] = {
        {"random", Strategy::Random}, {"best", Strategy::Best}, {"worst", Strategy::Worst}, {"first", Strategy::First}};
    for (const auto& [name, strategy] : kNames) {
        if (text == name) {
            options.strategy = strategy;
            return true;
        }
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Plain "mixed" without a share is refused here.
    if (text.rfind("mixed:", 0) != 0) return false;
    const std::string share = text.substr(6);
    char* end = nullptr;
    const double value = std::strtod(share.c_str(), &end);
    // The range is written as a negated "inside" test so that NaN, which strtod accepts and which
    // fails both comparisons, is refused too.
    if (share.empty() || *end != '\0' || !(value >= 0.0 && value <= 1.0)) return false;
    options.strategy = Strategy::Mixed;
    options.bestShare = value;
    return true;
}

// Keeps the order given and drops repeats: "sleeper,hourly,sleeper" gives sleeper, hourly. The
// order matters, because playStory takes the answers and the ending from the first habit's play.
// "all" counts only as the entire value; inside a list it matches no habit name and is refused.
bool parseHabits(const std::string& text, Options& options) {
    if (text == "all") {
        options.habits.assign(kAllHabits, kAllHabits + kHabitCount);
        return true;
    }
    std::vector<Habit> habits;
    for (const std::string& part : splitList(text)) {
        bool known = false;
        for (Habit habit : kAllHabits) {
            if (part != habitName(habit)) continue;
            known = true;
            bool repeated = false;
            for (Habit seen : habits) repeated = repeated || seen == habit;
            if (!repeated) habits.push_back(habit);
        }
        if (!known) return false;
    }
    if (habits.empty()) return false;
    options.habits = habits;
    return true;
}

// Repeats are dropped, so "3,0,3" gives 3, 0 and no contact is listed twice.
bool parseContacts(const std::string& text, Options& options) {
    std::vector<int> contacts;
    for (const std::string& part : splitList(text)) {
        long long contact = 0;
        if (!parseWhole(part, 0, 9, contact)) return false;
        bool repeated = false;
        for (int seen : contacts) repeated = repeated || seen == contact;
        if (!repeated) contacts.push_back(static_cast<int>(contact));
    }
    if (contacts.empty()) return false;
    options.contacts = contacts;
    return true;
}

// Gives the minute of the day: "18:30" becomes 18 * 60 + 30 = 1110. The result lies between 0 and
// 1439, so it can't collide with the -1 that spreads the starts by seed.
bool parseStart(const std::string& text, Options& options) {
    long long hour = 0, minute = 0;
    const size_t colon = text.find(':');
    if (colon == std::string::npos || !parseWhole(text.substr(0, colon), 0, 23, hour) ||
        !parseWhole(text.substr(colon + 1), 0, 59, minute)) {
        return false;
    }
    options.startMinute = static_cast<int>(hour * 60 + minute);
    return true;
}

}  // namespace

const char* strategyName(Strategy strategy) {
    switch (strategy) {
        case Strategy::Random: return "random";
        case Strategy::Best: return "best";
        case Strategy::Worst: return "worst";
        case Strategy::First: return "first";
        case Strategy::Mixed: return "mixed";
    }
    return "?";
}

// parseHabits compares the typed words with these names, so changing one also changes what --habit
// accepts.
const char* habitName(Habit habit) {
    switch (habit) {
        case Habit::Instant: return "instant";
        case Habit::Hourly: return "hourly";
        case Habit::Evenings: return "evenings";
        case Habit::Sleeper: return "sleeper";
    }
    return "?";
}

// Written by hand: the defaults and ranges quoted here must be changed together with Options and
// the checks in parseOptions.
std::string usageText() {
    return "usage: velvetine-playtest CONTENT_DIR [options]\n"
           "Plays every contact's story with seeded virtual players through the game's\n"
           "conversation engine on a virtual clock, and reports endings, times and stuck states.\n"
           "  --players N        players a story (default 1000)\n"
           "  --seed S           player p plays with seed S+p (default 1); same seed, same report\n"
           "  --strategy S       random|best|worst|first|mixed:P (default random)\n"
           "  --habit H[,H...]   instant|hourly|evenings|sleeper|all (default all): when the\n"
           "                     player looks: always, at each full hour, 18:00-23:00, or\n"
           "                     always but never 23:00-07:00 (players live in UTC); the\n"
           "                     time to the ending runs from the first message falling due\n"
           "                     to the moment the player sees the ending\n"
           "  --double-speed     take the five-minute double speed whenever it is offered\n"
           "  --contacts LIST    contact numbers, such as 0,3,9 (default all ten)\n"
           "  --gender 0|1|both  player gender: 0 male, 1 female (default both)\n"
           "  --jobs N           worker processes (default: the number of cores)\n"
           "  --json FILE        every figure as JSON\n"
           "  --chart FILE.png   endings and times as a chart\n"
           "  --check            exit 1 when an ending cannot be reached or a story gets stuck\n"
           "  --max-days D       a story running D virtual days is stuck (default 30)\n"
           "  --start HH:MM      every story starts at this time, UTC (default: spread by seed)\n"
           "  --language CODE    ja, sh, zh or en (default ja, the game's fallback language)\n";
}

// The command line is read by the tools' shared parser; the values are then
// checked here, each with the reason a bad one is refused.
ParsedOptions parseOptions(const std::vector<std::string>& arguments, int cores) {
    // ok stays false until the very end, so each early return reports failure or help. The options
    // may then be partly filled and are not for use.
    ParsedOptions parsed;
    Options& options = parsed.options;
    // A core count of 0 or less still gives one worker.
    options.jobs = cores > 0 ? cores : 1;
    CLI::App app{"velvetine-playtest"};
    // Removing the built-in flag also frees the names -h and --help for the plain flag added
    // below.
    app.set_help_flag();  // the usage text is the tool's own
    bool help = false;
    std::vector<std::string> positional;
    // The parser holds references to these strings until it has run. Map entries stay put while
    // others are added, where a growing vector would move them.
    std::map<std::string, std::string> values;
    app.add_flag("-h,--help", help);
    app.add_flag("--double-speed", options.doubleSpeed);
    app.add_flag("--check", options.check);
    app.add_option("--json", options.jsonPath);
    app.add_option("--chart", options.chartPath);
    for (const char* name : {"--players", "--seed", "--strategy", "--habit", "--contacts", "--gender", "--jobs",
                             "--max-days", "--start", "--language"})
        app.add_option(name, values[name]);
    app.add_option("CONTENT_DIR", positional);
    try {
        // This overload of parse takes its words last first, hence the reverse iterators.
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& error) {
        parsed.error = error.what();
        return parsed;
    }
    // Help wins over bad values and a missing folder, but not over a line the parser itself
    // rejected.
    if (help) {
        parsed.help = true;
        return parsed;
    }
    // The map runs in name order, not command-line order: with both --players and --contacts bad,
    // --contacts is the one reported.
    for (const auto& [argument, value] : values) {
        if (app.count(argument) == 0) continue;
        auto fail = [&](const std::string& why) {
            parsed.error = argument + ": " + why;
            return parsed;
        };
        long long number = 0;
        if (argument == "--players") {
            if (!parseWhole(value, 1, 10000000, number)) return fail("expects a number of players from 1");
            options.players = static_cast<int>(number);
        } else if (argument == "--seed") {
            // The upper bound is the largest uint32_t, so the cast below loses nothing.
            if (!parseWhole(value, 0, 0xFFFFFFFFLL, number)) return fail("expects a seed from 0 to 4294967295");
            options.seed = static_cast<uint32_t>(number);
        } else if (argument == "--strategy") {
            if (!parseStrategy(value, options)) return fail("expects random, best, worst, first or mixed:P (P from 0 to 1)");
        } else if (argument == "--habit") {
            if (!parseHabits(value, options)) return fail("expects instant, hourly, evenings, sleeper or all");
        } else if (argument == "--contacts") {
            if (!parseContacts(value, options)) return fail("expects contact numbers 0 to 9 separated by commas");
        } else if (argument == "--gender") {
            if (value == "0" || value == "1") {
                options.genders = {value == "0" ? 0 : 1};
            } else if (value == "both") {
                options.genders = {0, 1};
            } else {
                return fail("expects 0, 1 or both");
            }
        } else if (argument == "--jobs") {
            if (!parseWhole(value, 1, 1024, number)) return fail("expects a number of jobs from 1 to 1024");
            options.jobs = static_cast<int>(number);
        } else if (argument == "--max-days") {
            char* end = nullptr;
            const double days = std::strtod(value.c_str(), &end);
            // Fractions are allowed: 0.5 gives a story 43200 virtual seconds. NaN fails the
            // negated range test, as in parseStrategy.
            if (value.empty() || *end != '\0' || !(days > 0.0 && days <= 3650.0))
                return fail("expects a number of days above 0 and up to 3650");
            options.maxDays = days;
        } else if (argument == "--start") {
            if (!parseStart(value, options)) return fail("expects a time of day HH:MM, UTC");
        } else if (argument == "--language") {
            options.language = toolcli::languageChoice(value);
            // A negative choice means an unknown code.
            if (options.language < 0) return fail("expects a language code: ja, sh, zh or en");
        }
    }
    // Collecting the folders in a vector lets none and several be told apart.
    if (positional.size() != 1) {
        parsed.error = positional.empty() ? "no content folder given" : "more than one content folder given";
        return parsed;
    }
    options.contentDir = positional[0];
    parsed.ok = true;
    return parsed;
}

}  // namespace playtest
