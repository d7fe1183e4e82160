#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Runs `work` on a worker thread and waits at most `limitMs` for its result.
// Libraries that read outside files (a PDF kit, for one) can be kept busy for
// ever by a crafted file; past the limit the caller goes on without a result
// and the worker is left to finish on its own. `work` must therefore own
// everything it touches (capture by value).
template <typename Work>
auto RunWithTimeLimit(int limitMs, Work work) -> std::optional<decltype(work())> {
  using Result = decltype(work());
  struct TState {
    std::mutex Lock;
    std::condition_variable Finished;
    std::optional<Result> Value;
  };
  auto state = std::make_shared<TState>();
  std::thread worker([state, work = std::move(work)]() mutable {
    Result value = work();
    std::lock_guard<std::mutex> hold(state->Lock);
    state->Value.emplace(std::move(value));
    state->Finished.notify_all();
  });
  std::unique_lock<std::mutex> hold(state->Lock);
  const bool done =
      state->Finished.wait_for(hold, std::chrono::milliseconds(limitMs), [&state] { return state->Value.has_value(); });
  hold.unlock();
  if (!done) {
    worker.detach();
    return std::nullopt;
  }
  worker.join();
  return std::move(state->Value);
}
