/*
 * Condenses the played stories into one StoryReport for each pair of player gender and contact,
 * and then into the list of problem lines. buildReport groups the stories, walks each group once
 * to count endings and collect raw values, and sorts those values for the means, extremes and
 * percentiles. The extra players with negative numbers affect only the reached flags and the
 * findings, not the figures. Problems are written last, from the finished story reports.
 */
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "conversation/ScriptKeys.h"
#include "services/LocaleManager.h"

namespace playtest {
namespace {

// Nearest rank: the smallest value with at least p of the values at or below it.
template <typename T>
T percentile(const std::vector<T>& sorted, int percent) {
    // The values must already be sorted in ascending order. An empty list gives zero for the
    // number types used here.
    if (sorted.empty()) return T();
    // Adding 99 rounds the division up: for 10 values and 25 percent, (250 + 99) / 100 is rank 3,
    // the element at index 2. With values present, only 0 percent gives rank 0, which the next
    // line lifts to 1.
    size_t rank = (sorted.size() * static_cast<size_t>(percent) + 99) / 100;
    if (rank == 0) rank = 1;
    return sorted[rank - 1];
}

// Takes its own copy, so sorting leaves the caller's list alone. Without values all figures stay
// 0, and count is what tells that apart from a real time of 0 seconds.
TimeFigures timeFigures(std::vector<int64_t> seconds) {
    TimeFigures figures;
    std::sort(seconds.begin(), seconds.end());
    figures.count = static_cast<int>(seconds.size());
    if (seconds.empty()) return figures;
    figures.min = seconds.front();
    figures.p25 = percentile(seconds, 25);
    figures.median = percentile(seconds, 50);
    figures.p75 = percentile(seconds, 75);
    figures.p90 = percentile(seconds, 90);
    figures.max = seconds.back();
    return figures;
}

std::string contactName(int gender, int contact) {
    return LocaleManager::getInstance()->getString(conversation::kNameKey, {gender, contact}, "");
}

void addProblems(const Report& report, const StoryReport& story, std::vector<std::string>& problems) {
    const std::string who = std::string(genderName(story.gender)) + " player, contact " +
                            std::to_string(story.contact) + " (" + story.name + ")";
    // Only --check adds the best and worst players that make "no player" mean "no strategy".
    if (report.options.check && !story.goodReached) {
        problems.push_back(who + ": no player reaches the good ending, not even a best one");
    }
    if (report.options.check && !story.badReached) {
        problems.push_back(who + ": no player reaches a bad ending, not even a worst one");
    }
    // Findings become problems with or without --check; the table and the JSON print the list only
    // under --check.
    for (const FindingSummary& finding : story.findings) {
        char line[512];
        // Player 0 plays with the run seed itself, so --players 1 with the finding's seed gives
        // that one player the same seed. Text beyond the 512-byte buffer is cut off.
        std::snprintf(line, sizeof line, ": %s at message %d (%s) in %d stor%s; reproduce with --contacts %d --gender %d --seed %u --players 1",
                      findingName(finding.kind), finding.question, finding.detail.c_str(), finding.count,
                      finding.count == 1 ? "y" : "ies", story.contact, story.gender, finding.seed);
        problems.push_back(who + line);
    }
}

}  // namespace

const char* genderName(int gender) { return gender == 0 ? "male" : "female"; }

// Seconds, minutes and hours are cut, not rounded: 3599 gives "59m" and 18420 gives "5h07". Hours
// run on to "47h59"; from 172800 seconds on it is days, rounded to one decimal, starting at
// "2.0d".
std::string shortDuration(int64_t seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%llds", static_cast<long long>(seconds));
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%lldm", static_cast<long long>(seconds / 60));
    } else if (seconds < 48 * 3600) {
        std::snprintf(text, sizeof text, "%lldh%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    } else {
        std::snprintf(text, sizeof text, "%.1fd", static_cast<double>(seconds) / 86400.0);
    }
    return text;
}

Report buildReport(const Options& options, const std::vector<PlayedStory>& stories) {
    Report report;
    report.options = options;
    // The map only finds a group by its key. The groups themselves stay in the order their first
    // story came in, which sets the order of the report.
    std::map<std::pair<int, int>, size_t> index;
    std::vector<std::vector<const PlayedStory*>> groups;
    for (const PlayedStory& story : stories) {
        const auto key = std::make_pair(story.gender, story.contact);
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.emplace(key, groups.size()).first;
            groups.emplace_back();
        }
        // Groups hold pointers into the caller's vector, which stays unchanged while the report is
        // built.
        groups[found->second].push_back(&story);
    }

    for (const auto& group : groups) {
        StoryReport out;
        out.gender = group.front()->gender;
        out.contact = group.front()->contact;
        out.name = contactName(out.gender, out.contact);
        std::vector<int> answers, mails, affection, lostAt;
        std::array<std::vector<int64_t>, kHabitCount> seconds;
        // Findings in the order first met; the map finds repeats.
        std::map<std::tuple<int, int, std::string>, size_t> seen;
        for (const PlayedStory* story : group) {
            const StoryResult& r = story->result;
            // Reached flags and findings are taken before the extra players are skipped, so a best
            // or worst player of --check can prove that an ending is possible.
            out.goodReached = out.goodReached || r.ending == Ending::Good;
            out.badReached = out.badReached || r.ending == Ending::Bad;
            for (const Finding& f : r.findings) {
                const auto key = std::make_tuple(static_cast<int>(f.kind), f.question, f.detail);
                auto found = seen.find(key);
                if (found == seen.end()) {
                    // The size before the push is the index the new finding will get, so this line
                    // has to come first.
                    seen.emplace(key, out.findings.size());
                    out.findings.push_back({f.kind, f.question, f.detail, 1, story->seed});
                } else {
                    ++out.findings[found->second].count;
                }
            }
            if (story->player < 0) continue;
            ++out.players;
            if (r.ending == Ending::Good) ++out.good;
            if (r.ending == Ending::Bad) ++out.bad;
            if (r.ending == Ending::None) ++out.notEnded;
            if (r.endedAtZero) ++out.endedAtZero;
            answers.push_back(r.answers);
            mails.push_back(r.mails);
            affection.push_back(r.affection);
            // Affection 37 goes to bucket 3 and 100 to bucket 10, the last; values outside the
            // scale are clamped into the end buckets.
            ++out.affection[std::clamp(r.affection / 10, 0, kAffectionBuckets - 1)];
            if (story->strategy == Strategy::Random) {
                if (!r.goodReachableAtStart) ++out.goodLostFromStart;
                if (r.goodLostAt >= 0) {
                    // The list grows to the highest message seen, with zeros in the gaps: a first
                    // loss at message 4 makes five entries, the last of which becomes 1.
                    if (out.goodLostAt.size() <= static_cast<size_t>(r.goodLostAt)) out.goodLostAt.resize(r.goodLostAt + 1);
                    ++out.goodLostAt[r.goodLostAt];
                    lostAt.push_back(r.goodLostAt);
                }
            }
            for (int h = 0; h < kHabitCount; ++h) {
                // A negative time is left out, so the count of a habit can be lower than the
                // number of players.
                if (r.seconds[h] >= 0) seconds[h].push_back(r.seconds[h]);
            }
        }
        // A group may hold nothing but extra players; the lists are then empty, and front(),
        // back() and the divisions below would not be valid.
        if (out.players > 0) {
            std::sort(answers.begin(), answers.end());
            std::sort(mails.begin(), mails.end());
            std::sort(affection.begin(), affection.end());
            std::sort(lostAt.begin(), lostAt.end());
            double sum = 0;
            for (int a : answers) sum += a;
            out.answersMean = sum / out.players;
            sum = 0;
            for (int m : mails) sum += m;
            out.mailsMean = sum / out.players;
            sum = 0;
            for (int a : affection) sum += a;
            out.affectionMean = sum / out.players;
            out.answersMin = answers.front();
            out.answersMax = answers.back();
            out.mailsMin = mails.front();
            out.mailsMax = mails.back();
            out.affectionP10 = percentile(affection, 10);
            out.affectionMedian = percentile(affection, 50);
            out.affectionP90 = percentile(affection, 90);
            // Without the test, percentile would give 0 for an empty list, which would read as
            // message 0; -1 means no loss was recorded.
            out.goodLostMedian = lostAt.empty() ? -1 : percentile(lostAt, 50);
        }
        // Habits that were not chosen keep their zeroed figures.
        for (Habit habit : options.habits) {
            const int h = static_cast<int>(habit);
            out.time[h] = timeFigures(seconds[h]);
        }
        report.stories.push_back(out);
    }
    for (const StoryReport& story : report.stories) addProblems(report, story, report.problems);
    return report;
}

}  // namespace playtest
