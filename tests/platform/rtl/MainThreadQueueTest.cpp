/*
 * Checks that work handed to the main thread runs there, later and in order, and that exceptions
 * it throws reach the installed handler. Queued work runs when the event loop turns, so the tests
 * queue first and then spin a local loop until a flag or count shows the work is done. The queued
 * lambdas refer to locals of the test, which therefore has to wait for them before it returns.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace zt {
namespace {

// Runs the main thread's event loop until `done` or a generous deadline; returns at once when the
// work arrives, so the test takes no longer than the hand-over itself.
bool RunEventsUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(10000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  // Work that is already done needs no loop. After the deadline has ended the loop, the second
  // call to done() gives false.
  if (!done()) loop.exec();
  return done();
}

TEST(MainThreadQueueTest, WorkQueuedByAWorkerRunsOnTheMainThread) {
  ASSERT_TRUE(IsMainThread());
  std::atomic<bool> ran{false};
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> workerSawMain{true};
  std::thread worker([&] {
    workerSawMain = IsMainThread();
    QueueToMainThread([&] {
      ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
      ran = true;
    });
  });
  worker.join();
  EXPECT_FALSE(ran);  // nothing runs until the loop turns
  EXPECT_TRUE(RunEventsUntil([&] { return ran.load(); }));
  EXPECT_TRUE(ranOnMain);
  EXPECT_FALSE(workerSawMain);
}

TEST(MainThreadQueueTest, WorkQueuedOnTheMainThreadRunsLaterInOrder) {
  std::vector<int> order;
  QueueToMainThread([&] { order.push_back(1); });
  QueueToMainThread([&] { order.push_back(2); });
  // Runs before both queued items although it comes after them in the code, which shows that
  // queueing never calls the work directly.
  order.push_back(0);
  EXPECT_TRUE(RunEventsUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(MainThreadQueueTest, FailingWorkGoesToTheErrorHandler) {
  QString message;
  SetQueuedWorkErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      message = e.Message();
    }
  });
  bool after = false;
  QueueToMainThread([] { throw EAbort("stopped"); });
  // Must still run after the item before it has thrown.
  QueueToMainThread([&] { after = true; });
  EXPECT_TRUE(RunEventsUntil([&] { return after; }));
  EXPECT_EQ(message, "stopped");
  // The handler refers to the local `message`, so it has to be taken out before the test ends.
  SetQueuedWorkErrorHandler(nullptr);
}

}  // namespace
}  // namespace zt
