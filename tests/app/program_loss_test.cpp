// The exporter program with its connection lost at every round trip of a
// run, over a plain and a TLS connection: a run ends with its table whole,
// or it ends with a report and a status other than 0, and the client.dbf of
// an earlier run is then as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/support/loss_proxy.h"

namespace quellar::test {
namespace {

TEST_F(Program, ALostConnectionLeavesTheTableWholeOrAsItWas) {
  MakeClients(30);
  LossProxy proxy;
  const char* tlsDir = std::getenv("QUELLAR_TEST_TLS_DIR");
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    std::vector<std::pair<std::string, std::string>> settings = Settings();
    settings[0].second = "127.0.0.1";
    settings[3].second = std::to_string(proxy.port());
    if (tls) settings.emplace_back("tls_ca", std::string(tlsDir ? tlsDir : "") + "/ca.pem");
    WriteSettings(SettingsText(settings));

    // A clean run: its round trips, and the table it writes.
    fs::remove(work_ / "client.dbf");
    proxy.Reset();
    ASSERT_EQ(Piped().status, 0);
    ASSERT_TRUE(proxy.AwaitIdle());
    const int trips = proxy.RoundTrips();
    const std::string whole = ReadFile(work_ / "client.dbf");
    ASSERT_EQ(HeaderOf(whole).records, 30u);
    const std::string earlier = "the table of an earlier run";

    for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
      for (int k = 1; k <= trips; ++k) {
        SCOPED_TRACE("cut at round trip " + std::to_string(k) + " of " + std::to_string(trips));
        WriteFile(work_ / "client.dbf", earlier);
        proxy.Reset();
        proxy.CutAt(k, where);
        const RunResult run = Piped();
        ASSERT_TRUE(proxy.AwaitIdle());
        const std::string left = ReadFile(work_ / "client.dbf");
        if (run.status == 0) {
          EXPECT_EQ(run.errors, "");
          EXPECT_EQ(left, whole);
        } else {
          EXPECT_TRUE(proxy.HasCut());
          EXPECT_NE(run.errors, "");
          EXPECT_EQ(left, earlier) << run.errors;
          EXPECT_FALSE(fs::exists(work_ / "client.dbt"));
        }
      }
    }
  }
}

}  // namespace
}  // namespace quellar::test
