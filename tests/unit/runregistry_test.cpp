// The run registry between processes: what `velmorin2 --stop` reaches, what it leaves and what it
// says, against listeners of our own making (raw sockets that answer, keep silent or refuse),
// against the program's own listener on this thread's event loop, and through the programs' run
// requests to their run control.

#include "platform/linux/runregistry.h"
#include "app/runrequests.h"
#include "engine/runcontrol.h"
#include "platform/linux/runlistener.h"
#include "platform/log/logdesktop.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace velmorin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runregistry::Delivery;

std::string inFolder(const std::string& name) {
    return runregistry::folder() + '/' + name;
}

std::vector<std::string> namesInFolder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(runregistry::folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A registry folder of the test's own, as $XDG_RUNTIME_DIR/velmorin2.
class RunRegistry : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmorin-registry-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_runtime = name;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_RUNTIME_DIR", name, 1);
        std::string error;
        ASSERT_TRUE(runregistry::makeFolder(error)) << error;
    }
    void TearDown() override {
        if (m_oldRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_runtime);
    }

private:
    std::string m_runtime;
    std::optional<std::string> m_oldRuntime;
};

// A socket bound at PATH; listening with this backlog, or only bound (backlog < 0), as a process
// that is gone leaves it.
int boundSocket(const std::string& path, int backlog) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = runregistry::socketAddress(path);
    EXPECT_TRUE(address.has_value());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0) << path;
    if (backlog >= 0) {
        EXPECT_EQ(listen(fd, backlog), 0);
    }
    return fd;
}

// A listener in another thread, as another process is: it answers every request with ANSWER
// until it is destroyed.
class AnsweringPeer {
public:
    AnsweringPeer(const std::string& path, std::string_view answer, int backlog = 16,
                  std::chrono::milliseconds firstAcceptAfter = 0ms)
        : m_fd(boundSocket(path, backlog)), m_answer(answer) {
        pipe2(m_quit, O_CLOEXEC);
        m_thread = std::thread([this, firstAcceptAfter] {
            std::this_thread::sleep_for(firstAcceptAfter);
            serve();
        });
    }
    ~AnsweringPeer() {
        [[maybe_unused]] const ssize_t wrote = write(m_quit[1], "q", 1);
        m_thread.join();
        close(m_fd);
        close(m_quit[0]);
        close(m_quit[1]);
    }

private:
    void serve() {
        for (;;) {
            pollfd ready[] = {{.fd = m_fd, .events = POLLIN, .revents = 0},
                              {.fd = m_quit[0], .events = POLLIN, .revents = 0}};
            poll(ready, 2, -1);
            if (ready[1].revents != 0)
                return;
            const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            char line[runregistry::kMaxLine];
            // A connection with nothing to say (the queue's fillers) is let go at once.
            pollfd said{.fd = client, .events = POLLIN, .revents = 0};
            if (poll(&said, 1, 100) == 1 && recv(client, line, sizeof line, 0) > 0)
                send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    int m_fd;
    std::string_view m_answer;
    int m_quit[2] = {-1, -1};
    std::thread m_thread;
};

// Runs this thread's event loop, idle between events, for this long.
void runEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Calls ASK from another thread while this one runs the event loop, as `velmorin2 --stop` does
// from another process.
template <typename Ask>
auto whileListening(Ask ask) {
    auto answer = std::async(std::launch::async, ask);
    while (answer.wait_for(0ms) != std::future_status::ready)
        runEventsFor(5ms);
    return answer.get();
}

Delivery deliverWhileListening(ControlRequest request, int timeoutMs = 1000) {
    return whileListening([=] { return runregistry::deliver(request, timeoutMs); });
}

// A client that connected and said nothing: whether the listener has closed its end.
bool closedByListener(int fd) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    char byte;
    return poll(&ready, 1, 0) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

int connectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = runregistry::socketAddress(path);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    return fd;
}

std::string onlySocketIn(const std::vector<std::string>& names) {
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? std::string() : inFolder(names.front());
}

TEST_F(RunRegistry, ListenersOfOneProcessIdHaveSocketsOfTheirOwnAndAllAreReached) {
    // Two runs sandboxed in PID namespaces of their own are each process 1: the name must not
    // rest on the process id alone. Two listeners of this process stand for them.
    int took = 0;
    const auto take = [&took](ControlRequest) {
        ++took;
        return true;
    };
    RunListener first(take);
    RunListener second(take);
    QString error;
    ASSERT_TRUE(first.listen(error)) << error.toStdString();
    ASSERT_TRUE(second.listen(error)) << error.toStdString();
    const std::vector<std::string> names = namesInFolder();
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.starts_with(std::to_string(getpid()) + '-'));
        EXPECT_TRUE(name.ends_with(".sock"));
        EXPECT_TRUE(runregistry::socketAddress(inFolder(name)).has_value());
    }
    const Delivery delivery = deliverWhileListening(ControlRequest::Stop);
    EXPECT_EQ(delivery.took, 2);
    EXPECT_EQ(took, 2);
    EXPECT_TRUE(delivery.problems.empty());
}

// As both programs listen: a request from another process reaches the run through the run
// control, which answers whether a run took it; what the run holds is let go of at its end.
TEST_F(RunRegistry, ARequestReachesTheRunOfAProcessThroughItsRunRequests) {
    EventList events;
    LogDesktop desktop(events);
    RunControl control;
    RunRequests requests(control, {.program = "velmorin2-test"});
    requests.listen(Capabilities{});
    const Delivery none = deliverWhileListening(ControlRequest::Stop);
    EXPECT_EQ(none.took, 0);
    EXPECT_EQ(none.idle, 1);
    EXPECT_FALSE(control.stopRequested());

    control.beginRun(desktop);
    desktop.keyEvent(65, KeyAction::Press);
    EXPECT_EQ(deliverWhileListening(ControlRequest::Pause).took, 1);
    EXPECT_EQ(control.mode(), RunControl::Mode::Paused);
    EXPECT_EQ(deliverWhileListening(ControlRequest::Stop).took, 1);
    EXPECT_TRUE(control.stopRequested());
    EXPECT_EQ(events.events(), QStringList{"key-down 65"});
    control.endRun();
    EXPECT_EQ(events.events(), (QStringList{"key-down 65", "key-up 65"}));
}

TEST_F(RunRegistry, ASocketIsStaleWhenRefusedWhateverItsProcessIdSays) {
    // Bound and never listening: what a process that is gone leaves behind.
    const std::vector<std::string> refused = {"2147483.sock", "1-0123456789abcdef.sock",
                                              std::to_string(getpid()) + "-feedface.sock"};
    std::vector<int> fds;
    for (const std::string& name : refused)
        fds.push_back(boundSocket(inFolder(name), -1));
    // Live listeners, under names whose process id means nothing here (another PID namespace,
    // an older version's plain "<pid>.sock"), and a file that is none of ours.
    const AnsweringPeer oldName(inFolder("2147480.sock"), runregistry::kTook);
    const AnsweringPeer sandboxed(inFolder("1-00ff00ff00ff00ff.sock"), runregistry::kIdle);
    std::fclose(std::fopen(inFolder("notes.txt").c_str(), "w"));

    // A new listener clears what is stale and nothing else.
    RunListener listener([](ControlRequest) { return false; });
    QString error;
    ASSERT_TRUE(listener.listen(error)) << error.toStdString();
    for (const std::string& name : refused)
        EXPECT_FALSE(fs::exists(inFolder(name))) << name;
    for (const char* name : {"2147480.sock", "1-00ff00ff00ff00ff.sock", "notes.txt"})
        EXPECT_TRUE(fs::exists(inFolder(name))) << name;

    // And a request reaches every live one, and clears what became stale since.
    const int late = boundSocket(inFolder("7-abc.sock"), -1);
    const Delivery delivery = deliverWhileListening(ControlRequest::Stop);
    EXPECT_EQ(delivery.took, 1);
    EXPECT_EQ(delivery.idle, 2);
    EXPECT_TRUE(delivery.silent.empty());
    EXPECT_TRUE(delivery.problems.empty()) << delivery.problems.front();
    EXPECT_FALSE(fs::exists(inFolder("7-abc.sock")));
    for (const int fd : fds)
        close(fd);
    close(late);
}

// Connects to the listener at PATH, saying nothing, until its queue is full; the connections go
// to `fds`.
void fillQueue(const std::string& path, std::vector<int>& fds) {
    const auto address = runregistry::socketAddress(path);
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
            EXPECT_EQ(errno, EAGAIN) << std::strerror(errno);
            close(fd);
            return;
        }
        fds.push_back(fd);
    }
}

TEST_F(RunRegistry, AListenerWhoseQueueIsFullIsReachedOnceItTakesConnectionsAgain) {
    // A listener busy for a moment with a queue full of connections that say nothing: the
    // request waits its turn instead of failing with "Resource temporarily unavailable".
    const std::string path = inFolder("4242-0a0b.sock");
    const AnsweringPeer busy(path, runregistry::kTook, 0, 300ms);
    std::vector<int> fillers;
    fillQueue(path, fillers);
    const Delivery delivery = runregistry::deliver(ControlRequest::Stop, 2000);
    EXPECT_EQ(delivery.took, 1);
    EXPECT_TRUE(delivery.problems.empty()) << delivery.problems.front();
    for (const int fd : fillers)
        close(fd);
}

TEST_F(RunRegistry, ASilentProcessHoldsUpNoAnswerOnceARunTookTheRequest) {
    // A process stopped with SIGSTOP beside a run that takes the request: the outcome is known at
    // once, and the silent one is still named. A listener busy with a full queue is still handed
    // the request, since its run is to stop too.
    const int stopped = boundSocket(inFolder("100-a1.sock"), 16);
    const AnsweringPeer running(inFolder("101-a1.sock"), runregistry::kTook);
    const std::string busyPath = inFolder("102-a1.sock");
    const AnsweringPeer busy(busyPath, runregistry::kTook, 0, 300ms);
    std::vector<int> fillers;
    fillQueue(busyPath, fillers);
    const auto start = std::chrono::steady_clock::now();
    const Delivery delivery = runregistry::deliver(ControlRequest::Stop, 20000);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(delivery.took, 1);
    EXPECT_NE(std::find(delivery.silent.begin(), delivery.silent.end(), inFolder("100-a1.sock")),
              delivery.silent.end());
    // Handed the request, though it may answer after the command has ended.
    EXPECT_TRUE(delivery.unreached.empty());
    // Far below the 20 s a silent process could otherwise hold the command for.
    EXPECT_LT(spent, 10s);
    for (const int fd : fillers)
        close(fd);
    close(stopped);
}

// What `velmorin2 --stop` says and the status it ends with, for the listeners it finds.
constexpr std::string_view kFull = "full";

struct ReportCase {
    const char* behaviour;
    // One listener each: its answer; "" keeps silent, kFull takes no connection at all.
    std::vector<std::string_view> answers;
    int status;
    std::vector<const char*> said;  // what standard error holds
    std::vector<const char*> unsaid;
};

class RunRegistryReport : public RunRegistry, public testing::WithParamInterface<ReportCase> {};

TEST_P(RunRegistryReport, TellsWhetherARunTookTheRequestOrDidNotAnswer) {
    const ReportCase& c = GetParam();
    std::vector<std::unique_ptr<AnsweringPeer>> peers;
    std::vector<int> silent;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        const std::string path = inFolder(std::to_string(100 + i) + "-a1.sock");
        // Listening but never accepting: a process stopped with SIGSTOP, and one whose queue is
        // full besides.
        if (c.answers[i].empty()) {
            silent.push_back(boundSocket(path, 16));
        } else if (c.answers[i] == kFull) {
            silent.push_back(boundSocket(path, 0));
            fillQueue(path, silent);
        } else {
            peers.push_back(std::make_unique<AnsweringPeer>(path, c.answers[i]));
        }
    }
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&text, &size);
    const int status = runregistry::deliverAndReport(ControlRequest::Stop, "velmorin2", err, 300);
    std::fclose(err);
    const std::string said(text, size);
    std::free(text);
    EXPECT_EQ(status, c.status) << said;
    for (const char* part : c.said)
        EXPECT_NE(said.find(part), std::string::npos) << "missing: " << part << "\n" << said;
    for (const char* part : c.unsaid)
        EXPECT_EQ(said.find(part), std::string::npos) << "unexpected: " << part << "\n" << said;
    for (const int fd : silent)
        close(fd);
}

constexpr const char* kNoRun = "実行中のタスクはありません";
constexpr const char* kNoAnswer = "応答しません";

INSTANTIATE_TEST_SUITE_P(
    Answers, RunRegistryReport,
    testing::Values(ReportCase{"nothing listens", {}, 1, {kNoRun}, {kNoAnswer}},
                    ReportCase{"a run took it", {runregistry::kTook}, 0, {}, {kNoRun, kNoAnswer}},
                    ReportCase{
                        "only idle programs", {runregistry::kIdle}, 1, {kNoRun}, {kNoAnswer}},
                    ReportCase{"a stopped process", {""}, 3, {"100-a1.sock", kNoAnswer}, {kNoRun}},
                    ReportCase{"a stopped process beside an idle one",
                               {runregistry::kIdle, ""},
                               3,
                               {"101-a1.sock", kNoAnswer},
                               {kNoRun, "100-a1.sock"}},
                    ReportCase{"a stopped process beside a run that took it",
                               {"", runregistry::kTook},
                               0,
                               {"100-a1.sock", kNoAnswer},
                               {kNoRun, "101-a1.sock"}},
                    ReportCase{"a stopped process whose queue is full",
                               {kFull},
                               3,
                               {"100-a1.sock", "依頼は渡せませんでした"},
                               {kNoRun, "再開したとき"}}),
    [](const auto& info) {
        std::string name = info.param.behaviour;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(RunRegistry, TheListenerLetsGoOfConnectionsThatSayNothingAndKeepsFewOfThem) {
    RunListener listener([](ControlRequest) { return true; });
    QString error;
    ASSERT_TRUE(listener.listen(error)) << error.toStdString();
    const std::string path = onlySocketIn(namesInFolder());
    const int many = static_cast<int>(runregistry::kMaxConnections) + 8;
    std::vector<int> idle;
    for (int i = 0; i < many; ++i) {
        idle.push_back(connectTo(path));
        // Accepted one by one, so the oldest are known.
        runEventsFor(5ms);
    }
    runEventsFor(50ms);
    // The oldest go first, so that a request always finds room.
    for (int i = 0; i < many; ++i)
        EXPECT_EQ(closedByListener(idle[i]), i < 8) << "connection " << i;
    // A request still gets through, and the rest go once they have been quiet long enough.
    EXPECT_EQ(deliverWhileListening(ControlRequest::Stop).took, 1);
    runEventsFor(std::chrono::milliseconds(runregistry::kQuietMs) + 600ms);
    for (int i = 0; i < many; ++i)
        EXPECT_TRUE(closedByListener(idle[i])) << "connection " << i;
    for (const int fd : idle)
        close(fd);
}

// The processor time this thread has used.
std::chrono::microseconds threadTime() {
    rusage used{};
    getrusage(RUSAGE_THREAD, &used);
    return std::chrono::seconds(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           std::chrono::microseconds(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
}

TEST_F(RunRegistry, TheListenerOutOfDescriptorsWaitsInsteadOfSpinningAndAnswersLater) {
    RunListener listener([](ControlRequest) { return true; });
    QString error;
    ASSERT_TRUE(listener.listen(error)) << error.toStdString();
    const int client = connectTo(onlySocketIn(namesInFolder()));
    ASSERT_EQ(send(client, "stop\n", 5, 0), 5);

    // Every descriptor this process may have is taken, so the listener cannot accept.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit lowered{.rlim_cur = 256, .rlim_max = limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    for (int fd; (fd = dup(client)) >= 0;)
        taken.push_back(fd);
    const auto before = threadTime();
    runEventsFor(500ms);
    const auto spent = threadTime() - before;
    for (const int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_LT(spent, 100ms) << "the listener spun while it could not accept";

    // With descriptors free again, the request waiting in the queue is answered.
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (answer.empty() && std::chrono::steady_clock::now() < end) {
        runEventsFor(10ms);
        char bytes[runregistry::kMaxLine];
        if (const ssize_t got = recv(client, bytes, sizeof bytes, MSG_DONTWAIT); got > 0)
            answer.assign(bytes, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(answer, runregistry::kTook);
    close(client);
}

// --- Starts and quits: what `velmorin2 --start FILE` and `velmorin2 --quit` hand over.

// A program's listener: records the starts handed to it and answers them with `answer`.
struct Program {
    explicit Program(StartAnswer answer = StartAnswer::Started) : answer(answer) {
        listener.setOnStart([this](const QString& path, double speed) {
            started.push_back({path, speed});
            return this->answer;
        });
        listener.setOnQuit([this] { ++quits; });
        QString error;
        EXPECT_TRUE(listener.listen(error)) << error.toStdString();
    }
    StartAnswer answer;
    std::vector<std::pair<QString, double>> started;
    int quits = 0;
    RunListener listener{[](ControlRequest) { return false; }};
};

runregistry::StartDelivery startWhileListening(const std::string& path, double speed = 1) {
    return whileListening(
        [=] { return runregistry::deliverStart({.path = path, .speed = speed}); });
}

// A path as long as the system allows, with spaces, Japanese and a line's worth of everything
// else a file name may hold.
std::string longPath() {
    std::string path = "/tmp/タスク ファイル";
    while (path.size() < PATH_MAX - 40)
        path += "/ディレクトリ name with spaces";
    return path + "/最後.vt2";
}

TEST_F(RunRegistry, AStartReachesTheProgramWithItsPathAndSpeedAndItsAnswerComesBack) {
    const struct {
        StartAnswer answer;
        runregistry::StartOutcome outcome;
        std::string path;
        double speed;
    } cases[] = {
        {StartAnswer::Started, runregistry::StartOutcome::Started, "/home/u/a.vt2", 1},
        {StartAnswer::Busy, runregistry::StartOutcome::Busy, "/home/u/two words.vt2", 0.1},
        {StartAnswer::Unreadable, runregistry::StartOutcome::Unreadable, "/x/y.vt2", 100},
        {StartAnswer::Started, runregistry::StartOutcome::Started, longPath(), 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        Program program(c.answer);
        const runregistry::StartDelivery delivery = startWhileListening(c.path, c.speed);
        EXPECT_EQ(delivery.outcome, c.outcome);
        EXPECT_TRUE(delivery.silent.empty());
        ASSERT_EQ(program.started.size(), 1u);
        EXPECT_EQ(program.started[0].first, QString::fromStdString(c.path));
        EXPECT_EQ(program.started[0].second, c.speed);
    }
}

TEST_F(RunRegistry, AStartGoesToOneProgramPastListenersThatTakeNone) {
    // velmorin2-run (a listener without the hook), an older program that hangs up on what it
    // does not know, a process stopped with SIGSTOP (never answers), and two programs: exactly
    // one program runs the file, whatever the order they are met in.
    RunListener runner([](ControlRequest) { return true; });
    QString error;
    ASSERT_TRUE(runner.listen(error)) << error.toStdString();
    const AnsweringPeer older(inFolder("77-0ld.sock"), "");
    const int stopped = boundSocket(inFolder("78-5709.sock"), 16);
    Program first;
    Program second;
    const runregistry::StartDelivery delivery =
        whileListening([] { return runregistry::deliverStart({.path = "/tmp/a.vt2"}, 300); });
    EXPECT_EQ(delivery.outcome, runregistry::StartOutcome::Started);
    EXPECT_EQ(first.started.size() + second.started.size(), 1u);
    // Met before a program, the stopped one is named, having held the start up for its time.
    for (const std::string& path : delivery.silent)
        EXPECT_EQ(path, inFolder("78-5709.sock"));
    close(stopped);
}

TEST_F(RunRegistry, WithoutAProgramAStartAndAQuitAreAnsweredNo) {
    RunListener runner([](ControlRequest) { return true; });
    QString error;
    ASSERT_TRUE(runner.listen(error)) << error.toStdString();
    const runregistry::StartDelivery start = startWhileListening("/tmp/a.vt2");
    EXPECT_EQ(start.outcome, runregistry::StartOutcome::NoProgram);
    EXPECT_TRUE(start.silent.empty());
    const Delivery quit = whileListening([] { return runregistry::deliverQuit(); });
    EXPECT_EQ(quit.took, 0);
    EXPECT_EQ(quit.idle, 1);
    EXPECT_TRUE(quit.problems.empty()) << quit.problems.front();
}

TEST_F(RunRegistry, AQuitReachesEveryProgramAfterItsAnswer) {
    Program first;
    Program second;
    const Delivery quit = whileListening([] { return runregistry::deliverQuit(); });
    EXPECT_EQ(quit.took, 2);
    // The hook runs on the event loop after the answer went back, never inside the request.
    runEventsFor(20ms);
    EXPECT_EQ(first.quits, 1);
    EXPECT_EQ(second.quits, 1);
    EXPECT_TRUE(first.started.empty());
}

// Sends LINE to the only listener as a client would, closes its end if told, and returns what
// came back once the listener has dealt with it.
std::string sendRaw(const std::string& line, bool hangUp) {
    const int fd = connectTo(onlySocketIn(namesInFolder()));
    EXPECT_EQ(send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
    if (hangUp)
        shutdown(fd, SHUT_WR);
    runEventsFor(50ms);
    char bytes[64];
    const ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    close(fd);
    return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

TEST_F(RunRegistry, TheProgramRunsNoStartThatIsMalformedOrGivenUpOn) {
    Program program;
    const std::string tooLong = "start 1 /" + std::string(runregistry::kMaxStartLine, 'a') + "\n";
    const struct {
        const char* behaviour;
        std::string line;
        bool hangUp;
        std::string answer;
    } cases[] = {
        {"a relative path", "start 1 a.vt2\n", false, ""},
        {"a speed out of range", "start 200 /a.vt2\n", false, ""},
        {"a speed that is no plain number", "start 1e1 /a.vt2\n", false, ""},
        {"no path", "start 1\n", false, ""},
        {"longer than any path", tooLong, false, ""},
        // The asker waited no longer and may have handed the file to another program.
        {"the asker gave up", "start 1 /a.vt2\n", true, ""},
        {"a well-formed start", "start 2 /a.vt2\n", false, "ok\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(sendRaw(c.line, c.hangUp), c.answer);
    }
    ASSERT_EQ(program.started.size(), 1u);
    EXPECT_EQ(program.started[0].first, QStringLiteral("/a.vt2"));
    EXPECT_EQ(program.started[0].second, 2);
}

}  // namespace
}  // namespace velmorin
