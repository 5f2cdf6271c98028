// The settings reader on files written into a temporary directory: first the
// edge cases of the exporter's connection settings, then the syntax rules,
// includes and candidate lists, one table each.
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/core/number.h"
#include "quellar/core/value.h"
#include "tests/support/temp_dir.h"

namespace quellar::app {
namespace {

using namespace std::string_literals;
using Section = std::map<std::string, std::string>;
using Table = std::map<std::string, Section>;

// One input file of a case. The content is written in binary mode, so the CR, LF, NUL and high
// bytes a case spells out reach the reader unchanged.
struct File {
  std::string name;  // may name subfolders, which are made
  std::string content;
};

// Writes the files into a fresh directory and makes it the current one for
// the scope, so that relative candidate and include names resolve among them.
class SettingsDir {
 public:
  // The initialiser list notes the old directory before the body changes it. With an empty list
  // the current directory is still the fresh, empty one, which the candidate cases without files
  // depend on.
  explicit SettingsDir(const std::vector<File>& files) : previous_(std::filesystem::current_path()) {
    for (const File& f : files) {
      // For a plain name such as "s.ini" the parent is the temporary directory itself; finding it
      // already there is no error. For "sub/keep.ini" this makes "sub".
      std::filesystem::create_directories((dir_ / f.name).parent_path());
      // The stream is a temporary, closed at the end of the statement, so the content is on file
      // before the reader opens it.
      std::ofstream(dir_ / f.name, std::ios::binary) << f.content;
    }
    std::filesystem::current_path(dir_.path());
  }
  // The body runs before the members are destroyed, so the process has already left the directory
  // when dir_ goes.
  ~SettingsDir() { std::filesystem::current_path(previous_); }
  // A copy would set the current directory back a second time, at the end of its own life.
  SettingsDir(const SettingsDir&) = delete;
  SettingsDir& operator=(const SettingsDir&) = delete;

 private:
  test::TempDir dir_;
  // The current directory belongs to the whole process, so nested objects of this class must end
  // in the reverse order of their making, as local variables do.
  std::filesystem::path previous_;
};

// The reader's hash of hashes as plain maps, so that whole tables compare and
// print; a key that is no text or a value of another kind fails the test.
Table ToTable(const Value& settings) {
  Table table;
  // ADD_FAILURE is used because the ASSERT macros cannot return from a function with a result. The
  // empty table given back also fails the caller's comparison, since the expected tables name at
  // least MAIN.
  if (!settings.isHash()) {
    ADD_FAILURE() << "the settings are no hash but kind " << settings.code();
    return table;
  }
  for (const auto& [name, section] : settings.hash()->items()) {
    EXPECT_TRUE(name.isText()) << name.str();
    // Indexing makes the entry even when the section holds no keys, so an empty section compares
    // equal to {"MAIN", {}} and is not lost. The plain maps sort their keys, so the order in which
    // the reader stored things is not tested.
    Section& out = table[name.text()];
    if (!section.isHash()) {
      ADD_FAILURE() << "section " << name.str() << " is no hash but kind " << section.code();
      // The bad section stays in the table as an empty one, and the sections after it are still
      // converted and compared.
      continue;
    }
    for (const auto& [key, value] : section.hash()->items()) {
      EXPECT_TRUE(key.isText() && value.isText()) << name.str() << "/" << key.str();
      out[key.text()] = value.text();
    }
  }
  return table;
}

// What a lookup of an absent section or key must leave with the error handler. The four fields are
// the parts of the program's report "Error BASE/1132  Bound error: array access".
ErrorRecord BoundError() {
  ErrorRecord record;
  record.subsystem = "BASE";
  record.subCode = 1132;
  record.description = "Bound error";
  record.operation = "array access";
  return record;
}

// A lookup as the exporter makes it: the section, then the key in it (no key
// when the section itself is the one looked up).
struct Lookup {
  std::string section;
  // Empty means the lookup stops at the section. A key whose name is empty, which a line such as
  // "=v" does produce, can therefore not be looked up through this struct.
  std::string key;
};

struct EdgeCase {
  const char* title;
  std::string ini;                               // the content of connect.ini
  // MAIN must be listed even when no key stands before the first header, because the reader makes
  // that section in any case.
  Table expected;                                // the whole table read
  // Left out, the case demands that no error at all is raised; set, the lookup must give nil and
  // raise exactly one.
  std::optional<Lookup> unbound = std::nullopt;  // a lookup that raises the bound error
  // The table keeps the port as text, so this checks the conversion apart from the reading: "3306"
  // followed by a tab gives 3306, while "" and "abc" give 0.
  std::optional<int64_t> port = std::nullopt;    // mysql/port as the exporter converts it
};

// The whole table is compared first, then the optional port conversion and failing lookup run on
// the same value, and the error records are checked last so that they cover all of these steps.
TEST(SettingsFile, ConnectionSettingsEdgeCases) {
  const EdgeCase cases[] = {
      {"the six keys in any order",
       "[mysql]\nflags=2\nhost=db.example\nuser=root\npsw=secret\nport=3306\ndbname=shop\n",
       {{"MAIN", {}},
        {"mysql",
         {{"host", "db.example"},
          {"user", "root"},
          {"psw", "secret"},
          {"port", "3306"},
          {"dbname", "shop"},
          {"flags", "2"}}}},
       std::nullopt,
       3306},
      {"a section named MySQL is not mysql",
       "[MySQL]\nhost=h\n",
       {{"MAIN", {}}, {"MySQL", {{"host", "h"}}}},
       Lookup{"mysql", ""}},
      {"a key named Host is not host",
       "[mysql]\nHost=h\n",
       {{"MAIN", {}}, {"mysql", {{"Host", "h"}}}},
       Lookup{"mysql", "host"}},
      {"no flags key",
       "[mysql]\nhost=h\nuser=u\npsw=p\nport=1\ndbname=d\n",
       {{"MAIN", {}}, {"mysql", {{"host", "h"}, {"user", "u"}, {"psw", "p"}, {"port", "1"}, {"dbname", "d"}}}},
       Lookup{"mysql", "flags"}},
      {"a second mysql header drops the keys of the first",
       "[mysql]\nhost=a\nuser=u\n[mysql]\nhost=b\n",
       {{"MAIN", {}}, {"mysql", {{"host", "b"}}}},
       Lookup{"mysql", "user"}},
      {"a # in a value starts a comment", "[mysql]\npsw=ab#cd=ef\n", {{"MAIN", {}}, {"mysql", {{"psw", "ab"}}}}},
      {"a second = in a value ends it", "[mysql]\npsw=ab=cd\n", {{"MAIN", {}}, {"mysql", {{"psw", "ab"}}}}},
      {"a ; inside a value is kept", "[mysql]\npsw=a;b\n", {{"MAIN", {}}, {"mysql", {{"psw", "a;b"}}}}},
      {"a line beginning with ; is a comment",
       "[mysql]\n  ;psw=x\n",
       {{"MAIN", {}}, {"mysql", {}}},
       Lookup{"mysql", "psw"}},
      {"a value in brackets is a section header from the first [ to the last ]",
       "[mysql]\nhost=h\npsw=[ s[e]t ]\nuser=u\n",
       {{"MAIN", {}}, {"mysql", {{"host", "h"}}}, {"s[e]t", {{"user", "u"}}}},
       Lookup{"mysql", "psw"}},
      {"a line ending in a blank and || goes on with the next",
       "[mysql]\nhost=db ||\nserver\n",
       {{"MAIN", {}}, {"mysql", {{"host", "db server"}}}}},
      {"a port with nothing after the = is 0",
       "[mysql]\nport=\n",
       {{"MAIN", {}}, {"mysql", {{"port", ""}}}},
       std::nullopt,
       0},
      {"a port of letters is 0", "[mysql]\nport=abc\n", {{"MAIN", {}}, {"mysql", {{"port", "abc"}}}}, std::nullopt, 0},
      {"blanks and a tab around the port digits",
       "[mysql]\nport =  3306\t  \n",
       {{"MAIN", {}}, {"mysql", {{"port", "3306\t"}}}},
       std::nullopt,
       3306},
      {"keys before the mysql header belong to MAIN",
       "host=early\n[mysql]\nuser=u\n",
       {{"MAIN", {{"host", "early"}}}, {"mysql", {{"user", "u"}}}},
       Lookup{"mysql", "host"}},
      {"LF line ends, blank lines and lines of blanks",
       "\n[mysql]\n\nhost=h\n   \n\nuser=u\n\n",
       {{"MAIN", {}}, {"mysql", {{"host", "h"}, {"user", "u"}}}}},
      {"CR LF line ends, blank lines and lines of blanks",
       "[mysql]\r\n\r\n  \r\nhost=h\r\n\r\nuser=u\r\n",
       {{"MAIN", {}}, {"mysql", {{"host", "h"}, {"user", "u"}}}}},
      {"a last line without a line end",
       "[mysql]\r\nhost=h\r\nuser=u",
       {{"MAIN", {}}, {"mysql", {{"host", "h"}, {"user", "u"}}}}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Made anew for each case, so no connect.ini of an earlier case can be read by a later one.
    const SettingsDir dir({{"connect.ini", c.ini}});
    // Stands before the read and the lookups, because the check at the end of the loop counts what
    // all of them raised.
    const RecordingErrorHandler errors;
    const Value settings = ReadSettingsFile("./connect.ini");
    EXPECT_EQ(ToTable(settings), c.expected);
    if (c.port) {
      // Both lookups must succeed here: an absent section or key would add a record and fail the
      // last check too.
      EXPECT_EQ(Number::FromText(settings.get("mysql").get("port").text()).asInt(), *c.port);
    }
    if (c.unbound) {
      // The error does not end the lookup under this handler; it comes back with nil. A case whose
      // whole section is absent leaves the key empty, so a single lookup is made and a single
      // record is expected.
      Value found = settings.get(Value(c.unbound->section));
      if (!c.unbound->key.empty()) found = found.get(Value(c.unbound->key));
      EXPECT_TRUE(found.isNil());
    }
    // Comparing the whole list also catches errors raised by the reading itself. Both branches are
    // vectors of ErrorRecord, as the conditional operator needs one common type.
    EXPECT_EQ(errors.records(), c.unbound ? std::vector{BoundError()} : std::vector<ErrorRecord>{});
  }
}

// A case that must read without any error; the failing lookups are left to EdgeCase.
struct Case {
  const char* title;
  std::vector<File> files;
  // Names separated by ";" and tried from left to right. They are relative to the directory
  // SettingsDir has made current.
  std::string candidates;  // the candidate list handed to the reader
  Table expected;
};

// Each table read twice, without and with an observer of the key lines,
// which must not change what is read.
void ExpectTables(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Both reads below use the same files, so a difference between their tables can come from the
    // observer alone.
    const SettingsDir dir(c.files);
    const RecordingErrorHandler errors;
    EXPECT_EQ(ToTable(ReadSettingsFile(c.candidates)), c.expected);
    EXPECT_EQ(ToTable(ReadSettingsFile(c.candidates, [](const KeyLine&) {})), c.expected);
    // Covers both reads. Missing files, directories and files that include themselves are among
    // the cases, so none of these may raise an error.
    EXPECT_TRUE(errors.records().empty()) << "reading raised an error";
  }
}

// How a line end is chosen shows in "a=1\nb=2\r\nc=3\n". The CR LF further on ends the first line,
// which is then "a=1\nb=2"; its second "=" cuts the value to "1\nb", and b never becomes a key.
// After that no CR LF is left, so the LF ends "c=3".
TEST(SettingsFile, LinesCommentsSectionsAndKeys) {
  // Lines are joined before comments are cut: "k=a ||" and "# note" become "k=a # note", and the
  // value left is "a". In the row with a NUL byte the s suffix is needed, since a plain literal
  // would end at the NUL when turned into a std::string.
  const Case cases[] = {
      {"LF CR line ends", {{"s.ini", "a=1\n\rb=2\n\r"}}, "s.ini", {{"MAIN", {{"a", "1"}, {"b", "2"}}}}},
      {"lone CR line ends", {{"t.ini", "c=3\rd=4\r"}}, "t.ini", {{"MAIN", {{"c", "3"}, {"d", "4"}}}}},
      {"a later CR LF makes one line of all before it, a lone LF included",
       {{"s.ini", "a=1\nb=2\r\nc=3\n"}},
       "s.ini",
       {{"MAIN", {{"a", "1\nb"}, {"c", "3"}}}}},
      {"leading tabs and blanks go, trailing blanks go, trailing tabs stay",
       {{"s.ini", "\t k =\t v\t  \n"}},
       "s.ini",
       {{"MAIN", {{"k", "v\t"}}}}},
      {"continuation over several lines, and at the end of the file",
       {{"s.ini", "k=a ||\n  b ||\nc\nj=x ||"}},
       "s.ini",
       {{"MAIN", {{"k", "a b c"}, {"j", "x"}}}}},
      {"bars without a blank before them are text",
       {{"s.ini", "k=a||\nj=b\n"}},
       "s.ini",
       {{"MAIN", {{"k", "a||"}, {"j", "b"}}}}},
      {"a continued line takes a following comment or blank line into it",
       {{"s.ini", "k=a ||\n# note\nj=b ||\n\ni=c\n"}},
       "s.ini",
       {{"MAIN", {{"k", "a"}, {"j", "b"}, {"i", "c"}}}}},
      {"# after a header, ; not first is text",
       {{"s.ini", "[s] # note\nk;=v;w\n# k=x\n"}},
       "s.ini",
       {{"MAIN", {}}, {"s", {{"k;", "v;w"}}}}},
      {"a header anywhere in the line, its name trimmed",
       {{"s.ini", "x [ a b ] y\nk=1\n"}},
       "s.ini",
       {{"MAIN", {}}, {"a b", {{"k", "1"}}}}},
      {"a header with an empty name is ignored, the section stays",
       {{"s.ini", "[s]\n[ \t ]\nk=1\n[]\nj=2\n"}},
       "s.ini",
       {{"MAIN", {}}, {"s", {{"k", "1"}, {"j", "2"}}}}},
      {"brackets not in the order [ then ] are text", {{"s.ini", "[a\nk=]v[\n"}}, "s.ini", {{"MAIN", {{"k", "]v["}}}}},
      {"a MAIN header replaces the implicit section",
       {{"s.ini", "k=1\n[MAIN]\nj=2\n"}},
       "s.ini",
       {{"MAIN", {{"j", "2"}}}}},
      {"key lines: empty key, empty value, later values replace earlier ones",
       {{"s.ini", "=v\nk=\nj==x\ni = 1 = 2\ni=3\n"}},
       "s.ini",
       {{"MAIN", {{"", "v"}, {"k", ""}, {"j", ""}, {"i", "3"}}}}},
      {"a line without = is dropped, not joined to the next",
       {{"s.ini", "junk\nk=v\n"}},
       "s.ini",
       {{"MAIN", {{"k", "v"}}}}},
      {"bytes are kept as they are: byte-order mark, NUL, high bytes",
       {{"s.ini", "\xEF\xBB\xBFk=\xE9\0\xFF\n[\xC3\xA9]\nj=\x01\n"s}},
       "s.ini",
       {{"MAIN", {{"\xEF\xBB\xBFk", "\xE9\0\xFF"s}}}, {"\xC3\xA9", {{"j", "\x01"}}}}},
  };
  ExpectTables(cases);
}

TEST(SettingsFile, Includes) {
  // Holds one key before any header and one in a section of its own, so a case can tell where the
  // included file begins and whether its last section, t, leaks into the includer.
  const File inc{"inc.ini", "m=1\n[t]\nc=3\n"};
  // The result when the including file adds no keys itself and inc.ini is read once.
  const Table withInc = {{"MAIN", {{"m", "1"}}}, {"t", {{"c", "3"}}}};
  // The guard against cycles concerns files still being read, not files read before: b.ini
  // included twice in a row is read twice, and its k=b wins over k=main. In the two-file cycle
  // a.ini reads x, b.ini reads z and skips a.ini, then w goes to [b] and y to [a]. The empty
  // sub/keep.ini is there so that the folder in "./sub/../a.ini" exists.
  const Case cases[] = {
      {"an included file begins in MAIN; the includer goes on in its own section",
       {{"main.ini", "[s]\na=1\ninclude inc.ini\nb=2\n"}, inc},
       "main.ini",
       {{"MAIN", {{"m", "1"}}}, {"s", {{"a", "1"}, {"b", "2"}}}, {"t", {{"c", "3"}}}}},
      {"the name is trimmed and a comment after it cut",
       {{"main.ini", "include   inc.ini  # note\n"}, inc},
       "main.ini",
       withInc},
      {"include is found anywhere, even after an =",
       {{"main.ini", "path=/usr/include inc.ini\n"}, inc},
       "main.ini",
       withInc},
      {"Include in upper case is an ordinary key line",
       {{"main.ini", "Include inc.ini=x\n"}, inc},
       "main.ini",
       {{"MAIN", {{"Include inc.ini", "x"}}}}},
      {"the name is a candidate list",
       {{"main.ini", "include gone.ini;inc.ini;other.ini\n"}, inc, {"other.ini", "o=1\n"}},
       "main.ini",
       withInc},
      {"a missing file contributes nothing",
       {{"main.ini", "include gone.ini\nk=v\n"}},
       "main.ini",
       {{"MAIN", {{"k", "v"}}}}},
      {"an include with only a tab for a name is joined to the next line",
       {{"main.ini", "include \t\ninc.ini\n"}, inc},
       "main.ini",
       withInc},
      {"a file included twice in a row is read twice",
       {{"main.ini", "include b.ini\nk=main\ninclude b.ini\n"}, {"b.ini", "k=b\n"}},
       "main.ini",
       {{"MAIN", {{"k", "b"}}}}},
      {"a file that includes itself is not read again",
       {{"main.ini", "k=1\ninclude main.ini\nj=2\n"}},
       "main.ini",
       {{"MAIN", {{"k", "1"}, {"j", "2"}}}}},
      {"a cycle through two files ends, also under another spelling of the name",
       {{"a.ini", "[a]\nx=1\ninclude b.ini\ny=2\n"},
        {"b.ini", "[b]\nz=1\ninclude ./sub/../a.ini\nw=2\n"},
        {"sub/keep.ini", ""}},
       "a.ini",
       {{"MAIN", {}}, {"a", {{"x", "1"}, {"y", "2"}}}, {"b", {{"z", "1"}, {"w", "2"}}}}},
  };
  ExpectTables(cases);
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stand in quellar::app itself;
// that is why the unnamed namespace is closed before it and opened again after. The fate appears
// as its enumerator's number.
void PrintTo(const KeyLine& line, std::ostream* os) {
  *os << "{" << line.section << ", " << line.key << ", fate " << static_cast<int>(line.fate) << "}";
}

namespace {

// What the observer is told: every line written as a key line, with the
// section it was read in and what became of it; nothing of the lines whose
// text before the "=" is itself a comment, a header or an include.
TEST(SettingsFile, TheObserverLearnsWhatBecameOfEachKeyLine) {
  using enum KeyLineFate;
  struct ObservedCase {
    const char* title;
    std::vector<File> files;  // the first is read
    // In the order the lines are read, so those of an included file stand between the includer's
    // lines before and after the include.
    std::vector<KeyLine> expected;
  };
  // One line can meet several rules, and the first applied decides its fate: "i=a=b#c" is cut at
  // the "#" first and counts as kCutAtComment, although a second "=" remains. A value that forms a
  // header is told under the old section, and the new one holds from the next line: k is seen in
  // s, j and i in a. The empty name in "j=[]" leaves a in force.
  const ObservedCase cases[] = {
      {"key lines stored as written, blanks around them trimmed",
       {{"s.ini", "a=1\n[s]\n  b = 2 3 \t\n=4\n"}},
       {{"MAIN", "a", kStored}, {"s", "b", kStored}, {"s", "", kStored}}},
      {"a # in the value, even at its end or right after the =",
       {{"s.ini", "[s]\nk=a#b\nj=c #\ni=#\n"}},
       {{"s", "k", kCutAtComment}, {"s", "j", kCutAtComment}, {"s", "i", kCutAtComment}}},
      {"a second =, and the # that was cut before it",
       {{"s.ini", "[s]\nk=a=b\nj = a == b\ni=a=b#c\n"}},
       {{"s", "k", kCutAtEquals}, {"s", "j", kCutAtEquals}, {"s", "i", kCutAtComment}}},
      {"a [ with a later ] in the value, an empty name between them too",
       {{"s.ini", "[s]\nk=IN ('[a]')\nj=[]\ni=x\n"}},
       {{"s", "k", kSectionHeader}, {"a", "j", kSectionHeader}, {"a", "i", kStored}}},
      {"brackets in the other order are text", {{"s.ini", "[s]\nk=a ] b [ c\n"}}, {{"s", "k", kStored}}},
      {"include and a blank in the value",
       {{"s.ini", "[s]\nk=SELECT 'include me'\nj=included\n"}},
       {{"s", "k", kInclude}, {"s", "j", kStored}}},
      {"an include without a name, joined to the next line or left at the end",
       {{"s.ini", "[s]\nk=include \t\nx=1\nj=a include \t"}},
       {{"s", "k", kInclude}, {"s", "j", kInclude}}},
      {"a continued line is told once, joined",
       {{"s.ini", "[s]\nk=a ||\n= b\nj=c ||\n[d]\n"}},
       {{"s", "k", kCutAtEquals}, {"s", "j", kSectionHeader}}},
      {"comments, headers and includes that hold a = are no key lines",
       {{"s.ini", "[s]\n# k=a=b\n; k=a#b\n[t] # k=a=b\nx [u] k=v\ninclude x=y\ni#j=k\n"}},
       {}},
      {"the key lines of an included file in the sections they are read in",
       {{"main.ini", "[s]\nk=1\ninclude inc.ini\nj=2=3\n"}, {"inc.ini", "m=a#b\n[t]\nn=[x]\n"}},
       {{"s", "k", kStored}, {"MAIN", "m", kCutAtComment}, {"t", "n", kSectionHeader}, {"s", "j", kCutAtEquals}}},
  };
  for (const ObservedCase& c : cases) {
    SCOPED_TRACE(c.title);
    const SettingsDir dir(c.files);
    // Declared inside the loop so that the lines of one case are not added to those of the next.
    std::vector<KeyLine> observed;
    // The name is passed as a candidate list, so it must hold no ";", and a case needs at least
    // one file for front() to be valid. The table returned is dropped; ExpectTables checks tables.
    ReadSettingsFile(c.files.front().name, [&observed](const KeyLine& line) { observed.push_back(line); });
    // Order and number count as well as content: a line told twice, or a comment told as a key
    // line, fails here.
    EXPECT_EQ(observed, c.expected);
  }
}

TEST(SettingsFile, CandidateFiles) {
  // An empty list, a missing file and an empty file all give this same table, so a caller cannot
  // tell them apart from the result.
  const Table onlyMain = {{"MAIN", {}}};
  // In ";gone.ini;b.ini;c.ini" the empty name and the missing file are passed over, b.ini is read
  // and the search stops, so j from c.ini must not appear. The file dir/x.ini serves to make "dir"
  // a directory, which is passed over in the same way.
  const Case cases[] = {
      {"an empty list", {}, "", onlyMain},
      {"a missing file", {}, "gone.ini", onlyMain},
      {"an empty file", {{"e.ini", ""}}, "e.ini", onlyMain},
      {"empty and missing names are skipped, the first usable file is read alone",
       {{"b.ini", "k=b\n"}, {"c.ini", "j=c\n"}},
       ";gone.ini;b.ini;c.ini",
       {{"MAIN", {{"k", "b"}}}}},
      {"a directory is no settings file",
       {{"dir/x.ini", "k=x\n"}, {"b.ini", "k=b\n"}},
       "dir;b.ini",
       {{"MAIN", {{"k", "b"}}}}},
  };
  ExpectTables(cases);
}

}  // namespace
}  // namespace quellar::app
