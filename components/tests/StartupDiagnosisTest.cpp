// The start-up diagnosis holding the toolkit's messages while threads log, and passing them on.
#include "desktop/StartupDiagnosis.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What reached the handler below the diagnosis, in order.
std::mutex seenLock;
// Guarded by seenLock while the logging threads run. The checks at the end read it without the
// lock, after those threads have been joined.
std::vector<QString> seen;

void Recording(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::scoped_lock locked(seenLock);
    seen.push_back(message);
}

TEST(StartupDiagnosis, HoldsWhatThreadsLogAndPassesItOnInOrder)
{
    constexpr int threads = 8;
    constexpr int each = 500;
    seen.clear();
    const QtMessageHandler before = qInstallMessageHandler(Recording);
    {
        StartupDiagnosis diagnosis("offscreen");
        std::vector<std::thread> loggers;
        for (int t = 0; t < threads; ++t) {
            loggers.emplace_back([t] {
                for (int i = 0; i < each; ++i)
                    qWarning("thread %d message %d", t, i);
            });
        }
        for (std::thread& logger : loggers)
            logger.join();
        {
            const std::scoped_lock locked(seenLock);
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(seen.empty()) << "passed on while starting: " << seen.front().toStdString();
        }
        diagnosis.Started();
        qWarning("after the start");
    }
    // Comes after the inner block, so that Recording is still installed while the diagnosis is
    // destroyed.
    qInstallMessageHandler(before);

    // 8 threads with 500 messages each, plus the one logged after Started(), make 4001.
    ASSERT_EQ(seen.size(), std::size_t{threads * each + 1});
    EXPECT_EQ(seen.back(), QStringLiteral("after the start")) << "a message after the start is passed on at once";
    // Each thread's messages in the order it logged them.
    std::vector<int> next(threads, 0);
    // The bound m + 1 leaves out the last entry, which lacks the form the threads' messages have.
    for (std::size_t m = 0; m + 1 < seen.size(); ++m) {
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(seen[m].toUtf8().constData(), "thread %d message %d", &thread, &number), 2)
            << seen[m].toStdString();
        ASSERT_TRUE(thread >= 0 && thread < threads);
        // next holds the number due from each thread. Threads may interleave freely, but a lost,
        // doubled or swapped message breaks the count of its own thread.
        EXPECT_EQ(number, next[static_cast<std::size_t>(thread)]++) << "thread " << thread << " out of order";
    }
}

} // namespace
