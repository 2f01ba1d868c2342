/*
 * Plays an HTTP service over raw loopback sockets, well or badly behaved as told. The constructor
 * binds and starts the accepting thread, which hands each connection to a thread running Serve;
 * that reads a request, copies the current behaviour and acts it out through Wait and SendAll.
 * Every blocking step is a short poll followed by a look at the stop flag and the connection's
 * age, which lets the destructor join all threads soon after setting the flag.
 */
#include "common/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {

namespace {
// The longest a single poll sleeps, and so about how late a thread notices the stop flag.
constexpr int TICK_MS = 10;
// Nothing here may outlast the test by much.
constexpr double CONNECTION_LIMIT_SECONDS = 8;
}  // namespace

FakeHttpServer::FakeHttpServer() {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one, so servers
  // running side by side do not collide.
  addr.sin_port = 0;
  ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_, 16);
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, since the loop uses the listening socket at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

FakeHttpServer::~FakeHttpServer() {
  stop_ = true;
  acceptor_.join();
  // Only after the acceptor is joined can the list no longer grow, so walking it needs no lock.
  for (auto& t : connections_) t.join();
  ::close(listen_);
}

int FakeHttpServer::ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

void FakeHttpServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, TICK_MS) <= 0) continue;
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

bool FakeHttpServer::TimeUp(Clock::time_point start) const {
  return stop_ || std::chrono::duration<double>(Clock::now() - start).count() > CONNECTION_LIMIT_SECONDS;
}

// Waits `seconds`, or less when the server stops or the client hangs up.
bool FakeHttpServer::Wait(int fd, double seconds, Clock::time_point start) {
  auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    if (TimeUp(start)) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, TICK_MS) > 0) {
      char c;
      // A byte that does arrive is dropped and the wait goes on; 0 or an error ends it.
      if (::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) return false;  // hung up
    }
  }
  return true;
}

bool FakeHttpServer::SendAll(int fd, const char* data, std::size_t size, Clock::time_point start) {
  while (size > 0) {
    if (TimeUp(start)) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, TICK_MS) <= 0) continue;
    if (p.revents & (POLLERR | POLLHUP)) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test program. A send may take only part of the data, so the loop moves on by
    // n.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void FakeHttpServer::Serve(int fd) {
  auto start = Clock::now();
  std::string request;
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (TimeUp(start)) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, TICK_MS) <= 0) continue;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<std::size_t>(n));
  }
  // The path lies between the first two spaces: in "GET /scores HTTP/1.1" they are at 3 and 11,
  // giving the 7 characters "/scores".
  std::size_t a = request.find(' '), b = request.find(' ', a + 1);
  Behaviour now;
  {
    std::lock_guard lock(mutex_);
    if (a != std::string::npos && b != std::string::npos) paths_.push_back(request.substr(a + 1, b - a - 1));
    // Copied under the lock, so a later Set changes only later requests and the slow sending holds
    // no lock.
    now = behaviour_;
  }
  auto head = [](int status, std::size_t length) {
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n\r\n";
  };
  switch (now.mode) {
    case Mode::Reply: {
      if (!Wait(fd, now.delaySeconds, start)) return;
      std::string out = head(now.status, now.body.size()) + now.body;
      SendAll(fd, out.data(), out.size(), start);
      break;
    }
    case Mode::NeverAnswer:
      Wait(fd, CONNECTION_LIMIT_SECONDS, start);
      break;
    case Mode::Trickle: {
      // At a byte a second the connection limit cuts this off long before the headers are
      // complete.
      std::string out = head(200, 64) + std::string(64, 'x');
      for (char c : out)
        if (!SendAll(fd, &c, 1, start) || !Wait(fd, 1.0, start)) return;
      break;
    }
    case Mode::Endless: {
      constexpr std::size_t TOTAL = 100u << 20;
      std::string h = head(200, TOTAL);
      if (!SendAll(fd, h.data(), h.size(), start)) return;
      std::string chunk(64 << 10, 'z');
      // 1600 chunks of 64 KB make up exactly the announced length.
      for (std::size_t sent = 0; sent < TOTAL; sent += chunk.size())
        if (!SendAll(fd, chunk.data(), chunk.size(), start)) return;
      break;
    }
    case Mode::Garbage: {
      std::string junk = "\x16\x03\x01\xff\xfe garbage \x00\x01\x02 not a reply";
      junk.append(4096, '\xAB');
      SendAll(fd, junk.data(), junk.size(), start);
      break;
    }
  }
}

}  // namespace test_support
