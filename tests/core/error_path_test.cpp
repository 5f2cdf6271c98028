// The error path: message text of a record, the silent kinds of the default
// handler, its report and exit, the recording handler, and guarded regions
// that restore the previous handler on every way out.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_records.h"
#include "quellar/core/error.h"
#include "quellar/core/value.h"

namespace quellar {
namespace {

using coretest::BaseRecord;
using coretest::BoundRecord;
using coretest::ZeroDivisorRecord;

// Builds a record with fixed texts, so that the tables below vary only what a handler decides on:
// the kind, the three permissions and the system error code.
ErrorRecord Record(ErrorKind kind, bool canRetry, bool canDefault, bool canSubstitute, int osCode = 0) {
  ErrorRecord r = BaseRecord(1, "test", "op");
  r.kind = kind;
  r.canRetry = canRetry;
  r.canDefault = canDefault;
  r.canSubstitute = canSubstitute;
  r.osCode = osCode;
  return r;
}

// Keeps the network-error flag as the test found it.
class NetworkFlagGuard {
 public:
  // NetworkErrorFlag gives access to the flag itself, so it can be assigned. Clearing it here lets
  // a test see whether the handler set it.
  NetworkFlagGuard() : saved_(NetworkErrorFlag()) { NetworkErrorFlag() = false; }
  ~NetworkFlagGuard() { NetworkErrorFlag() = saved_; }

 private:
  bool saved_;
};

TEST(ErrorMessageText, BuildsTheReportLine) {
  struct Case {
    const char* what;
    ErrorRecord record;
    std::string want, whole;
  };
  ErrorRecord mysql = BaseRecord(1045, "Access denied for user 'root'@'localhost'", "MYSQLCONNECT");
  mysql.subsystem = "MYSQL";
  ErrorRecord warning = BaseRecord(7, "Careful", "");
  warning.severity = kSeverityWarning;
  // This record has both a file name and an operation. The report line shows the file name in
  // place of the operation, while the whole text gives both: "client.dbf in DBUSEAREA".
  ErrorRecord withFile = BaseRecord(1001, "Open error", "DBUSEAREA");
  withFile.fileName = "client.dbf";
  // Left as constructed, so neither subsystem nor code is known and question marks take their
  // place. The expected text escapes some of them because two question marks and a slash form a
  // trigraph for a backslash in older C++ standards.
  ErrorRecord bare;
  // With an SQL state and a statement present, the report line ends after the description, unlike
  // the MYSQLCONNECT record above. The operation then appears only in the whole text, followed by
  // the state and the statement.
  ErrorRecord refused = BaseRecord(1146, "Table 'shop.t' doesn't exist", "LoadQuery");
  refused.subsystem = "MYSQL";
  refused.sqlState = "42S02";
  refused.statement = "SELECT * FROM t";
  // The report line as it always was; the whole text (what() of the
  // exception) with every detail the record has.
  const Case cases[] = {
      {"bound error", BoundRecord(), "Error BASE/1132  Bound error: array access",
       "Error BASE/1132  Bound error: array access"},
      {"server error", mysql, "Error MYSQL/1045  Access denied for user 'root'@'localhost': MYSQLCONNECT",
       "Error MYSQL/1045  Access denied for user 'root'@'localhost': MYSQLCONNECT"},
      {"warning without operation", warning, "Warning BASE/7  Careful", "Warning BASE/7  Careful"},
      {"file name before operation", withFile, "Error BASE/1001  Open error: client.dbf",
       "Error BASE/1001  Open error: client.dbf in DBUSEAREA"},
      {"refused statement", refused, "Error MYSQL/1146  Table 'shop.t' doesn't exist",
       "Error MYSQL/1146  Table 'shop.t' doesn't exist in LoadQuery [SQLSTATE 42S02]; statement: SELECT * FROM t"},
      {"nothing known", bare, "Error ?\?\?/?\?\?", "Error ?\?\?/?\?\?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorMessageText(c.record), c.want);
    EXPECT_EQ(ErrorWholeText(c.record), c.whole);
    // The exception carries the whole text, not the shorter report line.
    EXPECT_STREQ(Error(c.record).what(), c.whole.c_str());
  }
}

TEST(DefaultErrorHandler, SettlesFourKindsSilently) {
  struct Case {
    const char* what;
    ErrorRecord record;
    bool settled;
    ErrorAction action;
    bool networkFlag;
  };
  // A kind is settled only together with the permission its answer needs: zero division with
  // canSubstitute, a lock with canRetry, an append lock with canDefault, and an open failure with
  // canDefault and system code 32. The network flag rises only for the last two kinds, and only
  // when they are settled.
  const Case cases[] = {
      {"division by zero with substitute", Record(ErrorKind::kZeroDivision, false, false, true), true,
       ErrorAction::kSubstitute, false},
      {"division by zero without substitute", Record(ErrorKind::kZeroDivision, false, true, false), false,
       ErrorAction::kDefault, false},
      {"retryable lock", Record(ErrorKind::kLock, true, false, false), true, ErrorAction::kRetry, false},
      {"lock without retry", Record(ErrorKind::kLock, false, true, false), false, ErrorAction::kDefault, false},
      {"sharing violation on open", Record(ErrorKind::kOpen, false, true, false, 32), true, ErrorAction::kDefault,
       true},
      {"other open failure", Record(ErrorKind::kOpen, false, true, false, 2), false, ErrorAction::kDefault, false},
      {"sharing violation without default", Record(ErrorKind::kOpen, true, false, false, 32), false,
       ErrorAction::kDefault, false},
      {"append lock with default", Record(ErrorKind::kAppendLock, false, true, false), true, ErrorAction::kDefault,
       true},
      {"append lock without default", Record(ErrorKind::kAppendLock, true, false, false), false, ErrorAction::kDefault,
       false},
      {"other kind, all allowed", Record(ErrorKind::kOther, true, true, true), false, ErrorAction::kDefault, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so a flag raised by one row cannot leak into the next.
    NetworkFlagGuard flag;
    ErrorAction action = ErrorAction::kDefault;
    EXPECT_EQ(SettleSilently(c.record, action), c.settled);
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(NetworkErrorFlag(), c.networkFlag);
    // Only settled records may be passed on: for the others the default handler reports and ends
    // the process, which would stop the test run.
    if (c.settled) {
      EXPECT_EQ(DefaultErrorHandler(c.record), c.action);
    }
  }
}

TEST(DefaultErrorHandler, IsInForceWhenNothingElseIs) {
  using Fn = ErrorAction (*)(const ErrorRecord&);
  // target returns null unless the stored callable has exactly this type, so a lambda or a
  // recording handler would fail the next line. The test thus relies on other tests restoring the
  // handler they replace.
  const Fn* target = CurrentErrorHandler().target<Fn>();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(*target, &DefaultErrorHandler);
}

TEST(DefaultErrorHandler, DivisionByZeroSilentlyYieldsZero) {
  ErrorHandler previous = SetErrorHandler(DefaultErrorHandler);
  Value q = Value(1) / Value(0);
  Value r = Value::Real(2.5, 1) % Value(0);
  // The handler is restored before the checks, so that none of them runs under the replaced one.
  SetErrorHandler(previous);
  EXPECT_EQ(q, Value(0));
  EXPECT_EQ(r, Value(0));
}

// EXPECT_EXIT runs its statement in a child process, so neither the handler set there nor the exit
// touches this one. The last argument is a pattern searched for in the child's error output.
TEST(DefaultErrorHandlerDeathTest, ReportsAndEndsWithStatusOne) {
  EXPECT_EXIT(
      {
        SetErrorHandler(DefaultErrorHandler);
        Value::NewArray().at(1);
      },
      ::testing::ExitedWithCode(1), "Error BASE/1132  Bound error: array access");
  // The plus sign stands in brackets because it is special in a pattern, as the parentheses are
  // further down.
  EXPECT_EXIT(
      {
        SetErrorHandler(DefaultErrorHandler);
        Value a = Value("a") + Value(1);
      },
      ::testing::ExitedWithCode(1), "Error BASE/1081  Argument error: [+]");
  // With an empty operation and a system code, the report ends in the file name and the code in
  // parentheses.
  ErrorRecord withOs = BaseRecord(1001, "Open error", "");
  withOs.fileName = "client.dbf";
  withOs.osCode = 5;
  EXPECT_EXIT(DefaultErrorHandler(withOs), ::testing::ExitedWithCode(1),
              "Error BASE/1001  Open error: client.dbf [(]DOS Error 5[)]");
}

TEST(DefaultErrorHandlerDeathTest, RunsExitHooksBeforeEnding) {
  // The pattern fixes the order: the report line comes first, then the output of the hook. The
  // hook is added in the child only and does not stay registered here.
  EXPECT_EXIT(
      {
        AddExitHook([] { std::fputs("hook ran\n", stderr); });
        DefaultErrorHandler(BoundRecord());
      },
      ::testing::ExitedWithCode(1), "array access\nhook ran");
}

TEST(RecordingErrorHandler, KeepsRecordsAndRestoresThePreviousHandler) {
  // Two handlers are nested. The inner one takes the bound error alone, and once it is destroyed
  // the division reaches the outer one, which must have stayed empty until then.
  RecordingErrorHandler outer;
  {
    RecordingErrorHandler inner;
    Value().get(Value("k"));
    EXPECT_EQ(inner.records(), std::vector<ErrorRecord>{BoundRecord()});
  }
  EXPECT_TRUE(outer.records().empty());
  Value(1) / Value(0);
  EXPECT_EQ(outer.records(), std::vector<ErrorRecord>{ZeroDivisorRecord(1340, "/")});
  outer.clear();
  EXPECT_TRUE(outer.records().empty());
}

TEST(RecordingErrorHandler, AnswersWithinWhatTheRecordAllows) {
  struct Case {
    ErrorAction configured;
    ErrorRecord record;
    ErrorAction answer;
  };
  // The configured action is given only if the record permits it. In the second row retry is
  // configured but just the default is allowed, and in the third only substitution is, so those
  // are the answers. In the last row the configured default wins although a retry is allowed.
  const Case cases[] = {
      {ErrorAction::kRetry, Record(ErrorKind::kLock, true, false, false), ErrorAction::kRetry},
      {ErrorAction::kRetry, Record(ErrorKind::kLock, false, true, false), ErrorAction::kDefault},
      {ErrorAction::kDefault, Record(ErrorKind::kZeroDivision, false, false, true), ErrorAction::kSubstitute},
      {ErrorAction::kDefault, Record(ErrorKind::kOther, true, true, false), ErrorAction::kDefault},
  };
  for (const Case& c : cases) {
    // A new handler for each row starts with no records, so exactly one is expected.
    RecordingErrorHandler errors(c.configured);
    EXPECT_EQ(RaiseError(c.record), c.answer);
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{c.record});
  }
}

TEST(GuardedRegion, ThrowsTheRecordWithinItsExtent) {
  RecordingErrorHandler outside;
  try {
    // Within the region a raise throws an Error instead of going to the recording handler. The
    // region is destroyed while the stack unwinds, before the catch body runs.
    GuardedRegion region;
    Value::NewArray(1).at(2);
    ADD_FAILURE() << "the raise did not leave the region";
  } catch (const Error& e) {
    EXPECT_EQ(e.record(), BoundRecord());
    EXPECT_STREQ(e.what(), "Error BASE/1132  Bound error: array access");
  }
  // The previous handler is in force again after the exception.
  Value::NewArray(1).at(2);
  // Exactly one record: the raise inside the region was thrown and not recorded as well.
  EXPECT_EQ(outside.records(), std::vector<ErrorRecord>{BoundRecord()});
}

TEST(GuardedRegion, RestoresOnNormalExitAndOnForeignExceptions) {
  RecordingErrorHandler outside;
  { GuardedRegion region; }
  // Recorded by the outside handler, as the empty region above has already ended. The same call
  // after the foreign exception adds the second of the two records expected at the end.
  Value().at(1);
  try {
    GuardedRegion region;
    throw std::runtime_error("not a record");
  } catch (const std::runtime_error&) {
  }
  Value().at(1);
  EXPECT_EQ(outside.records(), std::vector<ErrorRecord>(2, BoundRecord()));
}

TEST(GuardedRegion, NestedRegionsUnwindOneAtATime) {
  RecordingErrorHandler outside;
  std::vector<std::string> caught;
  try {
    // The inner try block lies wholly inside this region. After the inner error is caught, the
    // outer region is in force again, so the division throws to the outer catch and never reaches
    // the recording handler.
    GuardedRegion outer;
    try {
      GuardedRegion inner;
      Value("a") - Value("b");
    } catch (const Error& e) {
      caught.push_back("inner " + e.record().operation);
    }
    // Still inside the outer region.
    Value(1) / Value(0);
  } catch (const Error& e) {
    caught.push_back("outer " + e.record().operation);
  }
  EXPECT_EQ(caught, (std::vector<std::string>{"inner -", "outer /"}));
  EXPECT_TRUE(outside.records().empty());
}

TEST(RunGuarded, YieldsTheRecordOrNothing) {
  RecordingErrorHandler outside;
  std::vector<std::string> steps;
  // The raise leaves the function at once, so "after" is never added and the record comes back as
  // the result. A function that runs to its end gives an empty optional.
  std::optional<ErrorRecord> abandoned = RunGuarded([&] {
    steps.push_back("before");
    Value::NewHash().get(Value("flags"));
    steps.push_back("after");
  });
  ASSERT_TRUE(abandoned.has_value());
  EXPECT_EQ(*abandoned, BoundRecord());
  EXPECT_EQ(steps, std::vector<std::string>{"before"});

  EXPECT_FALSE(RunGuarded([&] { steps.push_back("clean"); }).has_value());
  EXPECT_EQ(steps.back(), "clean");

  // Raised outside any guard, this goes to the recording handler again. It is the only record
  // there, so the guarded error was not recorded too.
  Value::NewHash().get(Value("k"));
  EXPECT_EQ(outside.records(), std::vector<ErrorRecord>{BoundRecord()});
}

TEST(RaiseError, ReturnsTheHandlersAnswer) {
  // The handler chooses by subCode, so two different answers show that RaiseError hands back what
  // the handler returned and not a fixed action.
  ErrorHandler previous = SetErrorHandler(
      [](const ErrorRecord& r) { return r.subCode == 1 ? ErrorAction::kRetry : ErrorAction::kSubstitute; });
  EXPECT_EQ(RaiseError(BaseRecord(1, "", "")), ErrorAction::kRetry);
  EXPECT_EQ(RaiseError(BaseRecord(2, "", "")), ErrorAction::kSubstitute);
  SetErrorHandler(previous);
}

}  // namespace
}  // namespace quellar
