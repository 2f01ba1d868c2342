// brickfall-board (the program, in a process of its own) under the connections an
// attacker would open, from other loopback addresses than the honest client's: slow
// senders, idle floods, header floods, pipelining and smuggled bodies. The honest client
// must be answered throughout and the service's memory must stay bounded. Counts and
// durations are bounded; latency figures are printed, not asserted.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "BoardFixture.h"

extern char** environ;

namespace {

using namespace board_test;
using Clock = std::chrono::steady_clock;

// A loopback socket from source address 127.0.A.B to the service; -1 when refused.
int Connect(int port, const std::string& from = "127.0.0.1", bool block = true) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in src{};
  src.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &src.sin_addr);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
    close(fd);
    return -1;
  }
  if (!block) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

void SendAll(int fd, const std::string& data) {
  for (size_t sent = 0; sent < data.size();) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Everything the peer sends until it closes or `wait` passes without a byte.
std::string ReadUntilQuiet(int fd, std::chrono::milliseconds wait) {
  std::string got;
  char buffer[65536];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Whether the peer closed fd within `wait`.
bool ClosedWithin(int fd, std::chrono::milliseconds wait) {
  auto end = Clock::now() + wait;
  char buffer[4096];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (poll(&p, 1, std::max(left, 1)) <= 0) continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
  }
  return false;
}

size_t StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stoul(line.substr(field.size() + 1));
  return 0;
}

// Allows this process as many descriptors as the system lets it have.
size_t RaiseFileLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  getrlimit(RLIMIT_NOFILE, &files);
  return files.rlim_cur;
}

struct BoardProcess {
  TempDir dir;
  pid_t pid = -1;
  int port = 0;

  explicit BoardProcess(std::vector<std::string> extra) {
    port = board::testing::FreeLoopbackPort();
    std::vector<std::string> args = {BRICKFALL_BOARD_EXE,
                                     "--port",
                                     std::to_string(port),
                                     "--write-code",
                                     WRITE,
                                     "--read-code",
                                     READ,
                                     "--add-limit",
                                     "0",
                                     "--db",
                                     (dir.Path() / "board.db").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    for (int i = 0; i < 250 && pid > 0; ++i) {
      int fd = Connect(port);
      if (fd >= 0) {
        close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~BoardProcess() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  // One honest read on a new connection from 127.0.0.1: its time, or a negative one
  // when it was not answered with the board within five seconds.
  double TimedRead() const {
    auto t0 = Clock::now();
    int fd = Connect(port);
    if (fd < 0) return -1;
    SendAll(fd, "GET /" + READ + "/pipe HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n");
    std::string reply = ReadUntilQuiet(fd, std::chrono::milliseconds(5000));
    close(fd);
    if (reply.rfind("HTTP/1.1 200", 0) != 0) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

TEST(BoardAttack, SlowSendersAndIdleFloodsDoNotStarveAnHonestClient) {
  constexpr size_t IDLE = 10'000, SLOW = 1'000, PER_ADDRESS = 60;
  size_t limit = RaiseFileLimit();
  if (limit < IDLE + SLOW + 200) GTEST_SKIP() << "needs " << IDLE + SLOW + 200 << " descriptors, has " << limit;
  BoardProcess board(
      {"--max-connections", "12000", "--per-address", "64", "--idle-timeout", "30", "--header-timeout", "30"});
  ASSERT_GT(board.TimedRead(), 0);

  // Each attacker address holds PER_ADDRESS connections, under its limit of 64.
  auto from = [](size_t i, int block) {
    size_t a = i / PER_ADDRESS;
    return "127." + std::to_string(block) + "." + std::to_string(a / 250) + "." + std::to_string(a % 250 + 1);
  };
  std::vector<int> idle, slow;
  for (size_t i = 0; i < IDLE; ++i)
    if (int fd = Connect(board.port, from(i, 1), false); fd >= 0) idle.push_back(fd);
  for (size_t i = 0; i < SLOW; ++i)
    if (int fd = Connect(board.port, from(i, 2), false); fd >= 0) {
      SendAll(fd, "GET /");
      slow.push_back(fd);
    }
  EXPECT_EQ(idle.size(), IDLE);
  EXPECT_EQ(slow.size(), SLOW);

  // The slow senders go on with a byte each every 100 ms while the honest client reads.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    while (!done) {
      for (int fd : slow) send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::vector<double> times;
  int unanswered = 0;
  for (int i = 0; i < 200; ++i) {
    double ms = board.TimedRead();
    if (ms < 0)
      ++unanswered;
    else
      times.push_back(ms);
  }
  done = true;
  trickle.join();
  EXPECT_EQ(unanswered, 0);
  // The held connections were still open: the flood really was there throughout.
  size_t open = 0;
  for (int fd : idle) open += ClosedWithin(fd, std::chrono::milliseconds(0)) ? 0 : 1;
  EXPECT_GT(open, IDLE * 9 / 10);
  std::printf(
      "honest reads beside %zu idle and %zu slow connections: p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
      "service peak resident %zu KB\n",
      idle.size(), slow.size(), Percentile(times, 0.5), Percentile(times, 0.99), Percentile(times, 1),
      StatusKb(board.pid, "VmHWM"));
  for (int fd : idle) close(fd);
  for (int fd : slow) close(fd);
}

TEST(BoardAttack, ConnectionsAreCountedPerAddressAndIdleOrSlowOnesTimedOut) {
  BoardProcess board({"--per-address", "8", "--idle-timeout", "1", "--header-timeout", "2"});
  // A byte every 200 ms is never idle for a second, but the request never ends: cut at 2 s.
  int slow = Connect(board.port, "127.0.3.2");
  SendAll(slow, "GET /");
  bool cut = false;
  for (int i = 0; i < 25 && !cut; ++i) {
    send(slow, "a", 1, MSG_NOSIGNAL);
    cut = ClosedWithin(slow, std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(cut) << "a request trickling in for 5 s was not cut off";
  close(slow);

  std::vector<int> held;
  for (int i = 0; i < 8; ++i) held.push_back(Connect(board.port, "127.0.3.1"));
  int ninth = Connect(board.port, "127.0.3.1");
  ASSERT_GE(ninth, 0);  // accepted by the kernel, then closed by the service
  EXPECT_TRUE(ClosedWithin(ninth, std::chrono::milliseconds(2000)));
  EXPECT_GT(board.TimedRead(), 0);  // another address is not affected
  // Idle for a second: closed, and the address may connect again.
  for (int fd : held) EXPECT_TRUE(ClosedWithin(fd, std::chrono::milliseconds(4000)));
  // (The service counts a connection out a moment after closing it: a few tries.)
  bool answered = false;
  for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
    int again = Connect(board.port, "127.0.3.1");
    SendAll(again, "GET /" + READ + "/pipe HTTP/1.1\r\nHost: b\r\n\r\n");
    answered = ReadUntilQuiet(again, std::chrono::milliseconds(500)).rfind("HTTP/1.1 200", 0) == 0;
    close(again);
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(answered);
  for (int fd : held) close(fd);
  close(ninth);
}

TEST(BoardAttack, HeaderFloodsAreCutOffWithMemoryBounded) {
  BoardProcess board({"--per-address", "64"});
  size_t before = StatusKb(board.pid, "VmRSS");
  // 8 addresses x 64 connections, each sending headers without end (up to 1.3 MB).
  std::vector<std::thread> floods;
  std::atomic<int> cutOff{0}, tried{0};
  for (int a = 0; a < 8; ++a)
    floods.emplace_back([&, a] {
      std::vector<int> fds;
      for (int i = 0; i < 64; ++i)
        if (int fd = Connect(board.port, "127.0.4." + std::to_string(a + 1)); fd >= 0) fds.push_back(fd);
      std::string line = "X-Pad: " + std::string(1000, 'p') + "\r\n";
      for (int fd : fds) SendAll(fd, "GET /" + READ + "/pipe HTTP/1.1\r\nHost: b\r\n");
      for (int round = 0; round < 1300; ++round)
        for (int fd : fds) send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      for (int fd : fds) {
        ++tried;
        std::string reply = ReadUntilQuiet(fd, std::chrono::milliseconds(2000));
        if (reply.rfind("HTTP/1.1 431", 0) == 0 || reply.rfind("HTTP/1.1 413", 0) == 0 || reply.empty()) ++cutOff;
        close(fd);
      }
    });
  for (std::thread& t : floods) t.join();
  EXPECT_EQ(cutOff, tried);
  EXPECT_EQ(tried, 8 * 64);
  EXPECT_GT(board.TimedRead(), 0);
  size_t peak = StatusKb(board.pid, "VmHWM");
  std::printf("header flood: resident %zu KB before, peak %zu KB\n", before, peak);
  EXPECT_LT(peak, 100u * 1024);
  // An 8 KB header block within the library's bound is still refused by the service.
  int fd = Connect(board.port);
  SendAll(fd, "GET /" + READ + "/pipe HTTP/1.1\r\nHost: b\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n");
  EXPECT_EQ(ReadUntilQuiet(fd, std::chrono::milliseconds(2000)).rfind("HTTP/1.1 431", 0), 0u);
  close(fd);
}

// Splits a stream of replies into their status codes and bodies.
std::vector<std::pair<int, std::string>> Replies(std::string stream) {
  std::vector<std::pair<int, std::string>> out;
  while (stream.rfind("HTTP/1.1 ", 0) == 0) {
    size_t end = stream.find("\r\n\r\n");
    if (end == std::string::npos) break;
    std::string head = stream.substr(0, end);
    size_t at = head.find("Content-Length: ");
    size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    out.emplace_back(std::stoi(head.substr(9, 3)), stream.substr(end + 4, length));
    stream.erase(0, end + 4 + length);
  }
  return out;
}

TEST(BoardAttack, PipelinedRequestsAreAnsweredInOrderAndBodiesEndTheConnection) {
  BoardProcess board({});
  int fd = Connect(board.port);
  const std::string h = " HTTP/1.1\r\nHost: b\r\n\r\n";
  SendAll(fd, "GET /" + READ + "/pipe" + h + "GET /" + WRITE + "/add-pipe/ann/50" + h + "GET /nope" + h + "GET /" +
                  WRITE + "/add-pipe/bob/70" + h + "GET /" + READ + "/pipe" + h);
  auto replies = Replies(ReadUntilQuiet(fd, std::chrono::milliseconds(1000)));
  close(fd);
  using R = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(replies, (R{{200, ""},
                        {200, "ann|50|0||\n"},
                        {404, ""},
                        {200, "bob|70|0||\nann|50|0||\n"},
                        {200, "bob|70|0||\nann|50|0||\n"}}));

  // A body on a GET is refused and the connection ends, so that nothing in the body is
  // taken for a request of its own.
  fd = Connect(board.port);
  std::string smuggled = "GET /" + WRITE + "/add-pipe/eve/999" + h;
  SendAll(fd, "GET /" + READ + "/pipe HTTP/1.1\r\nHost: b\r\nContent-Length: " + std::to_string(smuggled.size()) +
                  "\r\n\r\n" + smuggled);
  replies = Replies(ReadUntilQuiet(fd, std::chrono::milliseconds(1000)));
  close(fd);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].first, 413);
  fd = Connect(board.port);
  SendAll(fd, "GET /" + READ + "/pipe" + h);
  EXPECT_EQ(Replies(ReadUntilQuiet(fd, std::chrono::milliseconds(1000))), (R{{200, "bob|70|0||\nann|50|0||\n"}}));
  close(fd);
}

}  // namespace
