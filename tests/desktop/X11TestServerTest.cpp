// The test X server never outlives its test, even when the test is killed (a ctest time limit).
#include "X11TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// No such process any more, or only a zombie that its new parent has yet to reap.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(X11TestServerTest, DiesWithTheTestThatStartedIt) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        close(fds[0]);
        X11TestServer server;
        const pid_t xvfb = server.Running() ? server.ServerPid() : 0;
        (void)!write(fds[1], &xvfb, sizeof xvfb);
        pause();
        _exit(0);
    }
    close(fds[1]);
    pid_t xvfb = 0;
    const bool told = read(fds[0], &xvfb, sizeof xvfb) == ssize_t(sizeof xvfb);
    close(fds[0]);
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    ASSERT_TRUE(told && xvfb > 0) << "the X server did not start";

    bool ended = false;
    for (int i = 0; i < 500 && !(ended = Ended(xvfb)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended) << "Xvfb " << xvfb << " outlived its test";
    if (!ended) kill(xvfb, SIGKILL);
}

}  // namespace
