// The optional connection keys of section "mysql": how they are read, and
// the exporter connecting with them (socket, character set, TLS, timeouts),
// or ending as a failed connection when it refuses them.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/connection_options.h"
#include "app/export_errors.h"
#include "quellar/client/connect_options.h"
#include "quellar/core/error.h"
#include "tests/app/program_fixture.h"

namespace quellar::test {
namespace {

// Every value goes in as text, so switches and seconds reach ConnectionOptions as words still to
// be read.
Value Section(const std::vector<std::pair<std::string, std::string>>& keys) {
  Value section = Value::NewHash();
  for (const auto& [key, value] : keys) section.put(Value(key), Value(value));
  return section;
}

// Handed to ConnectionOptions as the keys that are not options; the first case below expects NIL
// when a section holds nothing else.
constexpr std::array<std::string_view, 6> kSettingKeys = {"host", "user", "psw", "port", "dbname", "flags"};

// Checks the kind each key's text becomes: text, logical or number. A key with an empty value is
// left out of the result, as if it had not been written.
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
      {"switch words of the export section",
       {{"tls", "On"}, {"tls_verify", ".F."}},
       {{"tls", Value(true)}, {"tls_verify", Value(false)}}},
      {"seconds",
       {{"connect_timeout", "5"}, {"read_timeout", "30"}, {"write_timeout", "0"}},
       {{"connect_timeout", Value(5)}, {"read_timeout", Value(30)}, {"write_timeout", Value(0)}}},
      {"keys without values", {{"charset", ""}, {"tls", ""}}, {}},
  };
  // One handler serves all the cases, so a record raised by any of them also fails those after it.
  RecordingErrorHandler errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Value> options = app::ConnectionOptions(Section(c.keys), kSettingKeys);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
    // With no option set the result is NIL, not an empty hash. It still has a value: an empty
    // optional means a refused key.
    if (c.expected.empty()) {
      EXPECT_TRUE(options->isNil()) << options->str();
      continue;
    }
    ASSERT_TRUE(options->isHash());
    // The size is compared as well, because the loop below looks only for expected keys and would
    // miss one too many.
    EXPECT_EQ(options->size(), c.expected.size());
    for (const auto& [key, value] : c.expected) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(options->get(Value(key)).exactEquals(value)) << options->get(Value(key)).str();
    }
  }
}

// Every key the client layer takes, written in the section as its kind is
// written there, reaches the client's reading of the options, which takes it
// into its place.
TEST(ConnectionOptions, EveryKeyOfTheClientLayerIsReadAndTaken) {
  // Walks the client layer's own table, so a key added there is tested without a change here.
  for (const ConnectOptionKey& key : kConnectOptionKeys) {
    SCOPED_TRACE(std::string(key.name));
    // The last branch covers the seconds; "7" must come back as the number 7 below.
    const char* written = key.kind == ConnectOptionKind::kText      ? "value"
                          : key.kind == ConnectOptionKind::kLogical ? "yes"
                                                                    : "7";
    const std::optional<Value> options =
        app::ConnectionOptions(Section({{std::string(key.name), written}}), kSettingKeys);
    ASSERT_TRUE(options && options->isHash());
    EXPECT_EQ(options->size(), 1u);
    ConnectOptions read;
    std::string bad;
    ASSERT_TRUE(ReadConnectOptions(*options, read, bad)) << bad;
    switch (key.kind) {
      // The table entry holds a pointer to the member of ConnectOptions that the key fills, so the
      // check reads the very place the key names.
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

// Each bad value must give no options at all and exactly one record, which carries the key and
// value as "key=value".
TEST(ConnectionOptions, AValueOfAnotherKindIsRefusedByItsRecord) {
  struct Case {
    std::string key;
    std::string value;
    app::ExportError error;
  };
  // 99999999999 is a whole number but does not fit in 32 bits, and is refused with the same error
  // as "five". A negative number and a fraction are refused too.
  const Case cases[] = {
      {"tls", "maybe", app::kExportNotASwitch},
      {"tls_verify", "yes please", app::kExportNotASwitch},
      {"connect_timeout", "five", app::kExportNotSeconds},
      {"read_timeout", "30 s", app::kExportNotSeconds},
      {"write_timeout", "-1", app::kExportNotSeconds},
      {"connect_timeout", "1.5", app::kExportNotSeconds},
      {"read_timeout", "99999999999", app::kExportNotSeconds},
      {"write_timeout", "none", app::kExportNotSeconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.value);
    // Made anew for each case, so the comparison below sees only this case's record.
    RecordingErrorHandler errors;
    // The valid charset beside the bad key shows that one refused key withholds the others as
    // well.
    EXPECT_FALSE(app::ConnectionOptions(Section({{"charset", "latin1"}, {c.key, c.value}}), kSettingKeys));
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{app::ExportErrorRecord(c.error, c.key + "=" + c.value)});
  }
}

std::string TlsFile(const std::string& name) {
  // getenv gives null for a variable that is not set, and a std::string must not be built from
  // null; the path then starts at the root.
  const char* dir = std::getenv("QUELLAR_TEST_TLS_DIR");
  return std::string(dir ? dir : "") + "/" + name;
}

// Runs the whole program once for each group of keys; three exported records show that the
// connection worked.
TEST_F(Program, ConnectsWithTheOptionalKeys) {
  MakeClients(3);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::string host;
  };
  // The MySQL client library uses a socket file only for the host "localhost", so the socket case
  // replaces the host. The TLS case names a CA and asks for verification without the key "tls"
  // itself.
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
    // Relies on the host being the first entry of Settings().
    settings[0].second = c.host;
    settings.insert(settings.end(), c.keys.begin(), c.keys.end());
    WriteSettings(SettingsText(settings));
    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    ASSERT_TRUE(fs::exists(work_ / "client.dbf"));
    EXPECT_EQ(HeaderOf(ReadFile(work_ / "client.dbf")).records, 3u);
    // Removed so that the next case cannot pass on the file of this one.
    fs::remove(work_ / "client.dbf");
  }
}

// A connection that fails ends with status 2, where a key of the wrong kind ends with status 1 in
// the test below. No table file may be left behind.
TEST_F(Program, OptionsTheConnectionRefusesEndItAsAFailedConnection) {
  MakeClients(3);
  const std::vector<std::pair<std::string, std::string>> refused[] = {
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
    // Only the start is compared; the port and what follows it are left open.
    EXPECT_TRUE(piped.errors.starts_with("Cannot connect: host " + server_.host + ", port ")) << piped.errors;
    EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
  }
}

// A key of another kind ends the run before it connects, as a key of
// section "export" does; an unknown key is named once on the error output
// and the run goes on.
TEST_F(Program, ConnectionKeysAreCheckedBeforeConnecting) {
  MakeClients(3);
  // Takes the server's place in the refused cases, so that any attempt to connect is noticed.
  Listener listener;
  const std::string warning = "Warning: connect.ini, section mysql: unknown key ";
  struct Case {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string report;  // the report's message when refused
    std::string errors;  // else the run's error output
  };
  // The misspelt "conect_timeout" is intended. "Charset" shows that key names are case-sensitive,
  // and "extra" that an unknown key is named even without a value. Two unknown keys give two
  // warnings, in the order written.
  const Case cases[] = {
      {{{"connect_timeout", "five"}}, "Error EXPORT/1008  Not a whole number of seconds: connect_timeout=five", ""},
      {{{"read_timeout", "30 s"}}, "Error EXPORT/1008  Not a whole number of seconds: read_timeout=30 s", ""},
      {{{"tls_verify", "maybe"}}, "Error EXPORT/1002  Neither yes nor no: tls_verify=maybe", ""},
      {{{"conect_timeout", "2"}}, "", warning + "conect_timeout ignored\n"},
      {{{"Charset", "latin1"}, {"extra", ""}}, "", warning + "Charset ignored\n" + warning + "extra ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0].first + "=" + c.keys[0].second);
    // An accepted case leaves its file behind, and a refused case after it would find that file.
    fs::remove(work_ / "client.dbf");
    std::vector<std::pair<std::string, std::string>> settings = Settings();
    // The fourth entry of Settings() has to be the port. Accepted cases keep the real one, since
    // they must export three records.
    if (!c.report.empty()) settings[3].second = std::to_string(listener.port());  // a connection would show there
    settings.insert(settings.end(), c.keys.begin(), c.keys.end());
    WriteSettings(SettingsText(settings));
    const RunResult piped = Piped();
    if (!c.report.empty()) {
      EXPECT_EQ(piped.status, 1);
      EXPECT_EQ(piped.output, "");
      // The routines listed after "Called from" are not compared.
      EXPECT_TRUE(piped.errors.starts_with("\n" + c.report + "\nCalled from ")) << piped.errors;
      EXPECT_FALSE(listener.Contacted());
      EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
    } else {
      EXPECT_EQ(piped.status, 0);
      EXPECT_EQ(piped.errors, c.errors);
      EXPECT_EQ(HeaderOf(ReadFile(work_ / "client.dbf")).records, 3u);
    }
  }
}

}  // namespace
}  // namespace quellar::test
