// The bound on the clean-up after the event loop: a process that hangs in it
// still ends, with the loop's exit code, and one that ends by itself is not
// held back. Each case runs in a child process of its own: this program again,
// started with --child and the case's name.
#include "application.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

namespace {

struct TEnded {
    int Code = -1;
    qint64 Milliseconds = 0;
};

// What a child does: arms the bound, then hangs or ends by itself.
[[noreturn]] void RunChild(const char* which) {
    if (std::strcmp(which, "hangs") == 0) {
        EndProcessWithin(200ms, 3);
        for (;;) {
            pause();
        }
    }
    EndProcessWithin(30s, 3);
    std::exit(0);
}

// Starts the child `which` and waits at most `patience` for it to end; none
// if it did not (it is then killed) or did not exit.
std::optional<TEnded> StartChild(const char* which, std::chrono::milliseconds patience) {
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const char* arguments[] = {"exit_test", "--child", which, nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(arguments));
        _exit(99);
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > patience.count()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        QThread::msleep(10);
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return TEnded{WEXITSTATUS(status), clock.elapsed()};
}

} // namespace

class TExitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aHungCleanUpEndsWithTheLoopsCode() {
        const auto ended = StartChild("hangs", 10s);
        QVERIFY2(ended, "the hung process did not end");
        QCOMPARE(ended->Code, 3);
        QVERIFY2(ended->Milliseconds >= 200, qPrintable(QString::number(ended->Milliseconds)));
    }

    // Static destructors and exit handlers run as they would without the
    // bound, and the process ends at once, with its own code.
    void aCleanUpThatEndsIsNotHeldBack() {
        const auto ended = StartChild("ends", 10s);
        QVERIFY2(ended, "the process was held back by the bound");
        QCOMPARE(ended->Code, 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        RunChild(argv[2]);
    }
    TExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "exit_test.moc"
