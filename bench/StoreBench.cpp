// Cost of the store's per-frame work on a real file: a frame that rewrites 200
// brick cells, the commit of such a frame alone, and a flush; and frames while
// another connection holds the write lock.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
constexpr int CELLS = 200;

// A store in a fresh temporary directory, removed afterwards.
struct TempStore {
  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::vector<std::string> keys;
  std::vector<std::string> values[2];

  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "brickfall-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    store = engine::KeyValueStore::OpenInDirectory(dir);
    for (int i = 0; i < CELLS; ++i) {
      int c = i % 10, r = i / 10;
      keys.push_back("P" + std::to_string(c) + "," + std::to_string(r));
      // Two value sets so that every frame really changes every cell.
      values[0].push_back(std::to_string(i % 7 + 1) + "," + std::to_string(i % 11));
      values[1].push_back(std::to_string((i + 3) % 7 + 1) + "," + std::to_string((i + 5) % 11));
    }
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void WriteFrame(std::size_t n) {
    for (int i = 0; i < CELLS; ++i) store->SetString(keys[i], values[n % 2][i]);
  }
};

void BM_FrameOf200Cells(benchmark::State& state) {
  TempStore t;
  std::size_t n = 0;
  for (auto _ : state) {
    t.WriteFrame(n++);
    t.store->CommitFrame();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CELLS);
}
BENCHMARK(BM_FrameOf200Cells)->Unit(benchmark::kMicrosecond);

void BM_CommitOf200Cells(benchmark::State& state) {
  TempStore t;
  std::size_t n = 0;
  for (auto _ : state) {
    t.WriteFrame(n++);
    auto start = std::chrono::steady_clock::now();
    t.store->CommitFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_CommitOf200Cells)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Time this thread has waited for a CPU so far (µs), from the scheduler's statistics; 0 where
// they are not kept. On a machine busy with other work it tells that wait from the store's own.
double CpuQueueWaitUs() {
  std::ifstream stats("/proc/thread-self/schedstat");
  double onCpuNs = 0, waitingNs = 0;
  stats >> onCpuNs >> waitingNs;
  return waitingNs / 1000;
}

// The worst single commit over a long run of 200-cell frames (and the log left): the log grows past the
// size at which it is copied back into the database, which syncs the disk. worst_less_cpu_queue_us
// leaves out the time the commit's thread waited for a CPU (other programs' load).
void BM_WorstCommitOverFrames(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    TempStore t;
    double worst = 0, total = 0, worstLessQueue = 0;
    int slow = 0;
    for (std::size_t n = 0; n < frames; ++n) {
      t.WriteFrame(n);
      double queuedBefore = CpuQueueWaitUs();
      auto start = std::chrono::steady_clock::now();
      t.store->CommitFrame();
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      double lessQueue = us - (CpuQueueWaitUs() - queuedBefore);
      worstLessQueue = std::max(worstLessQueue, lessQueue);
      slow += lessQueue > 2000;
      worst = std::max(worst, us);
      total += us;
    }
    state.counters["worst_commit_us"] = worst;
    state.counters["worst_less_cpu_queue_us"] = worstLessQueue;
    state.counters["over_2ms_less_cpu_queue"] = slow;
    state.counters["mean_commit_us"] = total / static_cast<double>(frames);
    state.counters["held_commits"] = t.store->HeldCommits();
    std::error_code ec;
    state.counters["log_kb_at_end"] = static_cast<double>(fs::file_size(t.dir / "store.db-wal", ec)) / 1024;
  }
}
BENCHMARK(BM_WorstCommitOverFrames)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames of 200 cells while another connection holds the write lock: each commit
// waits at most its bound, then keeps its writes; the last frame, after the release,
// lands all of them.
void BM_CommitWhileLockedElsewhere(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    TempStore t;
    t.WriteFrame(0);
    t.store->CommitFrame();
    sqlite3* other = nullptr;
    sqlite3_open((t.dir / engine::KeyValueStore::FILE_NAME).c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO kv VALUES('other', 1)", nullptr, nullptr, nullptr);
    double worst = 0, total = 0, worstReported = 0;
    for (std::size_t n = 1; n <= frames; ++n) {
      t.WriteFrame(n);
      auto start = std::chrono::steady_clock::now();
      t.store->CommitFrame();
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, us);
      total += us;
      worstReported = std::max(worstReported, static_cast<double>(t.store->LastLockWait().count()));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    auto start = std::chrono::steady_clock::now();
    t.store->CommitFrame();
    state.counters["release_commit_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["worst_locked_commit_us"] = worst;
    state.counters["mean_locked_commit_us"] = total / static_cast<double>(frames);
    state.counters["worst_reported_wait_us"] = worstReported;
    state.counters["pending_after_release"] = static_cast<double>(t.store->PendingWrites());
  }
}
BENCHMARK(BM_CommitWhileLockedElsewhere)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

// The store's part of a start on a saved game (200 cells and the progress keys):
// open, check, load, and close with nothing written.
void BM_OpenAndCloseExistingStore(benchmark::State& state) {
  TempStore t;
  t.WriteFrame(0);
  for (int level = 1; level <= 30; ++level) {
    t.store->SetInt("stars" + std::to_string(level), 3);
    t.store->SetInt("BestScore" + std::to_string(level), 1000 * level);
  }
  const fs::path file = t.store->File();
  t.store.reset();
  for (auto _ : state) {
    auto store = engine::KeyValueStore::Open(file);
    benchmark::DoNotOptimize(store->GetInt("stars30"));
  }
}
BENCHMARK(BM_OpenAndCloseExistingStore)->Unit(benchmark::kMicrosecond);

// A flush after a frame of 200 cells: commit, sync and checkpoint.
void BM_FlushOf200Cells(benchmark::State& state) {
  TempStore t;
  std::size_t n = 0;
  for (auto _ : state) {
    t.WriteFrame(n++);
    auto start = std::chrono::steady_clock::now();
    t.store->Flush();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_FlushOf200Cells)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame in which nothing changed: the common case between moves.
void BM_IdleCommit(benchmark::State& state) {
  TempStore t;
  t.WriteFrame(0);
  t.store->CommitFrame();
  for (auto _ : state) {
    t.WriteFrame(0);  // same values: nothing to write
    t.store->CommitFrame();
  }
}
BENCHMARK(BM_IdleCommit)->Unit(benchmark::kMicrosecond);

// The reads a frame of play makes: the state and the score many times over, a level's
// progress, a saved cell, a setting stored as a real.
void BM_ReadsOfAFrame(benchmark::State& state) {
  auto store = engine::KeyValueStore::OpenInMemory();
  store->SetInt("state", 1);
  store->SetInt("ScorePuzzle", 12340);
  store->SetInt("MaxLevel", 12);
  store->SetFloat("SoundVolume", 0.8f);
  store->SetString("P3,4", "2,0");
  for (int level = 1; level <= 30; ++level) store->SetInt("stars" + std::to_string(level), 3);
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += store->GetInt("state") + store->GetInt("ScorePuzzle");
    sum += store->GetInt("MaxLevel") + store->GetInt("stars12");
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(store->GetFloat("SoundVolume"));
    benchmark::DoNotOptimize(store->GetString("P3,4"));
  }
}
BENCHMARK(BM_ReadsOfAFrame)->Unit(benchmark::kNanosecond);

}  // namespace
