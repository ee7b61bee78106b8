// The table and the JSON of a report.
#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Report.h"

namespace playtest {
namespace {

// Columns a UTF-8 text takes on a terminal: two for East Asian wide characters.
int displayWidth(const std::string& text) {
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code = lead;
        size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        }
        for (size_t k = 1; k < length && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
        i += length;
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFF00 && code <= 0xFF60) || (code >= 0x3000 && code <= 0x303F);
        width += wide ? 2 : 1;
    }
    return width;
}

std::string padded(const std::string& text, int width) {
    const int used = displayWidth(text);
    return used >= width ? text : text + std::string(static_cast<size_t>(width - used), ' ');
}

std::string percent(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return text;
}

std::string who(const StoryReport& story) {
    return padded(genderName(story.gender), 7) + padded(std::to_string(story.contact) + " " + story.name, 14);
}

void addRow(std::string& out, const std::vector<std::pair<std::string, int>>& cells) {
    for (const auto& [text, width] : cells) {
        // Negative widths align right.
        if (width < 0) {
            const int used = displayWidth(text);
            if (used < -width) out += std::string(static_cast<size_t>(-width - used), ' ');
            out += text;
        } else {
            out += padded(text, width);
        }
        out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
}

std::string decimal(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string habitList(const Options& options) {
    std::string list;
    for (Habit habit : options.habits) list += std::string(list.empty() ? "" : ", ") + habitName(habit);
    return list;
}

}  // namespace

std::string reportTable(const Report& report) {
    const Options& o = report.options;
    std::string out;
    char line[256];
    std::string strategy = strategyName(o.strategy);
    if (o.strategy == Strategy::Mixed) {
        std::snprintf(line, sizeof line, ":%g", o.bestShare);
        strategy += line;
    }
    std::snprintf(line, sizeof line, "%d players a story, seed %u, strategy %s, habits %s%s\n\n", o.players, o.seed,
                  strategy.c_str(), habitList(o).c_str(), o.doubleSpeed ? ", double speed taken" : "");
    out += line;

    addRow(out, {{"player", 7}, {"contact", 13}, {"good", -6}, {"bad", -6}, {"at 0", -6}, {"answers", -7},
                 {"mails", -5}, {"affection p10/med/p90", -21}, {"good lost at", -12}, {"stuck", -5}});
    for (const StoryReport& s : report.stories) {
        std::string lost = "-";
        if (s.goodLostMedian >= 0) lost = "Q" + std::to_string(s.goodLostMedian);
        if (s.goodLostFromStart > 0) lost = "start " + percent(s.goodLostFromStart, s.players);
        int stuck = 0;
        for (const FindingSummary& f : s.findings) stuck += f.count;
        addRow(out, {{who(s), 21},
                     {percent(s.good, s.players), -6},
                     {percent(s.bad, s.players), -6},
                     {percent(s.endedAtZero, s.players), -6},
                     {decimal(s.answersMean), -7},
                     {decimal(s.mailsMean), -5},
                     {std::to_string(s.affectionP10) + "/" + std::to_string(s.affectionMedian) + "/" +
                          std::to_string(s.affectionP90), -21},
                     {lost, -12},
                     {stuck ? std::to_string(stuck) : "-", -5}});
    }

    out += "\nreal time to the ending: min / median / p90 / max\n";
    std::vector<std::pair<std::string, int>> header = {{"player", 7}, {"contact", 13}};
    for (Habit habit : o.habits) header.push_back({habitName(habit), -23});
    addRow(out, header);
    for (const StoryReport& s : report.stories) {
        std::vector<std::pair<std::string, int>> cells = {{who(s), 21}};
        for (Habit habit : o.habits) {
            const TimeFigures& t = s.time[static_cast<int>(habit)];
            std::string text = "-";
            if (t.count > 0) {
                std::snprintf(line, sizeof line, "%5s %5s %5s %5s", shortDuration(t.min).c_str(),
                              shortDuration(t.median).c_str(), shortDuration(t.p90).c_str(),
                              shortDuration(t.max).c_str());
                text = line;
            }
            cells.push_back({text, -23});
        }
        addRow(out, cells);
    }

    bool anyFinding = false;
    for (const StoryReport& s : report.stories) anyFinding = anyFinding || !s.findings.empty();
    if (anyFinding) {
        out += "\nstuck states (seed of the first player who met it)\n";
        for (const StoryReport& s : report.stories) {
            for (const FindingSummary& f : s.findings) {
                std::snprintf(line, sizeof line, "  %s %s at message %d (%s): %d, seed %u\n", who(s).c_str(),
                              findingName(f.kind), f.question, f.detail.c_str(), f.count, f.seed);
                out += line;
            }
        }
    }
    if (o.check) {
        out += report.problems.empty() ? "\ncheck: every ending can be reached and no story gets stuck\n"
                                       : "\ncheck failed:\n";
        for (const std::string& problem : report.problems) out += "  " + problem + "\n";
    }
    return out;
}

std::string reportJson(const Report& report) {
    const Options& o = report.options;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.SetMaxDecimalPlaces(4);
    auto key = [&](const char* name) { w.Key(name); };
    auto text = [&](const std::string& value) { w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); };

    w.StartObject();
    key("players");
    w.Int(o.players);
    key("seed");
    w.Uint(o.seed);
    key("strategy");
    w.String(strategyName(o.strategy));
    if (o.strategy == Strategy::Mixed) {
        key("bestShare");
        w.Double(o.bestShare);
    }
    key("habits");
    w.StartArray();
    for (Habit habit : o.habits) w.String(habitName(habit));
    w.EndArray();
    key("doubleSpeed");
    w.Bool(o.doubleSpeed);
    key("maxDays");
    w.Double(o.maxDays);
    key("stories");
    w.StartArray();
    for (const StoryReport& s : report.stories) {
        w.StartObject();
        key("gender");
        w.Int(s.gender);
        key("player");
        w.String(genderName(s.gender));
        key("contact");
        w.Int(s.contact);
        key("name");
        text(s.name);
        key("players");
        w.Int(s.players);
        key("good");
        w.Int(s.good);
        key("bad");
        w.Int(s.bad);
        key("goodShare");
        w.Double(s.players ? static_cast<double>(s.good) / s.players : 0.0);
        key("badShare");
        w.Double(s.players ? static_cast<double>(s.bad) / s.players : 0.0);
        key("endedAtZero");
        w.Int(s.endedAtZero);
        key("notEnded");
        w.Int(s.notEnded);
        key("answers");
        w.StartObject();
        key("min");
        w.Int(s.answersMin);
        key("mean");
        w.Double(s.answersMean);
        key("max");
        w.Int(s.answersMax);
        w.EndObject();
        key("mails");
        w.StartObject();
        key("min");
        w.Int(s.mailsMin);
        key("mean");
        w.Double(s.mailsMean);
        key("max");
        w.Int(s.mailsMax);
        w.EndObject();
        key("affection");
        w.StartObject();
        key("mean");
        w.Double(s.affectionMean);
        key("p10");
        w.Int(s.affectionP10);
        key("median");
        w.Int(s.affectionMedian);
        key("p90");
        w.Int(s.affectionP90);
        key("byTens");
        w.StartArray();
        for (int count : s.affection) w.Int(count);
        w.EndArray();
        w.EndObject();
        key("goodLost");
        w.StartObject();
        key("fromStart");
        w.Int(s.goodLostFromStart);
        key("atMessage");
        w.StartArray();
        for (int count : s.goodLostAt) w.Int(count);
        w.EndArray();
        key("median");
        w.Int(s.goodLostMedian);
        w.EndObject();
        key("secondsToEnding");
        w.StartObject();
        for (Habit habit : o.habits) {
            const TimeFigures& t = s.time[static_cast<int>(habit)];
            key(habitName(habit));
            w.StartObject();
            key("count");
            w.Int(t.count);
            for (const auto& [name, value] : {std::pair<const char*, int64_t>{"min", t.min}, {"p25", t.p25},
                                               {"median", t.median}, {"p75", t.p75}, {"p90", t.p90}, {"max", t.max}}) {
                key(name);
                w.Int64(value);
            }
            w.EndObject();
        }
        w.EndObject();
        key("goodReached");
        w.Bool(s.goodReached);
        key("badReached");
        w.Bool(s.badReached);
        key("findings");
        w.StartArray();
        for (const FindingSummary& f : s.findings) {
            w.StartObject();
            key("kind");
            w.String(findingName(f.kind));
            key("question");
            w.Int(f.question);
            key("detail");
            text(f.detail);
            key("count");
            w.Int(f.count);
            key("seed");
            w.Uint(f.seed);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    if (o.check) {
        key("check");
        w.StartObject();
        key("passed");
        w.Bool(report.problems.empty());
        key("problems");
        w.StartArray();
        for (const std::string& problem : report.problems) text(problem);
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace playtest
