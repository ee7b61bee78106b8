#include "Playtest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace playtest {
namespace {

std::vector<PlayedStory> workList(const Options& options) {
    std::vector<PlayedStory> stories;
    for (int gender : options.genders) {
        for (int contact : options.contacts) {
            for (int player = 0; player < options.players; ++player) {
                PlayedStory story;
                story.gender = gender;
                story.contact = contact;
                story.player = player;
                story.seed = options.seed + static_cast<uint32_t>(player);
                story.strategy = options.strategy;
                stories.push_back(story);
            }
            if (!options.check) continue;
            for (int player : {kCheckBestPlayer, kCheckWorstPlayer}) {
                PlayedStory story;
                story.gender = gender;
                story.contact = contact;
                story.player = player;
                story.seed = options.seed;
                story.strategy = player == kCheckBestPlayer ? Strategy::Best : Strategy::Worst;
                stories.push_back(story);
            }
        }
    }
    return stories;
}

void play(const Options& options, const StoryShaper& shape, PlayedStory& story) {
    StoryPlan plan;
    plan.gender = story.gender;
    plan.contact = story.contact;
    plan.seed = story.seed;
    plan.strategy = story.strategy;
    plan.bestShare = options.bestShare;
    // The extra --check players need only their ending.
    const bool extra = story.player < 0;
    plan.habits = extra ? std::vector<Habit>{options.habits.front()} : options.habits;
    plan.doubleSpeed = options.doubleSpeed;
    plan.maxDays = options.maxDays;
    plan.startMinute = options.startMinute;
    plan.probeGoodEnding = !extra && story.strategy == Strategy::Random;
    plan.shape = shape;
    story.result = playStory(plan);
}

// A result as one line of tab-separated fields; details hold no tab or newline.
std::string encode(const StoryResult& r) {
    std::ostringstream out;
    out << static_cast<int>(r.ending) << '\t' << r.endedAtZero << '\t' << r.answers << '\t' << r.mails << '\t'
        << r.affection << '\t' << r.goodReachableAtStart << '\t' << r.goodLostAt;
    for (int64_t seconds : r.seconds) out << '\t' << seconds;
    out << '\t' << r.findings.size();
    for (const Finding& f : r.findings) {
        std::string detail = f.detail;
        for (char& c : detail) {
            if (c == '\t' || c == '\n') c = ' ';
        }
        out << '\t' << static_cast<int>(f.kind) << '\t' << f.question << '\t' << detail;
    }
    out << '\n';
    return out.str();
}

bool decode(const std::string& line, StoryResult& r) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    constexpr size_t kFixed = 7 + kHabitCount + 1;
    if (fields.size() < kFixed) return false;
    try {
        size_t i = 0;
        r.ending = static_cast<Ending>(std::stoi(fields[i++]));
        r.endedAtZero = std::stoi(fields[i++]) != 0;
        r.answers = std::stoi(fields[i++]);
        r.mails = std::stoi(fields[i++]);
        r.affection = std::stoi(fields[i++]);
        r.goodReachableAtStart = std::stoi(fields[i++]) != 0;
        r.goodLostAt = std::stoi(fields[i++]);
        for (int64_t& seconds : r.seconds) seconds = std::stoll(fields[i++]);
        const size_t count = std::stoul(fields[i++]);
        if (fields.size() != kFixed + 3 * count) return false;
        for (size_t n = 0; n < count; ++n) {
            Finding f;
            f.kind = static_cast<FindingKind>(std::stoi(fields[i++]));
            f.question = std::stoi(fields[i++]);
            f.detail = fields[i++];
            r.findings.push_back(f);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    size_t first = 0;
    size_t count = 0;
    std::string received;
};

// Each worker plays a contiguous share of the list and sends one line a story.
bool playForked(const Options& options, const StoryShaper& shape, const Progress& progress,
                std::vector<PlayedStory>& stories, std::string& error) {
    const size_t total = stories.size();
    const size_t jobs = std::min<size_t>(static_cast<size_t>(options.jobs), total);
    std::vector<Worker> workers(jobs);
    std::fflush(nullptr);
    for (size_t w = 0; w < jobs; ++w) {
        Worker& worker = workers[w];
        worker.first = total * w / jobs;
        worker.count = total * (w + 1) / jobs - worker.first;
        int ends[2];
        if (::pipe(ends) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return false;
        }
        worker.pid = ::fork();
        if (worker.pid < 0) {
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            return false;
        }
        if (worker.pid == 0) {
            ::close(ends[0]);
            for (size_t o = 0; o < w; ++o) ::close(workers[o].fd);
            std::string batch;
            for (size_t i = worker.first; i < worker.first + worker.count; ++i) {
                play(options, shape, stories[i]);
                batch += encode(stories[i].result);
                if (batch.size() > 16384) {
                    if (!writeAll(ends[1], batch)) ::_exit(3);
                    batch.clear();
                }
            }
            ::_exit(writeAll(ends[1], batch) ? 0 : 3);
        }
        ::close(ends[1]);
        worker.fd = ends[0];
    }

    size_t open = jobs;
    size_t lines = 0;
    char buffer[65536];
    while (open > 0) {
        std::vector<pollfd> polls;
        std::vector<size_t> owners;
        for (size_t w = 0; w < jobs; ++w) {
            if (workers[w].fd < 0) continue;
            polls.push_back({workers[w].fd, POLLIN, 0});
            owners.push_back(w);
        }
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot wait for the workers: ") + std::strerror(errno);
            return false;
        }
        for (size_t p = 0; p < polls.size(); ++p) {
            if (!(polls[p].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& worker = workers[owners[p]];
            const ssize_t n = ::read(worker.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(worker.fd);
                worker.fd = -1;
                --open;
                continue;
            }
            worker.received.append(buffer, static_cast<size_t>(n));
            for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\n';
        }
        if (progress) progress(lines, total);
    }

    bool ok = true;
    for (Worker& worker : workers) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = "a worker stopped before it had played its stories";
            ok = false;
            continue;
        }
        std::istringstream in(worker.received);
        std::string line;
        size_t index = worker.first;
        while (std::getline(in, line)) {
            if (index >= worker.first + worker.count || !decode(line, stories[index].result)) {
                error = "a worker sent a result that cannot be read";
                return false;
            }
            ++index;
        }
        if (index != worker.first + worker.count) {
            error = "a worker sent fewer results than it had stories";
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool playAll(const Options& options, const StoryShaper& shape, const Progress& progress,
             std::vector<PlayedStory>& stories, std::string& error) {
    stories = workList(options);
    forgetProbes();
    if (options.jobs > 1 && stories.size() > 1) return playForked(options, shape, progress, stories, error);
    for (size_t i = 0; i < stories.size(); ++i) {
        play(options, shape, stories[i]);
        if (progress && (i % 64 == 63 || i + 1 == stories.size())) progress(i + 1, stories.size());
    }
    return true;
}

}  // namespace playtest
