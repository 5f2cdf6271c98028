// A loopback proxy between the library and the test server that loses the
// connection at a chosen point: at the Kth round trip or after N bytes. It
// relays bytes untouched, so TLS passes through it as it is.
//
// Usage: connect to host "127.0.0.1" (never "localhost", which would take
// the server's socket) at `proxy.port()`, then
//
//   LossProxy proxy;                        // relays to QUELLAR_TEST_HOST/PORT
//   proxy.Reset();  RunTheOperation();      // a clean run
//   const int trips = proxy.RoundTrips();   // the operation's round trips
//   for (int k = 1; k <= trips; ++k) {
//     ...set up...;  proxy.CutAt(k);  RunTheOperation();  ...check...
//   }
//
// A round trip is one request of the client and the server's reply to it;
// the server's greeting is the first round trip of every connection (a
// reply to no request), so a sweep that begins before the connection is
// made covers the connect itself. The count runs over every connection the
// proxy relays, a reconnection's among them. A cut closes both sides of the
// connection it meets and fires once; connections made after it are relayed
// as before (unless refused).
//
// The farewell a plain connection sends as it closes awaits no reply and may
// reach the proxy after the caller has gone on, so it is neither counted nor
// cut. Over TLS the proxy sees records, not packets: a TLS connect may take
// another number of round trips from one run to the next, and its farewell
// is counted; call AwaitIdle() after ending such a connection and before
// counting or arming again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quellar::test {

class LossProxy {
 public:
  /// Where in its round trip a cut falls.
  enum class Cut {
    kBeforeRequest,  ///< the request never reaches the server
    kBeforeReply,    ///< the server has the request; its reply never reaches the client
  };

  /// Listens on a free loopback port and relays to the test server's
  /// address (QUELLAR_TEST_HOST / QUELLAR_TEST_PORT; throws without them).
  LossProxy();
  /// Relays to `host`:`port` instead.
  LossProxy(const std::string& host, int port);
  /// Closes every relayed connection and stops listening.
  ~LossProxy();
  LossProxy(const LossProxy&) = delete;
  LossProxy& operator=(const LossProxy&) = delete;

  /// The loopback port to connect to (on 127.0.0.1).
  int port() const;

  /// Arms a cut at the `k`th round trip that begins after this call (k >= 1),
  /// replacing a cut armed before.
  void CutAt(int k, Cut where = Cut::kBeforeRequest);
  /// Arms a cut once `bytes` more bytes have been relayed (both directions
  /// counted, in the order they pass), replacing a cut armed before.
  void CutAfterBytes(std::int64_t bytes);
  /// Closes every connection open now.
  void CutNow();
  /// While on, a new connection is closed as soon as it arrives.
  void RefuseNewConnections(bool refuse);
  /// While on, the server's greeting reaches the client with its TLS
  /// capability cleared, as a server without TLS (or someone on the way who
  /// strips it) would greet.
  void OfferNoTls(bool strip);
  /// Disarms the cut and counts from zero again.
  void Reset();
  /// Waits until no connection through the proxy is open any more (for at
  /// most ten seconds); false when one still is.
  bool AwaitIdle() const;

  /// Whether the armed cut has fired.
  bool HasCut() const;
  /// Round trips begun since construction or the last Reset(). Read it once
  /// the operation has returned: a reply is counted before the client has
  /// it, but a request that awaits no reply (the farewell of End) may be
  /// counted a moment later.
  int RoundTrips() const;
  /// Bytes relayed (both directions) since construction or the last Reset().
  std::int64_t Bytes() const;
  /// The text of every statement (COM_QUERY) relayed to the server since
  /// construction or the last Reset(), in order. Connections that switched
  /// to TLS are opaque: their statements are not seen.
  std::vector<std::string> Statements() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quellar::test
