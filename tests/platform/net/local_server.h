/*
 * Gives download tests two loopback peers: one answers from a table of routes, the other lets
 * clients connect and stays mute. LocalServer handles requests on other threads than the test's,
 * so a mutex guards its routes and hit counts. Both bind inside their constructors, so Url is
 * usable as soon as the object exists.
 */
#pragma once
// A loopback HTTP server for download tests: routes set per test, started on a free port and
// stopped (or restarted on the same port) by the test.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class LocalServer {
 public:
  struct Route {
    std::string body;
    std::string type = "application/json";
    int status = 200;
  };

  LocalServer() { Start(0); }
  // Needed before the members go: destroying a joinable std::thread ends the program, and the
  // handler uses the maps and the mutex.
  ~LocalServer() { Stop(); }

  // May be called while the server runs; the next request for the path sees the new route.
  void Set(const std::string& path, std::string body, std::string type = "application/json", int status = 200) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = Route{std::move(body), std::move(type), status};
  }
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown path is inserted with a count of 0. Requests answered with 404 are counted too.
    return m_hits[path];
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int port() const { return m_port; }

  void Stop() {
    if (!m_server) return;
    // The order matters: stop() makes the listening thread return, join waits for that, and only
    // then may the server be destroyed.
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
  }
  // Serves again on the port it had.
  void Restart() {
    Stop();
    // Stop leaves m_port, the routes and the hit counts alone, so they carry over.
    Start(m_port);
  }

 private:
  void Start(int port) {
    m_server = std::make_unique<httplib::Server>();
    // One catch-all pattern, so that routes are looked up at request time and can change after the
    // start.
    m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_hits[req.path];
      auto it = m_routes.find(req.path);
      if (it == m_routes.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type.c_str());
    });
    if (port == 0) m_port = m_server->bind_to_any_port("127.0.0.1");
    else m_server->bind_to_port("127.0.0.1", port);
    m_thread = std::thread([s = m_server.get()] { s->listen_after_bind(); });
  }

  std::unique_ptr<httplib::Server> m_server;
  std::thread m_thread;
  int m_port = 0;
  std::mutex m_mutex;
  std::map<std::string, Route> m_routes;
  std::map<std::string, int> m_hits;
};

// A socket that takes connections into its backlog but never answers.
class SilentServer {
 public:
  SilentServer() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The system completes connections in the backlog without accept(), so a client connects and
    // then waits for a reply.
    listen(m_fd, 8);
    socklen_t len = sizeof a;
    // Reads back the port the system picked for the requested port 0.
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~SilentServer() { close(m_fd); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

}  // namespace testing_support
