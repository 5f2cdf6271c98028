// The loss proxy: one thread accepts, two threads relay each connection
// (one a direction, so a client that stops reading holds up nobody else);
// the counts and the armed cut live under one lock.
#include "tests/support/loss_proxy.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/test_server.h"

namespace quellar::test {
namespace {

enum class Direction { kNone, kToServer, kToClient };

// The MySQL protocol's command byte of a statement sent as text.
constexpr unsigned char kComQuery = 0x03;
// ... and of the farewell before closing.
constexpr unsigned char kComQuit = 0x01;
// A client's first packet of this length asks the server to switch to TLS;
// everything after it is opaque.
constexpr std::size_t kTlsRequestLength = 32;

void ShutDown(int fd) { ::shutdown(fd, SHUT_RDWR); }

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

int ConnectTo(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

}  // namespace

struct LossProxy::State {
  struct Link {
    int client = -1;
    int server = -1;
    std::thread to_server;
    std::thread to_client;
    std::atomic<int> finished{0};
    // Under the state's lock:
    Direction last = Direction::kNone;
    int trip = 0;  // the round trip under way on this connection
    bool handshake_seen = false;
    bool opaque = false;
    std::string pending;  // client bytes not yet parsed into packets
  };
  enum class Armed { kNothing, kTrip, kBytes };

  std::string upstream_host;
  int upstream_port = 0;
  int listener = -1;
  int port = 0;
  std::thread acceptor;

  mutable std::mutex lock;
  std::vector<std::unique_ptr<Link>> links;
  bool stopping = false;
  bool refuse = false;
  bool strip_tls = false;
  bool has_cut = false;
  Armed armed = Armed::kNothing;
  Cut where = Cut::kBeforeRequest;
  int cut_trip = 0;
  std::int64_t cut_bytes = 0;
  int trips = 0;
  std::int64_t bytes = 0;
  std::vector<std::string> statements;

  void Listen() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      const std::string reason = std::strerror(errno);
      if (listener >= 0) ::close(listener);
      throw std::runtime_error("the loss proxy cannot listen on a loopback port: " + reason);
    }
    port = ntohs(address.sin_port);
    acceptor = std::thread([this] { Accept(); });
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    ShutDown(listener);
    acceptor.join();
    ::close(listener);
    // The relays take the lock on their way out: join them without it.
    std::vector<std::unique_ptr<Link>> left;
    {
      std::lock_guard<std::mutex> hold(lock);
      left.swap(links);
    }
    for (auto& link : left) {
      ShutDown(link->client);
      ShutDown(link->server);
    }
    for (auto& link : left) Close(*link);
  }

  static void Close(Link& link) {
    link.to_server.join();
    link.to_client.join();
    ::close(link.client);
    ::close(link.server);
  }

  // Joins and closes the connections whose both directions have ended.
  void Reap() {
    for (auto it = links.begin(); it != links.end();) {
      if ((*it)->finished.load() == 2) {
        Close(**it);
        it = links.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Accept() {
    for (;;) {
      const int client = ::accept(listener, nullptr, nullptr);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      {
        std::lock_guard<std::mutex> hold(lock);
        Reap();
        if (stopping || refuse) {
          ::close(client);
          if (stopping) return;
          continue;
        }
      }
      const int server = ConnectTo(upstream_host, upstream_port);
      if (server < 0) {
        ::close(client);
        continue;
      }
      auto link = std::make_unique<Link>();
      link->client = client;
      link->server = server;
      Link* raw = link.get();
      std::lock_guard<std::mutex> hold(lock);
      if (stopping) {
        ::close(client);
        ::close(server);
        return;
      }
      raw->to_server = std::thread([this, raw] { Relay(*raw, true); });
      raw->to_client = std::thread([this, raw] { Relay(*raw, false); });
      links.push_back(std::move(link));
    }
  }

  // Under the lock: how many of the `size` bytes just read go on, and
  // whether the connection is cut after them.
  std::size_t Admit(Link& link, bool from_client, char* data, std::size_t size, bool& cut) {
    const Direction direction = from_client ? Direction::kToServer : Direction::kToClient;
    if (!from_client && link.last == Direction::kNone && strip_tls) StripTls(data, size);
    std::size_t admitted = size;
    // The farewell of a plain connection awaits no reply and may arrive after
    // the caller has gone on: counting it would shift the count of what
    // follows, so it is relayed uncounted and never cut.
    if (from_client && IsFarewell(link, data, size)) {
      link.last = direction;
      bytes += static_cast<std::int64_t>(size);
      return size;
    }
    if (direction != link.last) {
      const bool begins = from_client || link.last == Direction::kNone;
      if (begins) link.trip = ++trips;
      link.last = direction;
      if (armed == Armed::kTrip && link.trip == cut_trip &&
          ((begins && where == Cut::kBeforeRequest) || !from_client)) {
        cut = true;
        admitted = 0;
      }
    }
    if (!cut && armed == Armed::kBytes && bytes + static_cast<std::int64_t>(size) >= cut_bytes) {
      cut = true;
      admitted = static_cast<std::size_t>(cut_bytes - bytes);
    }
    if (cut) {
      armed = Armed::kNothing;
      has_cut = true;
    }
    bytes += static_cast<std::int64_t>(admitted);
    if (from_client && !link.opaque) Parse(link, data, admitted);
    return admitted;
  }

  // Clears the TLS bit of the capabilities in a greeting that came whole:
  // length and sequence, protocol version 10, the server's version up to its
  // NUL, the connection id and 8 bytes of the scramble with a filler byte,
  // then the low two bytes of the capabilities.
  static void StripTls(char* data, std::size_t size) {
    constexpr unsigned char kTlsCapability = 0x08;  // CLIENT_SSL (0x0800), in the second byte
    if (size < 5 || static_cast<unsigned char>(data[4]) != 10) return;
    const void* nul = std::memchr(data + 5, 0, size - 5);
    if (nul == nullptr) return;
    const std::size_t capabilities = static_cast<std::size_t>(static_cast<const char*>(nul) - data) + 1 + 4 + 8 + 1;
    if (capabilities + 2 > size) return;
    data[capabilities + 1] = static_cast<char>(static_cast<unsigned char>(data[capabilities + 1]) & ~kTlsCapability);
  }

  static bool IsFarewell(const Link& link, const char* data, std::size_t size) {
    static constexpr unsigned char kComQuitPacket[] = {1, 0, 0, 0, kComQuit};
    return link.handshake_seen && !link.opaque && size == sizeof kComQuitPacket &&
           std::memcmp(data, kComQuitPacket, size) == 0;
  }

  // Under the lock: takes the statements out of the client's packets.
  void Parse(Link& link, const char* data, std::size_t size) {
    link.pending.append(data, size);
    for (;;) {
      if (link.pending.size() < 4) return;
      const auto* head = reinterpret_cast<const unsigned char*>(link.pending.data());
      const std::size_t length = head[0] | (head[1] << 8U) | (head[2] << 16U);
      const unsigned sequence = head[3];
      if (link.pending.size() < 4 + length) return;
      const std::string payload = link.pending.substr(4, length);
      link.pending.erase(0, 4 + length);
      if (!link.handshake_seen) {
        link.handshake_seen = true;
        if (length == kTlsRequestLength) {
          link.opaque = true;
          link.pending.clear();
          return;
        }
      } else if (sequence == 0 && !payload.empty() && static_cast<unsigned char>(payload[0]) == kComQuery) {
        statements.push_back(payload.substr(1));
      }
    }
  }

  void Relay(Link& link, bool from_client) {
    const int from = from_client ? link.client : link.server;
    const int to = from_client ? link.server : link.client;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      bool cut = false;
      std::size_t admitted = 0;
      {
        std::lock_guard<std::mutex> hold(lock);
        admitted = Admit(link, from_client, buffer, static_cast<std::size_t>(got), cut);
      }
      if (!SendAll(to, buffer, admitted) || cut) break;
    }
    // Either side ending (or a cut) ends the connection on both.
    ShutDown(link.client);
    ShutDown(link.server);
    link.finished.fetch_add(1);
  }
};

namespace {

std::string TestServerHost() { return TestServer::FromEnvironment().host; }
int TestServerPort() { return TestServer::FromEnvironment().port; }

}  // namespace

LossProxy::LossProxy() : LossProxy(TestServerHost(), TestServerPort()) {}

LossProxy::LossProxy(const std::string& host, int port) : state_(std::make_shared<State>()) {
  state_->upstream_host = host;
  state_->upstream_port = port;
  state_->Listen();
}

LossProxy::~LossProxy() { state_->Stop(); }

int LossProxy::port() const { return state_->port; }

void LossProxy::CutAt(int k, Cut where) {
  if (k < 1) throw std::invalid_argument("LossProxy::CutAt: round trips count from 1");
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->armed = State::Armed::kTrip;
  state_->where = where;
  state_->cut_trip = state_->trips + k;
  state_->has_cut = false;
}

void LossProxy::CutAfterBytes(std::int64_t bytes) {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->armed = State::Armed::kBytes;
  state_->cut_bytes = state_->bytes + bytes;
  state_->has_cut = false;
}

void LossProxy::CutNow() {
  std::lock_guard<std::mutex> hold(state_->lock);
  for (auto& link : state_->links) {
    ShutDown(link->client);
    ShutDown(link->server);
  }
}

void LossProxy::RefuseNewConnections(bool refuse) {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->refuse = refuse;
}

void LossProxy::OfferNoTls(bool strip) {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->strip_tls = strip;
}

void LossProxy::Reset() {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->armed = State::Armed::kNothing;
  state_->has_cut = false;
  state_->trips = 0;
  state_->bytes = 0;
  state_->statements.clear();
  // Connections open now go on counting from zero.
  for (auto& link : state_->links) link->trip = 0;
}

bool LossProxy::AwaitIdle() const {
  for (int wait = 0; wait < 10000; ++wait) {
    {
      std::lock_guard<std::mutex> hold(state_->lock);
      bool open = false;
      for (const auto& link : state_->links) open = open || link->finished.load() < 2;
      if (!open) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool LossProxy::HasCut() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->has_cut;
}

int LossProxy::RoundTrips() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->trips;
}

std::int64_t LossProxy::Bytes() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->bytes;
}

std::vector<std::string> LossProxy::Statements() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->statements;
}

}  // namespace quellar::test
