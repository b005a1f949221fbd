// One running program per user and display: the first start takes the lock and listens; a later
// start hands over its file and ends; a socket left by an ended start does not stand in the way.
#include "app/SingleInstance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <string>
#include <vector>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // A later start, as another process would make it (its own lock and socket, blocking).
    std::future<SingleInstance::Role> ClaimElsewhere(const std::string& file) {
        return std::async(std::launch::async, [this, file] {
            SingleInstance later(Path);
            return later.Claim(file);
        });
    }
    // Runs the first start's event loop until the later one has its answer.
    static SingleInstance::Role Await(std::future<SingleInstance::Role>& claim) {
        while (claim.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return claim.get();
    }

    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("zabro-test"));
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirRequestToTheFirst) {
    SingleInstance first(Path);
    std::vector<std::string> requests;
    first.OnRequest = [&](const std::string& file) { requests.push_back(file); };
    ASSERT_EQ(first.Claim(""), SingleInstance::Role::First) << first.Error();

    for (const std::string file : {"", "/home/u/work files/Keys \n2.zbr"}) {
        auto claim = ClaimElsewhere(file);
        EXPECT_EQ(Await(claim), SingleInstance::Role::Forwarded) << file;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.size() >= 2; }, 5000));
    EXPECT_EQ(requests, (std::vector<std::string>{"", "/home/u/work files/Keys \n2.zbr"}));
}

TEST_F(SingleInstanceTest, AStaleSocketOrAGarbledRequestIsNoObstacle) {
    {
        QFile stale(Path);  // left behind by a start that ended without closing it
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(Path);
    int requests = 0;
    first.OnRequest = [&](const std::string&) { ++requests; };
    ASSERT_EQ(first.Claim(""), SingleInstance::Role::First) << first.Error();

    // Bytes that are no request are never taken for one, and the next start is still served.
    QLocalSocket garbage;
    garbage.connectToServer(Path);
    ASSERT_TRUE(garbage.waitForConnected(1000));
    garbage.write(QByteArray("\x00\x00\x00\x07junk", 8));
    garbage.flush();
    // Sent before the next start asks: the running one reads them while it serves that start.
    EXPECT_TRUE(garbage.bytesToWrite() == 0 || garbage.waitForBytesWritten(1000));
    auto claim = ClaimElsewhere("/x.zbr");
    EXPECT_EQ(Await(claim), SingleInstance::Role::Forwarded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests > 0; }, 5000));
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, AnActivationGetsTheRunningOnesAnswerAndNeverBecomesFirst) {
    std::string error;
    EXPECT_EQ(SingleInstance::Activate(Path, "Mail", error), SingleInstance::Activation::NoZabro);
    EXPECT_FALSE(QFile::exists(Path + QStringLiteral(".lock")));

    SingleInstance first(Path);
    std::vector<std::string> asked;
    first.OnActivate = [&](const std::string& nameOrId) {
        asked.push_back(nameOrId);
        if (nameOrId == "Twin") return SingleInstance::Activation::Ambiguous;
        return nameOrId == "Mail \xc3\x84" ? SingleInstance::Activation::Started
                                           : SingleInstance::Activation::NoSuchHotKey;
    };
    int files = 0;
    first.OnRequest = [&](const std::string&) { ++files; };
    ASSERT_EQ(first.Claim(""), SingleInstance::Role::First) << first.Error();
    const std::pair<std::string, SingleInstance::Activation> cases[] = {
        {"Mail \xc3\x84", SingleInstance::Activation::Started},
        {"Twin", SingleInstance::Activation::Ambiguous},
        {"12", SingleInstance::Activation::NoSuchHotKey},
    };
    for (const auto& [wanted, answer] : cases) {
        auto activation = std::async(std::launch::async, [this, wanted = wanted] {
            std::string why;
            return SingleInstance::Activate(Path, wanted, why);
        });
        while (activation.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        EXPECT_EQ(activation.get(), answer) << wanted;
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"Mail \xc3\x84", "Twin", "12"}));
    EXPECT_EQ(files, 0);  // an activation is no request to open a file
}

TEST_F(SingleInstanceTest, AfterTheFirstEndsTheNextStartIsFirst) {
    {
        SingleInstance first(Path);
        ASSERT_EQ(first.Claim(""), SingleInstance::Role::First);
    }
    SingleInstance next(Path);
    EXPECT_EQ(next.Claim(""), SingleInstance::Role::First) << next.Error();
}

}  // namespace
