// The store on a disk that fills up or turns read-only, for real: a small tmpfs mounted
// in a mount namespace of a child process of its own (root only), so nothing leaks out.
// The file must never be taken for damaged, the game must play on what it holds, and
// it must save again once it can.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using Fault = KeyValueStore::SaveFault;

namespace {

// What the child saw, sent back through a pipe.
struct Seen {
  char setup[96] = {};  // why the disk could not be made, if it could not
  int maxLevel = -1, stars1 = -1;
  int fault = -1;
  int movedAside = -1;
  int openLines = -1;
  int faultAfterWrite = -1;
  int faultOnceFree = -1;
  int stars2OnFile = -1;
  int reopenedMaxLevel = -1, reopenedStars1 = -1;
  char commitLine[160] = {};
};

int AsideFiles(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().find(".corrupt-") != std::string::npos;
  return n;
}

void Copy(char* to, std::size_t size, const std::string& from) { std::snprintf(to, size, "%s", from.c_str()); }

enum class Trouble { DiskFull, ReadOnly };

// In the child: a 64 KB tmpfs holding a store with progress, made full or read-only,
// then the game's store opened on it; then the trouble taken away.
Seen RunInChild(const fs::path& dir, Trouble trouble) {
  Seen seen;
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
    Copy(seen.setup, sizeof seen.setup, std::string("no tmpfs of our own: ") + std::strerror(errno));
    return seen;
  }
  const fs::path file = dir / KeyValueStore::FILE_NAME;
  {
    auto s = KeyValueStore::Open(file);
    s->SetInt("MaxLevel", 4);
    s->SetInt("stars1", 3);
    s->Flush();
  }
  const fs::path filler = dir / "filler";
  if (trouble == Trouble::DiskFull) {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  } else if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    Copy(seen.setup, sizeof seen.setup, std::string("no read-only remount: ") + std::strerror(errno));
    return seen;
  }
  {
    LogCapture log;
    auto s = KeyValueStore::Open(file);
    seen.maxLevel = s->GetInt("MaxLevel", 1);
    seen.stars1 = s->GetInt("stars1");
    seen.fault = static_cast<int>(s->Fault());
    seen.movedAside = AsideFiles(dir);
    seen.openLines = log.CountContaining("could not be opened for writing");
    s->SetInt("stars2", 1);
    s->CommitFrame();
    seen.faultAfterWrite = static_cast<int>(s->Fault());

    if (trouble == Trouble::DiskFull) {
      fs::remove(filler);
    } else {
      mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT, nullptr);
    }
    std::this_thread::sleep_for(KeyValueStore::REOPEN_INTERVAL + std::chrono::milliseconds(100));
    s->CommitFrame();
    seen.faultOnceFree = static_cast<int>(s->Fault());
    seen.stars2OnFile = KeyValueStore::Open(file)->GetInt("stars2", -1);
  }
  auto again = KeyValueStore::Open(file);
  seen.reopenedMaxLevel = again->GetInt("MaxLevel", 1);
  seen.reopenedStars1 = again->GetInt("stars1");

  // A disk that fills while the game runs: the commit's line gives the real reason.
  if (trouble == Trouble::DiskFull) {
    again->Flush();  // the next commit is the first into an emptied log
    LogCapture log;
    again->SetString("big", std::string(256 * 1024, 'b'));
    again->CommitFrame();
    for (const auto& e : log.Entries())
      if (e.message.find("commit failed") != std::string::npos)
        Copy(seen.commitLine, sizeof seen.commitLine, e.message);
    if (again->Fault() != Fault::DiskFull) Copy(seen.commitLine, sizeof seen.commitLine, "fault is not DiskFull");
    again->SetString("big", "");
    again->CommitFrame();
    if (again->Fault() != Fault::None)
      Copy(seen.commitLine, sizeof seen.commitLine, "fault stays after a commit landed");
  }
  return seen;
}

class KeyValueStoreFaultTest : public ::testing::TestWithParam<Trouble> {};

TEST_P(KeyValueStoreFaultTest, AFileThatCannotBeWrittenStaysAndIsPlayedOnUntilItCanBe) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const test_support::TempDir temp("brickfall-full");
  const fs::path& dir = temp.Path();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    Seen seen = RunInChild(dir, GetParam());
    _exit(write(fds[1], &seen, sizeof seen) == sizeof seen ? 0 : 1);
  }
  close(fds[1]);
  Seen seen;
  ASSERT_EQ(read(fds[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (seen.setup[0]) GTEST_SKIP() << seen.setup;

  const Fault expected = GetParam() == Trouble::DiskFull ? Fault::DiskFull : Fault::ReadOnly;
  EXPECT_EQ(seen.maxLevel, 4) << "the progress is read from the file";
  EXPECT_EQ(seen.stars1, 3);
  EXPECT_EQ(seen.movedAside, 0) << "a healthy file is never moved aside";
  EXPECT_EQ(seen.openLines, 1);
  EXPECT_EQ(seen.fault, static_cast<int>(expected));
  EXPECT_EQ(seen.faultAfterWrite, static_cast<int>(expected));
  EXPECT_EQ(seen.faultOnceFree, static_cast<int>(Fault::None)) << "saving again once the disk allows";
  EXPECT_EQ(seen.stars2OnFile, 1) << "the write made meanwhile reached the file";
  EXPECT_EQ(seen.reopenedMaxLevel, 4);
  EXPECT_EQ(seen.reopenedStars1, 3);
  if (GetParam() == Trouble::DiskFull) {
    EXPECT_NE(std::string(seen.commitLine).find("disk is full"), std::string::npos) << seen.commitLine;
  }
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, KeyValueStoreFaultTest, ::testing::Values(Trouble::DiskFull, Trouble::ReadOnly),
                         [](const auto& info) { return info.param == Trouble::DiskFull ? "DiskFull" : "ReadOnly"; });

}  // namespace
