// The table and the JSON of a report.
#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Report.h"

namespace playtest {
namespace {

// Columns a UTF-8 text takes on a terminal: two for East Asian wide characters.
int displayWidth(const std::string& text) {
    // Decodes one character at a time. The lead byte tells the length and gives the top bits, and
    // each following byte adds six more: E3 81 82 becomes 3, then 0xC1, then 0x3042, which lies in
    // a wide range and counts two columns.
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
        // The second bound keeps a character cut off at the end of the text from reading past it;
        // the step below may then pass the end, which simply stops the loop.
        for (size_t k = 1; k < length && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
        i += length;
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFF00 && code <= 0xFF60) || (code >= 0x3000 && code <= 0x303F);
        width += wide ? 2 : 1;
    }
    return width;
}

// Text that is already too wide is returned whole, so a long name shifts the rest of its row and
// is not cut.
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
    // 7 and 14 columns make 21, the same as the header's cells of 7 and 13 with the space between
    // them. Change these widths together.
    return padded(genderName(story.gender), 7) + padded(std::to_string(story.contact) + " " + story.name, 14);
}

// Each cell is a text and its width. Padding goes by display columns and not by bytes, so names in
// Japanese or Chinese keep the columns aligned.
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
        // Each cell is followed by a space, and the loop below strips the spaces at the end of the
        // row. It cannot reach into an earlier row, because that one ends with a newline.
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
    // One buffer serves all formatted lines, so its text has to be copied into a string before the
    // next use. snprintf cuts what does not fit.
    char line[256];
    std::string strategy = strategyName(o.strategy);
    if (o.strategy == Strategy::Mixed) {
        // %g drops trailing zeros, so a share of 0.7 prints as "mixed:0.7", the form the option
        // takes.
        std::snprintf(line, sizeof line, ":%g", o.bestShare);
        strategy += line;
    }
    std::snprintf(line, sizeof line, "%d players a story, seed %u, strategy %s, habits %s%s\n\n", o.players, o.seed,
                  strategy.c_str(), habitList(o).c_str(), o.doubleSpeed ? ", double speed taken" : "");
    out += line;

    // These widths must match those of the rows below, where the first two columns are one cell of
    // 21.
    addRow(out, {{"player", 7}, {"contact", 13}, {"good", -6}, {"bad", -6}, {"at 0", -6}, {"answers", -7},
                 {"mails", -5}, {"affection p10/med/p90", -21}, {"good lost at", -12}, {"stuck", -5}});
    for (const StoryReport& s : report.stories) {
        std::string lost = "-";
        if (s.goodLostMedian >= 0) lost = "Q" + std::to_string(s.goodLostMedian);
        // A good ending that was out of reach from the start replaces the median message: with 120
        // of 1000 players the cell reads "start 12.0%".
        if (s.goodLostFromStart > 0) lost = "start " + percent(s.goodLostFromStart, s.players);
        int stuck = 0;
        // Sums occurrences, not stories: a story with two different findings counts twice, and the
        // extra --check players count too.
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
    // 23 columns hold four durations of five characters and the three spaces between them.
    for (Habit habit : o.habits) header.push_back({habitName(habit), -23});
    addRow(out, header);
    for (const StoryReport& s : report.stories) {
        std::vector<std::pair<std::string, int>> cells = {{who(s), 21}};
        for (Habit habit : o.habits) {
            const TimeFigures& t = s.time[static_cast<int>(habit)];
            std::string text = "-";
            if (t.count > 0) {
                // The temporary strings behind these c_str() calls live until the end of the whole
                // statement, so the pointers stay valid during the call.
                std::snprintf(line, sizeof line, "%5s %5s %5s %5s", shortDuration(t.min).c_str(),
                              shortDuration(t.median).c_str(), shortDuration(t.p90).c_str(),
                              shortDuration(t.max).c_str());
                text = line;
            }
            cells.push_back({text, -23});
        }
        addRow(out, cells);
    }

    // Looks ahead so that the heading is not printed without any rows under it.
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
    // Without --check the findings still appear in the list above, but no verdict is printed.
    if (o.check) {
        out += report.problems.empty() ? "\ncheck: every ending can be reached and no story gets stuck\n"
                                       : "\ncheck failed:\n";
        for (const std::string& problem : report.problems) out += "  " + problem + "\n";
    }
    return out;
}

namespace {

// Field writers so each figure takes one line.
class JsonOut {
public:
    JsonOut() : writer_(buffer_) {
        writer_.SetIndent(' ', 2);
        // Keeps at most four decimals, so a share of one third is written as 0.3333.
        writer_.SetMaxDecimalPlaces(4);
    }
    rapidjson::PrettyWriter<rapidjson::StringBuffer>& w() { return writer_; }
    // The overloads pick the JSON type from the C++ type of the figure, so changing the type of a
    // report field can change how it is written.
    void field(const char* name, int value) {
        writer_.Key(name);
        writer_.Int(value);
    }
    void field(const char* name, int64_t value) {
        writer_.Key(name);
        writer_.Int64(value);
    }
    void field(const char* name, uint32_t value) {
        writer_.Key(name);
        writer_.Uint(value);
    }
    void field(const char* name, double value) {
        writer_.Key(name);
        writer_.Double(value);
    }
    void field(const char* name, bool value) {
        writer_.Key(name);
        writer_.Bool(value);
    }
    // The size is passed along, so the writer does not have to search for the end of the text.
    void field(const char* name, const std::string& value) {
        writer_.Key(name);
        writer_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    // Needed for plain C strings: without it a const char* would convert to bool before
    // std::string, and names would be written as true.
    void field(const char* name, const char* value) { field(name, std::string(value)); }
    void array(const char* name, const std::vector<int>& values) {
        writer_.Key(name);
        writer_.StartArray();
        for (int value : values) writer_.Int(value);
        writer_.EndArray();
    }
    // Has to be matched by one end(), which also closes objects opened directly through w().
    void object(const char* name) {
        writer_.Key(name);
        writer_.StartObject();
    }
    void end() { writer_.EndObject(); }
    // Gives complete JSON only after the outermost object has been closed.
    std::string text() const { return std::string(buffer_.GetString(), buffer_.GetSize()) + "\n"; }

private:
    // Must stay declared before writer_: members are built in this order, and the writer is
    // constructed on the buffer.
    rapidjson::StringBuffer buffer_;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer_;
};

// A fraction from 0 to 1, unlike the percentages of the table: 250 of 1000 gives 0.25. No players
// gives 0.
double share(int part, int whole) { return whole ? static_cast<double>(part) / whole : 0.0; }

void writeStory(JsonOut& out, const Options& o, const StoryReport& s) {
    out.w().StartObject();
    out.field("gender", s.gender);
    out.field("player", genderName(s.gender));
    out.field("contact", s.contact);
    out.field("name", s.name);
    out.field("players", s.players);
    out.field("good", s.good);
    out.field("bad", s.bad);
    out.field("goodShare", share(s.good, s.players));
    out.field("badShare", share(s.bad, s.players));
    out.field("endedAtZero", s.endedAtZero);
    out.field("notEnded", s.notEnded);
    out.object("answers");
    out.field("min", s.answersMin);
    out.field("mean", s.answersMean);
    out.field("max", s.answersMax);
    out.end();
    out.object("mails");
    out.field("min", s.mailsMin);
    out.field("mean", s.mailsMean);
    out.field("max", s.mailsMax);
    out.end();
    out.object("affection");
    out.field("mean", s.affectionMean);
    out.field("p10", s.affectionP10);
    out.field("median", s.affectionMedian);
    out.field("p90", s.affectionP90);
    // Copied into a vector because array() takes no std::array; the eleventh entry is the bucket
    // for 100.
    out.array("byTens", std::vector<int>(s.affection.begin(), s.affection.end()));
    out.end();
    out.object("goodLost");
    out.field("fromStart", s.goodLostFromStart);
    // The position in this array is the message number. It stays empty when no random player lost
    // the good ending on the way.
    out.array("atMessage", s.goodLostAt);
    out.field("median", s.goodLostMedian);
    out.end();
    out.object("secondsToEnding");
    // Covers the chosen habits in their given order. A habit under which no story ended is still
    // written, with count 0 and zero times.
    for (Habit habit : o.habits) {
        const TimeFigures& t = s.time[static_cast<int>(habit)];
        out.object(habitName(habit));
        out.field("count", t.count);
        out.field("min", t.min);
        out.field("p25", t.p25);
        out.field("median", t.median);
        out.field("p75", t.p75);
        out.field("p90", t.p90);
        out.field("max", t.max);
        out.end();
    }
    out.end();
    // Can be true while the good count above is 0, when only an extra --check player got there.
    out.field("goodReached", s.goodReached);
    out.field("badReached", s.badReached);
    out.w().Key("findings");
    // Opened by hand because array() writes plain integers and these entries are objects.
    out.w().StartArray();
    for (const FindingSummary& f : s.findings) {
        out.w().StartObject();
        out.field("kind", findingName(f.kind));
        out.field("question", f.question);
        out.field("detail", f.detail);
        out.field("count", f.count);
        out.field("seed", f.seed);
        out.end();
    }
    out.w().EndArray();
    out.end();
}

}  // namespace

// The number of jobs is not written, so it does not make the output of two otherwise equal runs
// differ.
std::string reportJson(const Report& report) {
    const Options& o = report.options;
    JsonOut out;
    out.w().StartObject();
    out.field("players", o.players);
    out.field("seed", o.seed);
    out.field("strategy", strategyName(o.strategy));
    // The share has no effect under the other strategies, so it is written for mixed only.
    if (o.strategy == Strategy::Mixed) out.field("bestShare", o.bestShare);
    out.w().Key("habits");
    out.w().StartArray();
    for (Habit habit : o.habits) out.w().String(habitName(habit));
    out.w().EndArray();
    out.field("doubleSpeed", o.doubleSpeed);
    out.field("maxDays", o.maxDays);
    out.w().Key("stories");
    out.w().StartArray();
    for (const StoryReport& s : report.stories) writeStory(out, o, s);
    out.w().EndArray();
    // The key is absent without --check, so a reader can tell an unchecked run from a passed one.
    if (o.check) {
        out.object("check");
        out.field("passed", report.problems.empty());
        out.w().Key("problems");
        out.w().StartArray();
        for (const std::string& problem : report.problems) out.w().String(problem.c_str());
        out.w().EndArray();
        out.end();
    }
    // Closes the outermost object, which has to happen before the text is taken.
    out.end();
    return out.text();
}

}  // namespace playtest
