// A server fixture whose connections under test go through a loss proxy,
// with the texts that tell a lost connection from other failures.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quellar/client/errors.h"
#include "tests/server/server_fixture.h"
#include "tests/support/loss_proxy.h"

namespace quellar::test {

class FaultFixture : public ServerFixture {
 protected:
  /// Options of the connection that asks for TLS with the test server.
  static Value TlsOptions() {
    Value options = Value::NewHash();
    options.put(Value("tls"), Value(true));
    return options;
  }

  /// A server object connected through the proxy; `options` as New takes them.
  std::shared_ptr<TQuellarSrv> ConnectThroughProxy(const Value& options = {}) {
    return TQuellarSrv::New(Value("127.0.0.1"), Value(address_.user), Value(address_.password), Value(proxy_.port()),
                            Value(0), Value(""), Value(), options);
  }

  /// The first cell of a one-row query, trimmed.
  static std::string Probe(TQuellarSrv& srv, const std::string& sql) {
    auto query = srv.Query(sql);
    const std::string cell = query->FieldGet(Value(1)).str();
    query->End();
    return cell.substr(0, cell.find_last_not_of(' ') + 1);
  }

  /// Whether `rec` reports a lost connection, in its plain or its TLS form.
  static bool ReportsLoss(const ErrorRecord& rec) {
    return rec.subsystem == "MYSQL" && IsConnectionLost(rec.subCode, rec.description);
  }

  LossProxy proxy_;
};

}  // namespace quellar::test
