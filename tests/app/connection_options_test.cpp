// The optional connection keys of section "mysql": how they are read, and
// the exporter connecting with them (socket, character set, TLS, timeouts),
// or ending as a failed connection when it refuses them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/connection_options.h"
#include "client/connect_options.h"
#include "tests/app/program_fixture.h"

namespace quellar::test {
namespace {

Value Section(const std::vector<std::pair<std::string, std::string>>& keys) {
  Value section = Value::NewHash();
  for (const auto& [key, value] : keys) section.put(Value(key), Value(value));
  return section;
}

TEST(ConnectionOptions, KeysBecomeTheServerObjectsOptions) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::pair<std::string, Value>> expected;  // empty: NIL
  };
  const Case cases[] = {
      {"the six keys only",
       {{"host", "h"}, {"user", "u"}, {"psw", "p"}, {"port", "1"}, {"dbname", "d"}, {"flags", "0"}},
       {}},
      {"texts as written",
       {{"charset", "latin1"}, {"socket", "/run/db.sock"}, {"tls_ca", "ca.pem"}},
       {{"charset", Value("latin1")}, {"socket", Value("/run/db.sock")}, {"tls_ca", Value("ca.pem")}}},
      {"switches", {{"tls", "YES"}, {"tls_verify", "no"}}, {{"tls", Value(true)}, {"tls_verify", Value(false)}}},
      {"a switch that is neither", {{"tls_verify", "maybe"}}, {{"tls_verify", Value("maybe")}}},
      {"seconds",
       {{"connect_timeout", "5"}, {"read_timeout", " 30 s"}, {"write_timeout", "none"}},
       {{"connect_timeout", Value(5)}, {"read_timeout", Value(30)}, {"write_timeout", Value(0)}}},
      {"keys without values", {{"charset", ""}, {"tls", ""}}, {}},
      {"other case is another key", {{"Charset", "latin1"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value options = app::ConnectionOptions(Section(c.keys));
    if (c.expected.empty()) {
      EXPECT_TRUE(options.isNil()) << options.str();
      continue;
    }
    ASSERT_TRUE(options.isHash());
    EXPECT_EQ(options.size(), c.expected.size());
    for (const auto& [key, value] : c.expected) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(options.get(Value(key)).exactEquals(value)) << options.get(Value(key)).str();
    }
  }
}

// Every key the client layer takes, written in the section as its kind is
// written there, reaches the client's reading of the options, which takes it
// into its place.
TEST(ConnectionOptions, EveryKeyOfTheClientLayerIsReadAndTaken) {
  for (const ConnectOptionKey& key : kConnectOptionKeys) {
    SCOPED_TRACE(std::string(key.name));
    const char* written = key.kind == ConnectOptionKind::kText      ? "value"
                          : key.kind == ConnectOptionKind::kLogical ? "yes"
                                                                    : "7";
    const Value options = app::ConnectionOptions(Section({{std::string(key.name), written}}));
    ASSERT_TRUE(options.isHash());
    EXPECT_EQ(options.size(), 1u);
    ConnectOptions read;
    std::string bad;
    ASSERT_TRUE(ReadConnectOptions(options, read, bad)) << bad;
    switch (key.kind) {
      case ConnectOptionKind::kText:
        EXPECT_EQ(read.*key.text, "value");
        break;
      case ConnectOptionKind::kLogical:
        EXPECT_TRUE(read.*key.logical);
        break;
      case ConnectOptionKind::kSeconds:
        EXPECT_EQ(read.*key.seconds, 7u);
        break;
    }
  }
}

std::string TlsFile(const std::string& name) {
  const char* dir = std::getenv("QUELLAR_TEST_TLS_DIR");
  return std::string(dir ? dir : "") + "/" + name;
}

TEST_F(Program, ConnectsWithTheOptionalKeys) {
  MakeClients(3);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::string host;
  };
  const Case cases[] = {
      {"socket", {{"socket", server_.socket}}, "localhost"},
      {"character set and timeouts",
       {{"charset", "latin1"}, {"connect_timeout", "5"}, {"read_timeout", "30"}, {"write_timeout", "30"}},
       server_.host},
      {"tls", {{"tls_ca", TlsFile("ca.pem")}, {"tls_verify", "yes"}}, server_.host},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> settings = Settings();
    settings[0].second = c.host;
    settings.insert(settings.end(), c.keys.begin(), c.keys.end());
    WriteSettings(SettingsText(settings));
    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    ASSERT_TRUE(fs::exists(work_ / "client.dbf"));
    EXPECT_EQ(HeaderOf(ReadFile(work_ / "client.dbf")).records, 3u);
    fs::remove(work_ / "client.dbf");
  }
}

TEST_F(Program, OptionsTheConnectionRefusesEndItAsAFailedConnection) {
  MakeClients(3);
  const std::vector<std::pair<std::string, std::string>> refused[] = {
      {{"tls_verify", "maybe"}},                                     // no switch: the connection takes none
      {{"tls_ca", TlsFile("other-ca.pem")}, {"tls_verify", "yes"}},  // a CA that did not sign the server's
  };
  for (const auto& keys : refused) {
    SCOPED_TRACE(keys[0].second);
    std::vector<std::pair<std::string, std::string>> settings = Settings();
    settings.insert(settings.end(), keys.begin(), keys.end());
    WriteSettings(SettingsText(settings));
    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.output, "");
    EXPECT_TRUE(piped.errors.starts_with("Cannot connect: host " + server_.host + ", port ")) << piped.errors;
    EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
  }
}

}  // namespace
}  // namespace quellar::test
