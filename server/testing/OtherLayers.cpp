// The two other HTTP layers the service could have been built on, serving the same constant
// body, so that bench/board-load.sh measures all three in one run.
#include <httplib.h>
#include <signal.h>

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// One keep-alive connection: read a request, answer it, again until the peer closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // The body is kept by reference, so the caller's string must outlive every session.
  Session(tcp::socket socket, const std::string& body) : stream(std::move(socket)), body(body) {}
  void Run() { Read(); }

 private:
  // Read and Write start each other in turn. Each pending operation holds a shared pointer to the
  // session; when a handler starts no further operation, the last one goes and the session closes
  // its socket.
  void Read() {
    // Clears the fields of the previous request. The buffer is left alone, since it may already
    // hold the start of the next one.
    request = {};
    // Write sets no deadline of its own, so these ten seconds cover reading the request and
    // sending its answer.
    stream.expires_after(std::chrono::seconds(10));
    http::async_read(stream, buffer, request, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec)
        self->stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      else
        self->Write();
    });
  }
  void Write() {
    // Held in a member because async_write uses the message until its handler runs, and that
    // handler still asks it for keep_alive.
    response = std::make_shared<http::response<http::string_body>>(http::status::ok, request.version());
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->set("X-Content-Type-Options", "nosniff");
    response->set(http::field::cache_control, "no-store");
    response->keep_alive(request.keep_alive());
    response->body() = body;
    // Derives Content-Length from the body, so it has to follow the assignment above.
    response->prepare_payload();
    http::async_write(stream, *response, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec || !self->response->keep_alive())
        self->stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      else
        self->Read();
    });
  }
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  http::request<http::empty_body> request;
  std::shared_ptr<http::response<http::string_body>> response;
  const std::string& body;
};

// Keeps one accept pending at a time: the handler starts the session, then calls this again, also
// after a failed accept. The handler runs later from io.run(), so the calls do not nest. Both
// arguments are captured by reference and must outlive the running threads.
void Accept(tcp::acceptor& acceptor, const std::string& body) {
  acceptor.async_accept([&](beast::error_code ec, tcp::socket socket) {
    if (!ec) {
      socket.set_option(tcp::no_delay(true));
      std::make_shared<Session>(std::move(socket), body)->Run();
    }
    Accept(acceptor, body);
  });
}

}  // namespace

// Serves the body on loopback until a stop signal; any layer name other than "httplib" selects
// Beast.
int ServeOtherLayer(const std::string& layer, int port, const std::string& body, int threads) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  if (layer == "httplib") {
    httplib::Server server;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Cache-Control", "no-store");
      res.set_content(body, "text/plain; charset=utf-8");
    });
    // Binding on this thread lets a port that cannot be bound return 1 before the listening thread
    // exists.
    if (!server.bind_to_port("127.0.0.1", port)) return 1;
    std::thread t([&] { server.listen_after_bind(); });
    int sig = 0;
    sigwait(&stop, &sig);
    server.stop();
    t.join();
    return 0;
  }
  boost::asio::io_context io(threads);
  tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  // Queued before the threads start, because io.run() returns at once when it has no work.
  Accept(acceptor, body);
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back([&] { io.run(); });
  int sig = 0;
  sigwait(&stop, &sig);
  // Makes every run() return without waiting for open connections, so the joins below can finish.
  io.stop();
  for (std::thread& t : pool) t.join();
  return 0;
}
