// Runs one operation with the connection lost at every round trip of it, in
// both places of a round trip, over plain and TLS connections, with
// lReConnect on and off, and checks each outcome: the operation did exactly
// its work, or it reported the loss once and left its data as before or as
// after (never half-way), and sent no statement but its own, none that may
// write more often than a clean run does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quellar/query/detail/read_statement.h"
#include "tests/faults/fault_fixture.h"

namespace quellar::test {

struct LossOperation {
  std::string name;
  /// Puts the data back as every run starts from it (on the test's own
  /// connection); may be empty.
  std::function<void()> reset;
  /// Readies the operation on the connection through the proxy, before
  /// the counting starts; may be empty.
  std::function<void(const std::shared_ptr<TQuellarSrv>&)> prepare;
  /// The operation; true when it says it succeeded.
  std::function<bool(const std::shared_ptr<TQuellarSrv>&)> run;
  /// The state the operation changes, as text: the server's rows (read on
  /// the test's own connection), the query's rows and page, a file.
  std::function<std::string()> state;
  /// The internal code the operation reports a loss by, where it has one
  /// of its own (MultiQuery's 9025); 0 for the client's codes.
  int lossCode = 0;
};

class LossSweep : public FaultFixture {
 protected:
  /// A connection through the proxy in the test's database.
  std::shared_ptr<TQuellarSrv> Open(bool tls, bool reconnect) {
    auto srv = ConnectThroughProxy(tls ? TlsOptions() : Value());
    EXPECT_FALSE(srv->lError);
    EXPECT_TRUE(srv->SelectDB(Value(Database())));
    srv->lReConnect = reconnect;
    return srv;
  }

  void Close(const std::shared_ptr<TQuellarSrv>& srv) {
    srv->End();
    EXPECT_TRUE(proxy_.AwaitIdle());
  }

  static int Occurrences(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
  }

  /// Runs the whole sweep of `op`; `rounds` counts the cut runs made.
  void Sweep(const LossOperation& op, int* rounds = nullptr) {
    SCOPED_TRACE(op.name);
    for (const bool tls : {false, true}) {
      for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (reconnect ? ", reconnecting" : ", not reconnecting"));
        // The clean run: its round trips, statements and end state.
        if (op.reset) op.reset();
        auto srv = Open(tls, reconnect);
        if (op.prepare) op.prepare(srv);
        const std::string before = op.state();
        ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
        proxy_.Reset();
        ASSERT_TRUE(op.run(srv));
        const int trips = proxy_.RoundTrips();
        const std::vector<std::string> clean = proxy_.Statements();
        const std::string after = op.state();
        ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
        Close(srv);
        ASSERT_GE(trips, 1);

        for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
          for (int k = 1; k <= trips; ++k) {
            SCOPED_TRACE("cut at round trip " + std::to_string(k) + " of " + std::to_string(trips) +
                         (where == LossProxy::Cut::kBeforeRequest ? ", before the request" : ", before the reply"));
            if (op.reset) op.reset();
            proxy_.Reset();
            srv = Open(tls, reconnect);
            if (op.prepare) op.prepare(srv);
            // A reconnection may load these again: reads sent before.
            const std::vector<std::string> reloads = proxy_.Statements();
            ASSERT_EQ(op.state(), before);
            ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
            proxy_.Reset();
            proxy_.CutAt(k, where);
            const bool ok = op.run(srv);
            const bool fired = proxy_.HasCut();
            const std::vector<std::string> sent = proxy_.Statements();
            const std::vector<ErrorRecord> errors = TakeErrors();
            const std::string state = op.state();
            if (rounds != nullptr) ++*rounds;
            if (!fired) {
              // A TLS run may take fewer round trips than the clean one did.
              EXPECT_TRUE(tls) << "a plain run takes the round trips of the clean one";
              EXPECT_TRUE(ok);
              EXPECT_EQ(errors, std::vector<ErrorRecord>{});
              EXPECT_EQ(state, after);
            } else if (errors.empty()) {
              EXPECT_TRUE(ok) << "nothing reported, so the work must be done";
              EXPECT_EQ(state, after);
            } else {
              EXPECT_FALSE(ok);
              EXPECT_EQ(errors.size(), 1u) << ErrorMessageText(errors.back());
              const ErrorRecord& e = errors.front();
              if (op.lossCode != 0 && e.subsystem == "TQUELLAR") {
                EXPECT_EQ(e.subCode, op.lossCode) << ErrorMessageText(e);
              } else {
                EXPECT_TRUE(ReportsLoss(e)) << ErrorMessageText(e);
              }
              EXPECT_TRUE(state == before || state == after) << "half-done:\n"
                                                             << state << "\nbefore:\n"
                                                             << before << "\nafter:\n"
                                                             << after;
            }
            for (const std::string& s : sent) {
              SCOPED_TRACE(s);
              const bool known =
                  Occurrences(clean, s) > 0 || (Occurrences(reloads, s) > 0 && query::detail::IsReadStatement(s, true));
              EXPECT_TRUE(known) << "a statement the operation does not send";
              if (!query::detail::IsReadStatement(s, true)) {
                EXPECT_LE(Occurrences(sent, s), Occurrences(clean, s)) << "a write sent twice";
              }
            }
            if (reconnect && fired) {
              // The connection goes on, reopened where it was lost.
              EXPECT_TRUE(srv->SqlQuery("DO 1"));
              EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
            }
            Close(srv);
            TakeErrors();
          }
        }
      }
    }
  }
};

}  // namespace quellar::test
