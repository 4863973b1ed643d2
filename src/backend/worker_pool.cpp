#include "worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv {

namespace {

struct WorkerPool {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> queue;

  explicit WorkerPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) std::thread([this] { run(); }).detach();
  }

  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return !queue.empty(); });
        task = std::move(queue.front());
        queue.pop_front();
      }
      task();
    }
  }
};

WorkerPool& pool() {
  // Never destroyed: its detached threads may still run while the process exits,
  // and a command cut off by the end of the process simply never answers.
  static WorkerPool* instance = new WorkerPool(std::max(2u, std::thread::hardware_concurrency()));
  return *instance;
}

}  // namespace

void spawn_task(std::function<void()> task) {
  WorkerPool& p = pool();
  {
    std::lock_guard lock(p.mutex);
    p.queue.push_back(std::move(task));
  }
  p.ready.notify_one();
}

}  // namespace qv
