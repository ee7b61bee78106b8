#include "Gallery.h"

#include "ContrastCheck.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "ContrastCheck.h"
#include "GalleryStates.h"
#include "HeadlessApp.h"
#include "PngWriter.h"
#include "ToolCommandLine.h"
#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/Sprite.h"
#include "stage/View.h"

namespace gallery {
namespace {

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

bool wanted(const std::vector<std::string>& list, const std::string& name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

bool matches(const std::string& pattern, const std::string& value) { return pattern == "*" || pattern == value; }

float designHeight(const Shape& shape) { return 640.0f * shape.height / shape.width; }

// Drops the game's singletons so that the next state starts from its store alone.
void dropGame() {
    stage::Director::instance().reset();
    Game::destroyInstance();
    AdsManager::destroyInstance();
    LocaleManager::destroyInstance();
}

struct Rendered {
    std::string file;  // relative to the output folder
    int width, height;
};

// Draws the given PNG files in a grid, each scaled to `cellHeight` pixels high.
bool drawSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows, int cellHeight) {
    const int gap = 16;
    stage::RefPtr<stage::Node> root = stage::make<stage::Node>();
    float width = 0.0f, y = 0.0f;
    std::vector<float> rowWidths;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        float x = gap;
        for (const std::string& file : *row) {
            auto* sprite = stage::make<stage::Sprite>(file);
            if (!sprite->image()) continue;
            const float scale = static_cast<float>(cellHeight) / sprite->contentSize().height;
            sprite->setAnchorPoint({0.0f, 0.0f});
            sprite->setScale(scale);
            sprite->setPosition(x, y + gap);
            root->addChild(sprite);
            x += sprite->contentSize().width * scale + gap;
        }
        width = std::max(width, x);
        y += cellHeight + gap;
    }
    stage::OffscreenRenderer renderer(static_cast<int>(width), static_cast<int>(y + gap), 1.0f);
    if (!renderer.isReady()) return false;
    renderer.renderTree(*root, stage::Color(0x40, 0x40, 0x48));
    return writeFastPng(path, renderer.surface());
}

}  // namespace

int defaultJobs() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16); }

const std::vector<Shape>& shapes() {
    // Bands in design units at 640 across: a notch of about 163 pixels on a
    // 1080 phone, the status area and gesture bar of a 1440 one. Every shape
    // comes again at the largest text size the game follows.
    static const std::vector<Shape> list = [] {
        const std::vector<Shape> designed = {
            {"640x960", 640, 960},
            {"750x1334", 750, 1334},
            {"1080x1920", 1080, 1920},
            {"1080x2340", 1080, 2340, 96.7f, 0.0f},
            {"1440x3200", 1440, 3200, 100.0f, 40.0f},
            {"1536x2048", 1536, 2048, 0.0f, 0.0f, true},
            {"2048x2732", 2048, 2732, 0.0f, 0.0f, true},
        };
        std::vector<Shape> all = designed;
        for (Shape larger : designed) {
            larger.name += "@1.3";
            larger.textScale = 1.3f;
            all.push_back(larger);
        }
        return all;
    }();
    return list;
}

const std::vector<std::pair<std::string, int>>& languages() {
    static const std::vector<std::pair<std::string, int>> list = [] {
        std::vector<std::pair<std::string, int>> codes;
        for (const char* code : toolcli::kLanguageCodes) codes.emplace_back(code, toolcli::languageChoice(code));
        return codes;
    }();
    return list;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    CLI::App app{"velvetine-gallery"};
    app.set_help_flag();  // the help text lists the states, shapes and languages
    std::string shapesList, languagesList, statesList;
    std::vector<std::string> positional;
    app.add_flag("-h,--help", options.help);
    app.add_flag("--check", options.check);
    bool noPictures = false;
    app.add_flag("--no-pictures", noPictures);
    app.add_option("--shapes", shapesList);
    app.add_option("--languages", languagesList);
    app.add_option("--states", statesList);
    app.add_option("--jobs", options.jobs)->check(CLI::PositiveNumber);
    app.add_option("--allow", options.allowFile);
    app.add_option("--content", options.contentDir);
    app.add_option("OUT_DIR", positional);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return false;
    }
    if (options.help) return true;
    options.pictures = !noPictures;
    if (app.count("--shapes")) options.shapes = splitList(shapesList);
    if (app.count("--languages")) options.languages = splitList(languagesList);
    if (app.count("--states")) options.states = splitList(statesList);
    if (positional.size() > 1) {
        error = "one output folder only";
        return false;
    }
    if (!positional.empty()) options.outDir = positional[0];
    if (options.outDir.empty()) {
        error = "an output folder is needed";
        return false;
    }
    if (!options.contentDir.empty() && !std::filesystem::exists(options.contentDir + "/localized_ja.json")) {
        error = "--content " + options.contentDir + " is no content folder (it has no localized_ja.json)";
        return false;
    }
    auto known = [&](const std::vector<std::string>& asked, const std::vector<std::string>& names, const char* what) {
        for (const std::string& name : asked)
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                error = std::string("unknown ") + what + " " + name;
                return false;
            }
        return true;
    };
    std::vector<std::string> shapeNames, languageNames, stateNames;
    for (const Shape& s : shapes()) shapeNames.push_back(s.name);
    for (const auto& l : languages()) languageNames.push_back(l.first);
    for (const State& s : states()) stateNames.push_back(s.name);
    return known(options.shapes, shapeNames, "shape") && known(options.languages, languageNames, "language") &&
           known(options.states, stateNames, "state");
}

std::string helpText() {
    std::string out = "usage: velvetine-gallery OUT_DIR [--shapes LIST] [--languages LIST] [--states LIST] [--check] "
                      "[--no-pictures] [--jobs N] [--allow FILE] [--content DIR]\n"
                      "--content DIR draws that content folder's texts and pictures (default: the build's "
                      "resources); the findings are printed last, the game's log lines are left out\nstates:";
    for (const State& s : states()) out += std::string(" ") + s.name;
    out += "\nshapes:";
    for (const Shape& s : shapes()) out += " " + s.name;
    out += "\nlanguages:";
    for (const auto& l : languages()) out += " " + l.first;
    return out + "\n";
}

std::vector<Allowed> readAllowFile(const std::string& path, std::vector<std::string>& errors) {
    std::vector<Allowed> out;
    std::ifstream in(path);
    if (!in) {
        errors.push_back("allow file " + path + " cannot be read");
        return out;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t dash = line.find(" -- ");
        Allowed entry;
        std::stringstream fields(line.substr(0, dash));
        fields >> entry.state >> entry.shape >> entry.language >> entry.kind >> entry.path;
        if (dash != std::string::npos) entry.reason = line.substr(dash + 4);
        if (entry.path.empty() || entry.reason.find_first_not_of(' ') == std::string::npos) {
            errors.push_back(path + ":" + std::to_string(number) + ": needs STATE SHAPE LANGUAGE KIND PATH -- REASON");
            continue;
        }
        out.push_back(entry);
    }
    return out;
}

// A path ending in `*` stands for every path it begins, such as the numbered items of a list.
bool pathMatches(const std::string& pattern, const std::string& path) {
    if (!pattern.empty() && pattern.back() == '*') return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == path;
}

bool isAllowed(const Located& found, const std::vector<Allowed>& allowed) {
    // What is allowed on a shape is allowed on it at every text size.
    const std::string designedShape = found.shape.substr(0, found.shape.find('@'));
    for (const Allowed& a : allowed)
        if (matches(a.state, found.state) && (matches(a.shape, found.shape) || matches(a.shape, designedShape)) &&
            matches(a.language, found.language) &&
            a.kind == kindName(found.finding.kind) && pathMatches(a.path, found.finding.path))
            return true;
    return false;
}

namespace {

// What one worker found: findings with their report lines, files drawn, errors.
struct Part {
    std::vector<std::pair<Located, std::string>> findings;
    std::vector<std::string> errors;
    int rendered = 0;
};

std::string screenFile(const std::string& state, const Shape& shape, const std::string& language) {
    return state + "_" + shape.name + "_" + language + ".png";
}

void append(Part& into, const Part& part) {
    into.rendered += part.rendered;
    into.errors.insert(into.errors.end(), part.errors.begin(), part.errors.end());
    into.findings.insert(into.findings.end(), part.findings.begin(), part.findings.end());
}

// Draws and checks one state on every wanted shape in one language.
Part renderScreens(const Options& options, const State& state, const std::string& language, int choice) {
    const std::string out = options.outDir + "/";
    Part part;
    for (const Shape& shape : shapes()) {
        if (!wanted(options.shapes, shape.name)) continue;
        support::HeadlessConfig config;
        config.frameSize = stage::Size(static_cast<float>(shape.width), static_cast<float>(shape.height));
        const float height = designHeight(shape);
        if (shape.topBand > 0 || shape.bottomBand > 0)
            config.safeArea = stage::Rect(0, shape.bottomBand, 640, height - shape.topBand - shape.bottomBand);
        config.tablet = shape.tablet;
        std::optional<support::HeadlessApp> app;
        app.emplace(config);
        // Pictures stay cached across screens: their names, not the screen, say what they hold.
        stage::FileLookup::setSearchPaths({});
        const std::string content = options.contentDir.empty() ? VELVETINE_BUILD_RESOURCES_DIR : options.contentDir;
        stage::FileLookup::setResourceRoot(content);
        stage::FileLookup::addSearchPath("artworks");
        BuildSettings::getInstance()->load(content + "/config/settings.json");
        DataManager::getInstance()->setStorageMode(StorageMode::Local);
        DataManager::getInstance()->saveData("mySelectLanguage", choice, true);
        stage::Device::setFontScale(shape.textScale);
        std::shared_ptr<void> keep = state.build(*app, choice);

        if (options.pictures) {
            const std::string file = screenFile(state.name, shape, language);
            stage::OffscreenRenderer renderer(shape.width, shape.height);
            // Black, as the hosts clear the screen: a scene without a backdrop
            // of its own (the consent form's white text) shows as a player sees it.
            if (!renderer.isReady() ||
                (renderer.renderScene(stage::Color(0, 0, 0)), !writeFastPng(out + file, renderer.surface())))
                part.errors.push_back("could not draw " + file);
        }
        ++part.rendered;

        Screen screen{stage::Rect(0, 0, 640, height), stage::View::current()->safeArea()};
        std::vector<Finding> found = checkLayout(app->scene(), screen);
        stage::OffscreenRenderer contrastRenderer(shape.width, shape.height);
        for (const Finding& f : checkContrast(app->scene(), contrastRenderer)) found.push_back(f);
        for (const Finding& f : found) part.findings.push_back({{state.name, shape.name, language, f}, describe(f)});
        keep.reset();
        dropGame();
        BuildSettings::getInstance()->reset();
        app.reset();
    }
    return part;
}

// The contact sheet of one state: a row a language, the shapes side by side.
Part drawStateSheet(const Options& options, const std::string& state) {
    const std::string out = options.outDir + "/";
    std::vector<std::vector<std::string>> rows;
    for (const auto& language : languages()) {
        if (!wanted(options.languages, language.first)) continue;
        rows.emplace_back();
        for (const Shape& shape : shapes())
            if (wanted(options.shapes, shape.name)) rows.back().push_back(out + screenFile(state, shape, language.first));
    }
    Part part;
    support::HeadlessApp sheetApp;
    const std::string sheet = "sheet_" + state + ".png";
    if (!drawSheet(out + sheet, rows, 480)) part.errors.push_back("could not draw " + sheet);
    return part;
}

// A worker's part as lines of tab-separated fields, for the parent to read back.
void writePart(const std::string& path, const Part& part) {
    std::ofstream file(path);
    file << "N\t" << part.rendered << "\n";
    for (const std::string& e : part.errors) file << "E\t" << e << "\n";
    for (const auto& [l, text] : part.findings)
        file << "F\t" << l.state << "\t" << l.shape << "\t" << l.language << "\t" << static_cast<int>(l.finding.kind)
             << "\t" << l.finding.path << "\t" << text << "\n";
}

bool readPart(const std::string& path, Part& into) {
    std::ifstream file(path);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        if (fields.size() == 2 && fields[0] == "N") {
            into.rendered += std::atoi(fields[1].c_str());
        } else if (fields.size() == 2 && fields[0] == "E") {
            into.errors.push_back(fields[1]);
        } else if (fields.size() == 7 && fields[0] == "F") {
            Located l{fields[1], fields[2], fields[3], {}};
            l.finding.kind = static_cast<FindingKind>(std::atoi(fields[4].c_str()));
            l.finding.path = fields[5];
            into.findings.push_back({l, fields[6]});
        } else {
            return false;
        }
    }
    return true;
}

// Runs `count` tasks, at most `jobs` at a time, each in a process of its own:
// the game and the engine are single-threaded singletons, so a process is the
// unit of parallel work, and a small task each keeps every processor busy to
// the end. The parts come back in task order.
Part runTasks(int count, int jobs, const std::string& folder, const std::function<Part(int)>& task) {
    std::vector<Part> parts(static_cast<std::size_t>(count));
    if (jobs <= 1) {
        for (int i = 0; i < count; ++i) parts[i] = task(i);
    } else {
        std::map<pid_t, int> running;
        auto partFile = [&folder](int i) { return folder + "/.part" + std::to_string(i) + ".tsv"; };
        auto reap = [&](Part& errors) {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, 0);
            auto found = running.find(pid);
            if (found == running.end()) return;
            const int i = found->second;
            running.erase(found);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !readPart(partFile(i), parts[i]))
                errors.errors.push_back("worker " + std::to_string(i) + " failed");
            std::remove(partFile(i).c_str());
        };
        Part failures;
        for (int i = 0; i < count; ++i) {
            while (static_cast<int>(running.size()) >= jobs) reap(failures);
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                writePart(partFile(i), task(i));
                std::fflush(nullptr);
                _exit(0);
            }
            if (pid < 0) {
                parts[i] = task(i);  // no process to spare: the work is done here
            } else {
                running[pid] = i;
            }
        }
        while (!running.empty()) reap(failures);
        parts.push_back(failures);
    }
    Part merged;
    for (const Part& part : parts) append(merged, part);
    return merged;
}

}  // namespace

int runGallery(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    // The game logs as it builds each screen; a run's findings are what is printed.
    stage::setLogSink([](const std::string&) {});
    std::error_code ignored;
    std::filesystem::create_directories(options.outDir, ignored);
    const std::string out = options.outDir + "/";
    std::vector<std::string> errors;
    const std::vector<Allowed> allowed = readAllowFile(
        options.allowFile.empty() ? std::string(VELVETINE_SOURCE_DIR) + "/resources/gallery-allow.txt" : options.allowFile,
        errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());

    std::vector<std::string> names;
    for (const State& state : states())
        if (wanted(options.states, state.name)) names.push_back(state.name);
    // Every screen of a state in one language is one task, the state's sheet another.
    std::vector<std::pair<const State*, const std::pair<std::string, int>*>> screens;
    for (const State& state : states()) {
        if (!wanted(options.states, state.name)) continue;
        for (const auto& language : languages())
            if (wanted(options.languages, language.first)) screens.push_back({&state, &language});
    }
    const int jobs = std::max(1, options.jobs);
    Part part = runTasks(static_cast<int>(screens.size()), jobs, options.outDir, [&](int i) {
        return renderScreens(options, *screens[i].first, screens[i].second->first, screens[i].second->second);
    });
    if (options.pictures && !screens.empty())
        append(part, runTasks(static_cast<int>(names.size()), jobs, options.outDir,
                              [&](int i) { return drawStateSheet(options, names[i]); }));
    errors.insert(errors.end(), part.errors.begin(), part.errors.end());

    std::string html = "<!doctype html><meta charset=\"utf-8\"><title>Velvetine layout gallery</title>\n"
                       "<style>body{font-family:sans-serif;background:#222;color:#eee}img{max-width:100%}</style>\n";
    for (const std::string& state : options.pictures ? names : std::vector<std::string>()) {
        const std::string sheet = "sheet_" + state + ".png";
        html += "<h2>" + state + "</h2>\n<a href=\"" + sheet + "\"><img src=\"" + sheet + "\"></a>\n<p>";
        for (const auto& language : languages()) {
            if (!wanted(options.languages, language.first)) continue;
            for (const Shape& shape : shapes()) {
                if (!wanted(options.shapes, shape.name)) continue;
                const std::string name = screenFile(state, shape, language.first);
                html += "<a href=\"" + name + "\">" + name + "</a> ";
            }
        }
        html += "</p>\n";
    }

    int open = 0;
    std::string report;
    for (const auto& [l, text] : part.findings) {
        const bool ok = isAllowed(l, allowed);
        open += ok ? 0 : 1;
        report += (ok ? "allowed " : "") + l.state + " " + l.shape + " " + l.language + " " + text + "\n";
    }
    std::ofstream(out + "findings.txt") << report;
    html += "<h2>Layout check</h2><pre>" + (report.empty() ? std::string("no findings") : report) + "</pre>\n";
    std::ofstream(out + "index.html") << html;

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stdout, "%s%d screens %s in %.1f s by %d process%s; %zu findings, %d not allowed; %s\n",
                 report.c_str(), part.rendered, options.pictures ? "drawn and checked" : "checked", seconds, jobs, jobs == 1 ? "" : "es", part.findings.size(), open,
                 (out + "index.html").c_str());
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) return 1;
    return options.check && open > 0 ? 1 : 0;
}

}  // namespace gallery
