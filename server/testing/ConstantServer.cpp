// The benchmark's yardstick: the same HTTP layer, threads and limits as brickfall-board,
// answering every request with one constant body of a given size.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int ServeOtherLayer(const std::string& layer, int port, const std::string& body, int threads);

// Builds the body once, then either hands it to ServeOtherLayer or serves it with libmicrohttpd
// until SIGINT or SIGTERM.
int main(int argc, char** argv) {
  int port = 0, threads = 4;
  size_t bytes = 0;
  std::string layer = "mhd";
  // Flags are read in pairs: with "--port 8080 --bytes 50", i is 1 and then 3. A last flag without
  // a value is ignored, and an unknown flag is skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--port"))
      port = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--layer"))
      layer = argv[i + 1];
    else if (!std::strcmp(argv[i], "--bytes"))
      bytes = std::strtoul(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--threads"))
      threads = std::atoi(argv[i + 1]);
  }
  // atoi gives 0 for text that is not a number, so a missing port and a non-numeric one both end
  // here.
  if (port <= 0) {
    std::fputs("usage: brickfall-board-constant --port N --bytes B [--threads T] [--layer mhd|httplib|beast]\n",
               stderr);
    return 2;
  }
  static std::string body;
  body.assign(bytes, 'x');
  // Makes every 20th byte a newline: 50 bytes get one at index 19 and one at 39, and the last ten
  // bytes stay 'x'.
  for (size_t i = 19; i < body.size(); i += 20) body[i] = '\n';
  if (layer != "mhd") return ServeOtherLayer(layer, port, body, threads);
  // MHD_RESPMEM_PERSISTENT makes the library use the buffer in place, without copying or freeing
  // it, so body must neither change nor go away while the response exists. This one response
  // answers every request.
  MHD_Response* response = MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_PERSISTENT);
  MHD_add_response_header(response, "Content-Type", "text/plain; charset=utf-8");
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(response, "Cache-Control", "no-store");

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked before the daemon starts its threads, which inherit the mask, so that sigwait below
  // receives the signal.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  MHD_Daemon* daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC, static_cast<uint16_t>(port), nullptr, nullptr,
      [](void* cls, MHD_Connection* c, const char*, const char*, const char*, const char*, size_t*, void** call) {
        // As brickfall-board does: answer once the library has settled the request, which
        // keeps the connection alive.
        static int seen;
        // The library calls the handler more than once per request with the same slot, null at
        // first. The address of seen only serves as a non-null mark; its value is never read.
        if (!*call) {
          *call = &seen;
          return MHD_YES;
        }
        return MHD_queue_response(c, MHD_HTTP_OK, static_cast<MHD_Response*>(cls));
      },
      response, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_THREAD_POOL_SIZE,
      static_cast<unsigned>(threads), MHD_OPTION_CONNECTION_LIMIT, 8192u, MHD_OPTION_PER_IP_CONNECTION_LIMIT, 64u,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(16 * 1024), MHD_OPTION_CONNECTION_TIMEOUT, 10u,
      MHD_OPTION_LISTEN_BACKLOG_SIZE, static_cast<unsigned>(SOMAXCONN), MHD_OPTION_END);
  if (!daemon) {
    std::fprintf(stderr, "brickfall-board-constant: cannot listen on port %d\n", port);
    return 1;
  }
  int sig = 0;
  sigwait(&stop, &sig);
  MHD_stop_daemon(daemon);
  // Released after the daemon has stopped, because its threads queue this response until then.
  MHD_destroy_response(response);
  return 0;
}
