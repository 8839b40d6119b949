/*
 * Plays one battle scene many times in child processes of this same executable and condenses the
 * results into a JSON report and a printed summary. Simulate gives a child its own seed, data
 * folder, log and report path, polls until it exits or overruns, then lets collect turn exit
 * status and report file into an Outcome. Outcomes are stored by run index, so summarise works in
 * seed order whatever order the children finish in, and printSummary takes its figures from that
 * JSON. BattleWatch is the in-battle half: it feeds trace events and frames to the statistics and
 * asks the engine to quit once they are decided.
 */
#include "app/simulate.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "kit/battle/Battle_Statistics.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

// POSIX leaves this declaration to the program; spawn passes it on so that children inherit this
// process's environment.
extern char** environ;

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- one battle, inside the run ----

BattleWatch::BattleWatch() : stats_(std::make_unique<Varnak::Ostrak::Battle_Statistics>()) {
    platform::Trace::setEnabled(true);
    // The listener captures a raw this, so it must not outlive the object; the destructor
    // unregisters it.
    platform::Trace::SetListener([this](const json& e) { stats_->Event(e); });
}

// The body runs before the members are destroyed, so the listener is gone by the time stats_ is
// freed.
BattleWatch::~BattleWatch() { platform::Trace::SetListener({}); }

// The frame is recorded before decided() is asked, so a battle settled in this frame stops now and
// not one frame later. Dropping the pending events takes nothing from the statistics, which
// received theirs through the listener.
void BattleWatch::FrameEnded(platform::Engine& engine) {
    stats_->Frame(engine.scene(), platform::Time::time(), platform::Time::deltaTime());
    if (dropEvents_) platform::Trace::DiscardEvents();
    if (stats_->decided()) engine.Quit();
}

// Adds the seed and scene to the statistics, so that the file itself tells which battle it came
// from. The file is replaced, not appended to.
bool BattleWatch::Write(const std::string& file, uint64_t seed, const std::string& scene) const {
    json report = stats_->Report(platform::Time::time());
    report["seed"] = seed;
    report["scene"] = scene;
    std::ofstream out(file, std::ios::trunc);
    out << report.dump(1) << '\n';
    return static_cast<bool>(out);
}

// ---- the simulator ----

namespace {

// Rounds to the nearest multiple of unit, to keep the report short: 2.3456 with the default unit
// is 2345.6 units, rounds to 2346 and gives 2.346.
double rounded(double v, double unit = 1e-3) { return std::round(v / unit) * unit; }

// A process that was started and not yet reaped. The index is its slot in the outcomes, which
// stays right while entries of the running list are erased around it.
struct Child {
    int index = 0;
    uint64_t seed = 0;
    pid_t pid = -1;
    std::chrono::steady_clock::time_point started;
    fs::path report, log;
};

// Starts out as a failure, so a run that could not be started needs no more than its reason filled
// in.
struct Outcome {
    bool ok = false;
    std::string reason;  // why it failed
    json report;
};

// Joins the last count non-blank lines with bars, cutting a line at 300 bytes so that one huge
// line cannot flood the failure reason. A log that cannot be opened gives an empty string.
std::string lastLines(const fs::path& log, int count) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line.substr(0, 300));
    std::string out;
    // With 5 lines and a count of 3 this starts at index 2. The size is compared first because the
    // unsigned subtraction would wrap around for a shorter log.
    for (size_t i = lines.size() > static_cast<size_t>(count) ? lines.size() - count : 0; i < lines.size(); ++i)
        out += (out.empty() ? "" : " | ") + lines[i];
    return out;
}

// A progress bar that redraws itself on one terminal line. When standard output is a file or pipe,
// both methods do nothing, so no carriage returns end up there.
class Progress {
public:
    explicit Progress(int total) : total_(total), tty_(isatty(STDOUT_FILENO) == 1) {}
    void Show(int done, int failed, double wall) {
        // The polling loop calls this far more often than is worth drawing: a changed count is
        // drawn at once, an unchanged one after a quarter of a second, to keep the clock moving.
        if (!tty_ || (done == shown_ && wall - drawnAt_ < 0.25)) return;
        shown_ = done;
        drawnAt_ = wall;
        constexpr int width = 30;
        // Integer arithmetic rounds down, so the bar is full only when the last run is done: 3 of
        // 8 runs fill 90 / 8 = 11 of the 30 places.
        const int filled = total_ > 0 ? done * width / total_ : width;
        std::string bar(filled, '#');
        bar.append(width - filled, '.');
        std::printf("\r  [%s] %d/%d runs%s  %.0f s ", bar.c_str(), done, total_,
                    failed ? (" (" + std::to_string(failed) + " failed)").c_str() : "", wall);
        std::fflush(stdout);
    }
    void Clear() {
        if (!tty_) return;
        // Blanks the line and returns to its start, so the summary does not begin behind leftovers
        // of the bar.
        std::printf("\r%*s\r", 72, "");
        std::fflush(stdout);
    }

private:
    int total_;
    bool tty_;
    // No real count is -1, so the first call draws even with nothing done.
    int shown_ = -1;
    double drawnAt_ = 0;
};

// Starts exe with its output going to log and returns the pid without waiting; the caller must
// reap it with waitpid. On failure returns -1 and describes the cause in error.
pid_t spawn(const fs::path& exe, const std::vector<std::string>& args, const fs::path& log, std::string& error) {
    // These pointers borrow the text of exe and args, which both outlive the call. The list must
    // end in a null pointer, as for execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added, so standard output already is the log here. Sharing one
    // open file, the two streams also share its write position and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        error = std::string("cannot start '") + exe.string() + "': " + std::strerror(rc);
        return -1;
    }
    return pid;
}

// Judges a child that has ended. Causes are tried from the most specific down, and a report is
// read only after a normal exit with code 0.
Outcome collect(const Child& c, int status, bool timedOut, double limit) {
    Outcome o;
    // Must come first: an overdue child was killed by Simulate, and its status would otherwise be
    // told as an ordinary death by signal.
    if (timedOut) {
        o.reason = "no result after " + std::to_string(static_cast<int>(limit)) + " s of wall time; stopped";
    } else if (WIFSIGNALED(status)) {
        o.reason = std::string("ended by signal ") + strsignal(WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        o.reason = "exit code " + std::to_string(WEXITSTATUS(status));
    } else {
        std::ifstream in(c.report);
        // With exceptions turned off, a missing, empty or broken file gives a discarded value,
        // which is not an object and so fails the next check.
        o.report = json::parse(in, nullptr, false);
        if (!o.report.is_object() || !o.report.contains("winner")) o.reason = "wrote no report";
        else o.ok = true;
    }
    if (!o.ok) {
        const std::string tail = lastLines(c.log, 3);
        if (!tail.empty()) o.reason += ": " + tail;
    }
    return o;
}

// Sums over the runs for one tank name; summarise divides them by runs at the end.
struct TankMeans {
    std::string side;
    int runs = 0, survived = 0;
    double shots = 0, hits = 0, dealt = 0, taken = 0, kills = 0, distance = 0, stuck = 0;
};

// Builds the whole report from the outcomes. Failed runs are listed with their seed and reason and
// are left out of the rates and means.
json summarise(const SimulateOptions& o, const std::vector<Outcome>& outcomes) {
    int completed = 0, undecided = 0;
    // Both sides are entered beforehand, so a side without a win still appears with 0. Winners
    // other than these two count as undecided.
    std::map<std::string, int> wins{{"friendly", 0}, {"hostile", 0}};
    json decidedBy = {{"mission", 0}, {"side wipe", 0}, {"time limit", 0}};
    json levels = json::array();
    double durationSum = 0;
    std::vector<std::string> order;
    std::map<std::string, TankMeans> tanks;
    json perRun = json::array(), failures = json::array();
    for (size_t i = 0; i < outcomes.size(); ++i) {
        // Must match the seed Simulate gave the run with this index, or a listed run could not be
        // replayed from its seed.
        const uint64_t seed = o.seed + i;
        const Outcome& out = outcomes[i];
        if (!out.ok) {
            failures.push_back({{"seed", seed}, {"reason", out.reason}});
            continue;
        }
        ++completed;
        const std::string winner = out.report.value("winner", "none");
        if (wins.count(winner)) ++wins[winner];
        else ++undecided;
        const double duration = out.report.value("duration", 0.0);
        durationSum += duration;
        const std::string by = out.report.value("decided_by", "time limit");
        if (decidedBy.contains(by)) decidedBy[by] = decidedBy[by].get<int>() + 1;
        json run = {{"seed", seed}, {"winner", winner}, {"decided_by", by}, {"duration", duration},
                    {"tanks", out.report.value("tanks", json::array())}};
        if (auto level = out.report.find("level"); level != out.report.end() && level->is_number_integer()) {
            run["level"] = *level;
            // Keeps distinct level numbers in the order first met; normally there is one, since
            // the runs share a scene.
            if (std::find(levels.begin(), levels.end(), *level) == levels.end()) levels.push_back(*level);
        }
        for (const json& t : run["tanks"]) {
            if (!t.is_object()) continue;
            const std::string name = t.value("name", "");
            // The map sorts by name, so the order of first appearance is kept separately for the
            // output.
            if (!tanks.count(name)) order.push_back(name);
            TankMeans& m = tanks[name];
            m.side = t.value("side", "none");
            // Counts entries under this name, so the means are per run in which the tank was
            // listed, not per completed run.
            ++m.runs;
            m.survived += t.value("survived", false) ? 1 : 0;
            m.shots += t.value("shots", 0.0);
            m.hits += t.value("hits", 0.0);
            m.dealt += t.value("damage_dealt", 0.0);
            m.taken += t.value("damage_taken", 0.0);
            m.kills += t.value("kills", 0.0);
            m.distance += t.value("distance", 0.0);
            m.stuck += t.value("stuck_seconds", 0.0);
        }
        perRun.push_back(std::move(run));
    }
    json sides = json::object();
    for (const auto& [side, n] : wins) {
        // The base is the completed runs, undecided ones included, so the two rates need not add
        // up to 1: with 5 friendly wins, 2 hostile and 1 undecided they are 0.625 and 0.25.
        const auto w = Varnak::Ostrak::Battle_Statistics::Wilson_Interval(n, completed);
        sides[side] = {{"wins", n}, {"rate", rounded(w.rate, 1e-4)}, {"low", rounded(w.low, 1e-4)},
                       {"high", rounded(w.high, 1e-4)}};
    }
    json means = json::array();
    for (const std::string& name : order) {
        const TankMeans& m = tanks[name];
        // Being a double, it keeps the division of the integer survived from truncating: 3 of 8
        // gives 0.375, not 0.
        const double n = std::max(1, m.runs);
        means.push_back({{"name", name}, {"side", m.side}, {"runs", m.runs},
                         {"survival_rate", rounded(m.survived / n, 1e-4)}, {"shots", rounded(m.shots / n)},
                         {"hits", rounded(m.hits / n)}, {"damage_dealt", rounded(m.dealt / n)},
                         {"damage_taken", rounded(m.taken / n)}, {"kills", rounded(m.kills / n)},
                         {"distance", rounded(m.distance / n)}, {"stuck_seconds", rounded(m.stuck / n)}});
    }
    return {{"scene", o.scene},
            {"runs", o.runs},
            {"completed", completed},
            {"failed", o.runs - completed},
            {"first_seed", o.seed},
            {"seconds", o.seconds},
            {"frame_dt", o.frameDt},
            {"interval", "Wilson score interval, 95%"},
            {"win_rate", sides},
            {"undecided", undecided},
            {"decided_by", decidedBy},
            {"levels", levels},
            {"mean_duration", rounded(completed ? durationSum / completed : 0)},
            {"tanks", means},
            {"per_run", perRun},
            {"failures", failures}};
}

// Prints from the finished report, so the text and the JSON show the same rounded figures. The
// keys read here must be ones summarise writes, because reading an absent key of a const json
// object is undefined.
void printSummary(const json& r, int jobs, double wall, const std::string& reportFile) {
    const int completed = r["completed"];
    std::printf("%s: %d runs of up to %g s, seeds %llu..%llu, %d at a time, %.1f s wall\n",
                r["scene"].get<std::string>().c_str(), r["runs"].get<int>(), r["seconds"].get<double>(),
                static_cast<unsigned long long>(r["first_seed"].get<uint64_t>()),
                static_cast<unsigned long long>(r["first_seed"].get<uint64_t>() + r["runs"].get<int>() - 1), jobs, wall);
    for (const char* side : {"friendly", "hostile"}) {
        const json& s = r["win_rate"][side];
        std::printf("  %-9s %3d wins  %5.1f%%  (95%% Wilson interval %.1f%%-%.1f%%)\n", side, s["wins"].get<int>(),
                    100 * s["rate"].get<double>(), 100 * s["low"].get<double>(), 100 * s["high"].get<double>());
    }
    std::printf("  undecided %3d         mean duration %.1f s\n", r["undecided"].get<int>(), r["mean_duration"].get<double>());
    const json& by = r["decided_by"];
    std::string levels;
    for (const json& n : r["levels"]) levels += (levels.empty() ? "" : ", ") + std::to_string(n.get<int>());
    if (!levels.empty())
        std::printf("  mission level %s: decided by its outcome in %d runs, out of time in %d\n", levels.c_str(),
                    by["mission"].get<int>(), by["time limit"].get<int>());
    else
        std::printf("  no mission level: decided by a side wiped out in %d runs, out of time in %d\n",
                    by["side wipe"].get<int>(), by["time limit"].get<int>());
    if (!r["tanks"].empty()) {
        std::printf("  %-16s %-8s %6s %6s %6s %8s %8s %6s %8s %6s\n", "tank (mean)", "side", "alive", "shots", "hits",
                    "dealt", "taken", "kills", "driven", "stuck");
        int shown = 0;
        for (const json& t : r["tanks"]) {
            // Long tables stop after 12 rows: with 15 tanks, the 13th pass prints "3 more" and
            // leaves the loop.
            if (++shown > 12) {
                std::printf("  ... %zu more in the report\n", r["tanks"].size() - 12);
                break;
            }
            std::printf("  %-16.16s %-8s %5.0f%% %6.1f %6.1f %8.0f %8.0f %6.2f %7.0fm %5.0fs\n",
                        t["name"].get<std::string>().c_str(), t["side"].get<std::string>().c_str(),
                        100 * t["survival_rate"].get<double>(), t["shots"].get<double>(), t["hits"].get<double>(),
                        t["damage_dealt"].get<double>(), t["damage_taken"].get<double>(), t["kills"].get<double>(),
                        t["distance"].get<double>(), t["stuck_seconds"].get<double>());
        }
    }
    for (const json& f : r["failures"])
        std::printf("  run with seed %llu failed: %s\n", static_cast<unsigned long long>(f["seed"].get<uint64_t>()),
                    f["reason"].get<std::string>().c_str());
    if (completed == 0) std::printf("  no run finished\n");
    if (!reportFile.empty()) std::printf("  report: %s\n", reportFile.c_str());
}

// Writes beside the target and then renames over it. Within one folder a POSIX rename replaces the
// old file in one step, so a reader does not meet a half-written report.
bool writeAtomically(const std::string& file, const std::string& text) {
    const std::string temp = file + ".part";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

}  // namespace

// Checks what can be checked up front, keeps up to jobs children running until the last run is
// accounted for, then reports.
int Simulate(const SimulateOptions& o) {
    if (!o.reportFile.empty()) {
        // Found out now, not after an hour of battles.
        std::ofstream probe(o.reportFile + ".part", std::ios::trunc);
        if (!probe) {
            std::fprintf(stderr, "ostrak simulate: cannot write the report '%s'\n", o.reportFile.c_str());
            return 2;
        }
        probe.close();
        std::error_code ec;
        fs::remove(o.reportFile + ".part", ec);
    }
    std::error_code ec;
    // The link names the running executable itself, whatever the working directory or the name it
    // was started by.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "ostrak simulate: cannot find this program to run it again (%s)\n", ec.message().c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "ostrak-simulate-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder, so simulators running side by side
    // get separate ones.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "ostrak simulate: cannot make a working folder in %s\n", fs::temp_directory_path(ec).c_str());
        return 2;
    }
    const fs::path work = pattern;

    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With jobs 0, 8 cores and 3 runs this gives 3. The inner max keeps the upper bound from
    // falling below the lower one, which clamp does not allow.
    const int jobs = std::clamp(o.jobs > 0 ? o.jobs : static_cast<int>(cores), 1, std::max(1, o.runs));
    // Generous: a loaded two-core machine runs a battle at a few times real time at worst.
    const double limit = 120 + 4 * o.seconds;

    std::vector<Outcome> outcomes(o.runs);
    std::vector<Child> running;
    int next = 0, done = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    Progress progress(o.runs);
    char number[64];
    // Each pass fills the free slots, then reaps what has ended; it is over when nothing is left
    // to start and nothing still runs.
    while (next < o.runs || !running.empty()) {
        while (next < o.runs && static_cast<int>(running.size()) < jobs) {
            Child c;
            c.index = next;
            c.seed = o.seed + next;
            c.report = work / ("run-" + std::to_string(next) + ".json");
            c.log = work / ("run-" + std::to_string(next) + ".log");
            // A folder per run keeps parallel battles from writing into each other's progress or
            // into the caller's dataDir.
            const fs::path data = work / ("data-" + std::to_string(next));
            fs::create_directories(data, ec);
            if (!o.dataDir.empty()) fs::copy(o.dataDir, data, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
            // 17 significant digits carry a double over unchanged. std::to_string would turn 1/60
            // into 0.016667, and the battles would run with a slightly different step.
            std::snprintf(number, sizeof number, "%.17g", o.frameDt);
            std::vector<std::string> args = {"--headless", "--autopilot", "--scene", o.scene, "--seconds",
                                             std::to_string(o.seconds), "--seed", std::to_string(c.seed), "--frame-dt",
                                             number, "--data-dir", data.string(), "--battle-report", c.report.string()};
            std::string error;
            c.pid = spawn(exe, args, c.log, error);
            c.started = std::chrono::steady_clock::now();
            ++next;
            // A run that did not start takes no slot but counts as done and failed, or the
            // progress would stop short of the total.
            if (c.pid < 0) {
                outcomes[c.index].reason = error;
                ++done;
                ++failed;
                continue;
            }
            running.push_back(c);
        }
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // WNOHANG returns 0 while the child is still running, so one slow battle does not hold
            // up the reaping of others.
            const pid_t r = waitpid(it->pid, &status, WNOHANG);
            const bool late = std::chrono::duration<double>(std::chrono::steady_clock::now() - it->started).count() > limit;
            if (r == 0 && !late) {
                ++it;
                continue;
            }
            if (r == 0) {
                kill(it->pid, SIGKILL);
                // SIGKILL cannot be caught, so this blocking wait is short; it also keeps the
                // child from staying behind as a zombie.
                waitpid(it->pid, &status, 0);
            }
            // Timed out means killed above, not merely late: a child that had ended by itself when
            // polled is judged by its result.
            outcomes[it->index] = collect(*it, status, r == 0, limit);
            ++done;
            failed += outcomes[it->index].ok ? 0 : 1;
            it = running.erase(it);
            reaped = true;
        }
        progress.Show(done, failed, wall());
        // Waits only if nothing ended, so that a freed slot is filled again without delay.
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    progress.Clear();

    const json report = summarise(o, outcomes);
    // The reports and log tails were already copied into the outcomes by collect, so the folder
    // can go.
    fs::remove_all(work, ec);
    int code = failed > 0 ? 1 : 0;
    if (!o.reportFile.empty() && !writeAtomically(o.reportFile, report.dump(1) + "\n")) {
        std::fprintf(stderr, "ostrak simulate: cannot write the report '%s'\n", o.reportFile.c_str());
        // Takes precedence over the 1 for failed runs.
        code = 2;
    }
    printSummary(report, jobs, wall(), o.reportFile);
    return code;
}

}  // namespace app
