// The table layer on disk: Create, Open, Append, Store and Close in work
// areas, aliases, file names, the exclusive hold (also against another
// process), neutral results with no table open, and every error record.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "quellar/core/error.h"
#include "quellar/table/file_names.h"
#include "quellar/table/file_sink.h"
#include "quellar/table/work_areas.h"
#include "tests/support/temp_dir.h"
#include "tests/table/child_process.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

namespace fs = std::filesystem;

// Gives a test its own temporary directory and a handler that collects the error records raised
// while it runs. The work areas, the current area and the error handler belong to the whole
// process, so what a test changes there is put back by TearDown or by the test itself. Test bodies
// send CreateTable, Open, Append, Store and Close through the current area, then mainly check the
// bytes on disk instead of asking the table layer.
class WorkAreas : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so tables a test left open are closed while their
  // directory still exists. Going back to area 1 gives the next test the start that SelectingAreas
  // checks first.
  void TearDown() override {
    CloseAllTables();
    Select(1);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  const std::vector<ErrorRecord>& records() const { return errors.records(); }

  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
};

// The layout many tests share. Its header takes 32 bytes, 32 more for each of the three fields and
// the two bytes 0x0D 0x00, together 130. A record takes one leading byte plus 10 + 12 + 8,
// together 31. With the closing 0x1A a table without records is 131 bytes long.
Value Clients() { return Structure({{"name", "C", 10, 0}, {"amount", "N", 12, 2}, {"born", "D", 8, 0}}); }

// Builds bytes 1 to 3 of the header: the year less 1900, the month and the day. 21 December 2026
// gives 126, 12, 21.
std::string TodayBytes() {
  const Date today = Date::Today();
  return {static_cast<char>(today.year() - 1900), static_cast<char>(today.month()), static_cast<char>(today.day())};
}

TEST(FileNames, ExtensionsMemoNamesAndAliases) {
  struct Case {
    const char* given;
    const char* table;
    const char* memo;
    const char* alias;
  };
  // A name without an extension gets .dbf, and one that has an extension keeps it, even if it is
  // .dbfx. A dot in a directory name does not count as an extension. The memo name swaps just the
  // last extension, so client.txt.dbf leads to client.txt.dbt, and the alias is the base name in
  // upper case.
  const Case cases[] = {
      {"client", "client.dbf", "client.dbt", "CLIENT"},
      {"client.dbf", "client.dbf", "client.dbt", "CLIENT"},
      {"CLIENT.DBF", "CLIENT.DBF", "CLIENT.dbt", "CLIENT"},
      {"client.txt.dbf", "client.txt.dbf", "client.txt.dbt", "CLIENT.TXT"},
      {"a.dbfx", "a.dbfx", "a.dbt", "A"},
      {"dir.d/client", "dir.d/client.dbf", "dir.d/client.dbt", "CLIENT"},
      {".dbf", ".dbf", ".dbt", ""},
      {"", ".dbf", ".dbt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // The memo name and the alias are derived from the completed table name, not from the given
    // one. An empty name has therefore become ".dbf" by then and leaves an empty alias.
    const std::string table = TableFileName(c.given);
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(MemoFileName(table), c.memo);
    EXPECT_EQ(DefaultAlias(table), c.alias);
  }
}

TEST_F(WorkAreas, ARunFromCreateToClose) {
  ASSERT_TRUE(CreateTable(path("client"), Clients()));
  ASSERT_TRUE(Open(path("client"), "TEMP0123"));
  EXPECT_TRUE(Used());
  // The rows cover the edges of the fields: three decimals for a field with two, a name longer
  // than 10 characters, an integer for a field with decimals, an empty name and an empty date.
  const struct {
    const char* name;
    Value amount;
    Date born;
  } rows[] = {{"Ann", Value::Real(1234567.891, 3), Date::FromYmd(1990, 5, 17)},
              {"Bartholomew Jr", Value(-5), Date()},
              {"", Value::Real(0.5, 2), Date::FromYmd(2026, 12, 21)}};
  for (const auto& row : rows) {
    ASSERT_TRUE(Append());
    EXPECT_TRUE(Store(1, Value(row.name)));
    EXPECT_TRUE(Store(2, row.amount));
    EXPECT_TRUE(Store(3, Value(row.born)));
  }
  // Until Close the header on disk keeps the count of Create.
  EXPECT_EQ(Le32(ReadFile(path("client.dbf")), 4), 0u);
  ASSERT_TRUE(Close());
  EXPECT_FALSE(Used());
  EXPECT_TRUE(records().empty());

  const std::string bytes = ReadFile(path("client.dbf"));
  ASSERT_EQ(bytes.size(), 130u + 3 * 31 + 1);
  // Behind the date stand the record count 3 in four bytes, the header length 0x82 = 130 and the
  // record length 0x1F = 31 in two bytes each, low byte first. The explicit length 8 keeps the
  // zero bytes, at which a plain C string would end.
  EXPECT_EQ(bytes.substr(0, 12), std::string("\x03") + TodayBytes() + std::string("\x03\0\0\0\x82\0\x1f\0", 8));
  // Names are padded on the right and cut at 10 characters, so "Bartholomew Jr" becomes
  // "Bartholome". Numbers are set to the right with two decimals, 1234567.891 giving 1234567.89,
  // and an empty date is eight blanks.
  EXPECT_EQ(bytes.substr(130), std::string(" Ann         1234567.8919900517") + " Bartholome       -5.00        " +
                                   "                   0.5020261221" + "\x1A");
  // The structure has no memo field, so no memo file may appear.
  EXPECT_FALSE(fs::exists(path("client.dbt")));
}

TEST_F(WorkAreas, ATableWithoutRecords) {
  ASSERT_TRUE(CreateTable(path("empty.dbf"), Clients()));
  EXPECT_EQ(fs::file_size(path("empty.dbf")), 131u);
  ASSERT_TRUE(Open(path("empty.dbf"), "E"));
  ASSERT_TRUE(Close());
  const std::string bytes = ReadFile(path("empty.dbf"));
  // Opening and closing without an Append must leave the length as Create made it: the closing
  // 0x1A is neither doubled nor lost.
  EXPECT_EQ(bytes.size(), 131u);
  EXPECT_EQ(Le32(bytes, 4), 0u);
  EXPECT_EQ(bytes.substr(128), std::string("\x0D\x00\x1A", 3));
}

TEST_F(WorkAreas, CreateEmptiesAnExistingTableAndKeepsAStrayMemoFile) {
  // The old content is far longer than the 131 bytes of the new table, so a Create that merely
  // wrote over its start would show in the file size.
  WriteFile(path("client.dbf"), std::string(4000, 'x'));
  WriteFile(path("client.dbt"), "old memo");
  ASSERT_TRUE(CreateTable(path("client.dbf"), Clients()));
  EXPECT_EQ(fs::file_size(path("client.dbf")), 131u);
  EXPECT_EQ(ReadFile(path("client.dbt")), "old memo");
  // With a memo field the memo file is emptied and gets its header.
  ASSERT_TRUE(CreateTable(path("client.dbf"), Structure({{"notes", "M", 10, 0}})));
  EXPECT_EQ(ReadFile(path("client.dbt")).size(), 512u);
  // The first number, low byte first, is 1: the block right behind the 512-byte header, where the
  // first text will go. MemoTextsOnDisk shows it moving on to 3 once a text is stored.
  EXPECT_EQ(ReadFile(path("client.dbt")).substr(0, 16), std::string("\1\0\0\0\0\2\0\0Ondarax\0", 16));
  EXPECT_TRUE(records().empty());
}

// A table or memo file of an earlier run is replaced by a new file renamed
// over it: a reader that holds the old one still reads it whole, the new
// one has the old one's group and permission bits. Where a new file could
// not stand for it (another name leads to it, the name is a symbolic link,
// another user owns it, it has an extended attribute, the directory takes
// no new file) it is emptied in place, as its other names, its owner and its
// attributes then show. No file is left beside.
TEST_F(WorkAreas, CreateReplacesAnEarlierFileWholeOrEmptiesItWhereItCannot) {
  if (geteuid() != 0) GTEST_SKIP() << "the files of another user need the superuser";
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* what;
    // Runs before the Create and leaves a client.dbf of 4000 bytes and a client.dbt of 2048,
    // directly or through links. The checks on what the readers still see rely on these two sizes.
    std::function<void(const std::string& folder)> make;  ///< the earlier files, in `folder`
    bool replaced;
    bool asOther = false;  ///< the create runs as user kOther
  };
  const auto earlier = [](const std::string& folder) {
    WriteFile(folder + "/client.dbf", std::string(4000, 'x'));
    WriteFile(folder + "/client.dbt", std::string(2048, 'm'));
  };
  const Case cases[] = {
      {"a file of its own",
       [&](const std::string& folder) {
         earlier(folder);
         for (const char* name : {"/client.dbf", "/client.dbt"}) {
           ASSERT_EQ(::chmod((folder + name).c_str(), 0640), 0);
           // Group kOther differs from the group a file newly made by the superuser would normally
           // get, and 0640 is an unusual mode, so both checks below pass only if they were carried
           // over from the old file.
           ASSERT_EQ(::chown((folder + name).c_str(), 0, kOther), 0);
         }
       },
       true},
      {"a hard link",
       [&](const std::string& folder) {
         earlier(folder);
         fs::create_hard_link(folder + "/client.dbf", folder + "/other.dbf");
         fs::create_hard_link(folder + "/client.dbt", folder + "/other.dbt");
       },
       false},
      {"a symbolic link",
       [&](const std::string& folder) {
         WriteFile(folder + "/target.dbf", std::string(4000, 'x'));
         WriteFile(folder + "/target.dbt", std::string(2048, 'm'));
         // The link target is relative, so it is resolved from the folder that holds the link,
         // whatever the working directory is.
         fs::create_symlink("target.dbf", folder + "/client.dbf");
         fs::create_symlink("target.dbt", folder + "/client.dbt");
       },
       false},
      {"another user's file",
       [&](const std::string& folder) {
         earlier(folder);
         for (const char* name : {"/client.dbf", "/client.dbt"}) {
           ASSERT_EQ(::chown((folder + name).c_str(), kOther, kOther), 0);
         }
       },
       false},
      {"a file with an extended attribute",
       [&](const std::string& folder) {
         earlier(folder);
         for (const char* name : {"/client.dbf", "/client.dbt"}) {
           // The value is stored as four bytes without a closing zero, which is why getxattr must
           // later return 4.
           ASSERT_EQ(::setxattr((folder + name).c_str(), "user.quellar", "kept", 4, 0), 0) << std::strerror(errno);
         }
       },
       false},
      {"a directory that takes no new file",
       [&](const std::string& folder) {
         earlier(folder);
         for (const char* name : {"/client.dbf", "/client.dbt"}) {
           // The files go to kOther so that the child can still write into them as that user,
           // while the folder, which stays with the superuser at mode 0555, refuses it a new file.
           ASSERT_EQ(::chown((folder + name).c_str(), kOther, kOther), 0);
         }
         ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
       },
       false, true},
  };
  const Value memoTable = Structure({{"name", "C", 10, 0}, {"notes", "M", 10, 0}});
  fs::permissions(dir.path(), fs::perms::all);  // for the child that gives up the superuser
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a numbered folder of its own, so the search for leftover files at the end
    // sees just the files of this case.
    const std::string folder = path("case" + std::to_string(++n));
    fs::create_directory(folder);
    c.make(folder);
    const std::string table = folder + "/client.dbf", memo = folder + "/client.dbt";
    // stat follows symbolic links, so in the link case this is the inode of target.dbf, and the
    // later comparison shows whether the target itself stayed in place.
    struct stat before {};
    ASSERT_EQ(::stat(table.c_str(), &before), 0);
    // Readers of the earlier files, holding them.
    const int heldTable = ::open(table.c_str(), O_RDONLY), heldMemo = ::open(memo.c_str(), O_RDONLY);
    ASSERT_GE(heldTable, 0);
    ASSERT_GE(heldMemo, 0);
    // The Create runs in a child because giving up the superuser cannot be undone in a process.
    // The result comes back as the exit status: 10 if the user could not be changed, 11 if the
    // Create failed or raised a record.
    const pid_t child = StartChild([&] {
      // The group has to change first: after setuid the process no longer has the right to change
      // its group.
      if (c.asOther && (setgid(kOther) != 0 || setuid(kOther) != 0)) return 10;
      RecordingErrorHandler inChild;
      return CreateTable(table, memoTable) && inChild.records().empty() ? 0 : 11;
    });
    EXPECT_EQ(WaitChild(child), 0);
    ::chmod(folder.c_str(), 0755);
    struct stat after {};
    ASSERT_EQ(::stat(table.c_str(), &after), 0);
    // Two fields give a header of 32 + 64 + 2 = 98 bytes, and the closing 0x1A makes 99. The memo
    // file is its bare 512-byte header.
    EXPECT_EQ(after.st_size, 99);
    EXPECT_EQ(fs::file_size(memo), 512u);
    // The comparison is reliable because the held descriptors keep the earlier inode in use, so a
    // new file cannot be given the same number.
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // What the readers of the earlier files read now.
    for (const auto& [fd, size] : {std::pair{heldTable, 4000}, std::pair{heldMemo, 2048}}) {
      struct stat held {};
      ASSERT_EQ(::fstat(fd, &held), 0);
      // After a replacement the descriptors still lead to the old files with 4000 and 2048 bytes.
      // After emptying in place they lead to the new content, 99 and 512 bytes.
      EXPECT_EQ(held.st_size, c.replaced ? size : (size == 4000 ? 99 : 512));
      ::close(fd);
    }
    if (std::string(c.what) == "a file with an extended attribute") {
      // The buffer is filled with zeros beforehand, so the four bytes read end as a string for the
      // comparison below.
      char kept[8] = {};
      EXPECT_EQ(::getxattr(table.c_str(), "user.quellar", kept, sizeof kept), 4);
      EXPECT_STREQ(kept, "kept");
    }
    if (std::string(c.what) == "a symbolic link") {
      EXPECT_TRUE(fs::is_symlink(table));
      EXPECT_EQ(fs::file_size(folder + "/target.dbf"), 99u);
    }
    // A new file that was begun but not renamed would still carry the extension .part.
    for (const auto& entry : fs::directory_iterator(folder)) EXPECT_NE(entry.path().extension(), ".part");
  }
}

TEST_F(WorkAreas, MemoTextsOnDisk) {
  ASSERT_TRUE(CreateTable(path("client.txt.dbf"), Structure({{"id", "N", 3, 0}, {"notes", "M", 10, 0}})));
  ASSERT_TRUE(fs::exists(path("client.txt.dbt")));
  ASSERT_TRUE(Open(path("client.txt.dbf"), "M"));
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(1, Value(1)));
  ASSERT_TRUE(Store(2, Value(std::string(600, 'n'))));
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(2, Value("")));
  ASSERT_TRUE(Close());
  const std::string table = ReadFile(path("client.txt.dbf"));
  // The records start at 32 + 2 * 32 + 2 = 98 and are 1 + 3 + 10 = 14 bytes long. The first holds
  // id 1 and block number 1 for its memo. In the second the id was not stored and the empty text
  // gets no block, so it is 14 blanks.
  EXPECT_EQ(table.substr(98), std::string("   1         1") + std::string(14, ' ') + "\x1A");
  const std::string memo = ReadFile(path("client.txt.dbt"));
  // The header block of 512, the text of 600 and its two closing 0x1A bytes make 1114; the last
  // block is not filled up. The text covers blocks 1 and 2, so the next free one is 3.
  EXPECT_EQ(memo.size(), 1114u);
  EXPECT_EQ(Le32(memo, 0), 3u);
  EXPECT_EQ(memo.substr(1112), "\x1A\x1A");
}

TEST_F(WorkAreas, OpenAppendsBehindTheRecordsOfAnEarlierRun) {
  ASSERT_TRUE(CreateTable(path("t"), Structure({{"n", "N", 2, 0}})));
  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(Open(path("t"), "T"));
    ASSERT_TRUE(Append());
    ASSERT_TRUE(Store(1, Value(run)));
    ASSERT_TRUE(Close());
  }
  const std::string bytes = ReadFile(path("t.dbf"));
  EXPECT_EQ(Le32(bytes, 4), 3u);
  // One field gives a header of 32 + 32 + 2 = 66 bytes. Each record is a blank and a number two
  // wide, and the single 0x1A at the end shows that each run wrote over the one left by the run
  // before.
  EXPECT_EQ(bytes.substr(66), "  1  2  3\x1A");
}

TEST_F(WorkAreas, StoreErrorsNameTheField) {
  ASSERT_TRUE(CreateTable(path("t"), Clients()));
  ASSERT_TRUE(Open(path("t"), "T"));
  ASSERT_TRUE(Append());
  EXPECT_FALSE(Store(2, Value("12")));
  // Thirteen digits, a point and two decimals need 16 places where AMOUNT has 12. Unlike a type
  // error, this one does change the record: the field is filled with asterisks.
  EXPECT_FALSE(Store(2, Value(1234567890123LL)));
  EXPECT_FALSE(Store(1, Value()));
  EXPECT_FALSE(Store(9, Value("nothing")));  // no such field: nothing, and no error
  ASSERT_TRUE(Close());
  EXPECT_EQ(records(), (std::vector<ErrorRecord>{
                           TableRecord("DBFNTX", 1020, "Data type error", "AMOUNT", "", 0, false, true),
                           TableRecord("DBFNTX", 1021, "Data width error", "AMOUNT", "", 0, false, true),
                           TableRecord("DBFNTX", 1020, "Data type error", "NAME", "", 0, false, true),
                       }));
  // The refused values left their fields blank: 11 blanks are the leading byte and NAME, then come
  // the 12 asterisks of AMOUNT and the 8 blanks of the date that was not stored.
  EXPECT_EQ(ReadFile(path("t.dbf")).substr(130, 31), std::string(11, ' ') + std::string(12, '*') + std::string(8, ' '));
}

TEST_F(WorkAreas, NothingOpenGivesNeutralResults) {
  EXPECT_FALSE(Used());
  EXPECT_FALSE(Append());
  EXPECT_FALSE(Store(1, Value("x")));
  EXPECT_FALSE(Close());
  // After an open whose error report returned, likewise.
  EXPECT_FALSE(Open(path("missing"), "M"));
  EXPECT_FALSE(Append());
  EXPECT_FALSE(Store(1, Value("x")));
  EXPECT_FALSE(Close());
  // The one record comes from the failed Open. Append, Store and Close without a table raise none,
  // and the directory stays empty because a failed Open creates nothing.
  ASSERT_EQ(records().size(), 1u);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(WorkAreas, CreateAndOpenFailuresRaiseTheirRecords) {
  const std::string noDir = path("no/such/dir/t");
  WriteFile(path("junk.dbf"), std::string(200, 'j'));
  // Makes a proper table whose memo file is then taken away, so that the table itself can be
  // opened and the failure comes from the memo file, which is the name the record must give.
  ASSERT_TRUE(CreateTable(path("memo.dbf"), Structure({{"notes", "M", 10, 0}})));
  fs::remove(path("memo.dbt"));
  struct Case {
    const char* what;
    std::function<bool()> step;
    ErrorRecord record;
  };
  // The DBCMD records concern the arguments and carry no file name and no system error. The DBFNTX
  // records name the file with its extension added. For junk.dbf the system code is 0, as the file
  // can be read but its content is not a table.
  const Case cases[] = {
      {"unknown driver", [] { return CreateTable("t", Clients(), "NOSUCH"); },
       TableRecord("DBCMD", 1015, "Argument error", "NOSUCH", "", 0, false, false)},
      {"unknown driver on open", [] { return Open("t", "T", "OTHER"); },
       TableRecord("DBCMD", 1015, "Argument error", "OTHER", "", 0, false, false)},
      {"type U",
       [] {
         return CreateTable("t", Structure({{"odd", "U", 0, 0}}));
       },
       TableRecord("DBCMD", 1014, "Argument error", "ODD", "", 0, false, false)},
      {"directory missing", [&] { return CreateTable(noDir, Clients()); },
       TableRecord("DBFNTX", 1004, "Create error", "", noDir + ".dbf", ENOENT, true, true)},
      {"table missing", [&] { return Open(path("missing"), "M"); },
       TableRecord("DBFNTX", 1001, "Open error", "", path("missing.dbf"), ENOENT, true, true, ErrorKind::kOpen)},
      {"no table", [&] { return Open(path("junk"), "J"); },
       TableRecord("DBFNTX", 1001, "Open error", "", path("junk.dbf"), 0, true, true, ErrorKind::kOpen)},
      {"memo file missing", [&] { return Open(path("memo"), "MM"); },
       TableRecord("DBFNTX", 1001, "Open error", "", path("memo.dbt"), ENOENT, true, true, ErrorKind::kOpen)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    EXPECT_FALSE(c.step());
    EXPECT_EQ(records(), std::vector<ErrorRecord>{c.record});
    EXPECT_FALSE(Used());
  }
  EXPECT_FALSE(fs::exists(path("t.dbf")));
  // The driver name is matched without regard to case, and an empty name is accepted as well.
  EXPECT_TRUE(CreateTable(path("lower"), Clients(), "dbfntx"));
  EXPECT_TRUE(CreateTable(path("plain"), Clients(), ""));
}

TEST_F(WorkAreas, AReadOnlyDirectoryOrFileCannotBeCreated) {
  const std::string locked = path("locked");
  fs::create_directory(locked);
  WriteFile(path("readonly.dbf"), "keep");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path("readonly.dbf"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Lets the child reach the two targets after it has changed its user, so that the refusal comes
  // from the locked directory and the read-only file and not from the way to them.
  fs::permissions(dir.path(), fs::perms::all);
  const std::string inLocked = locked + "/t.dbf";
  const std::string readOnly = path("readonly.dbf");
  const pid_t child = StartChild([&] {
    // Permissions do not hold back the superuser, so the child gives that up.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    RecordingErrorHandler inChild;
    if (CreateTable(inLocked, Clients()) || CreateTable(readOnly, Clients())) return 11;
    // Both failures report EACCES, each with its own file. The child compares the records itself
    // and answers with its exit status, 12 standing for a mismatch, since what it collects is not
    // visible to the parent.
    const std::vector<ErrorRecord> expected = {
        TableRecord("DBFNTX", 1004, "Create error", "", inLocked, EACCES, true, true),
        TableRecord("DBFNTX", 1004, "Create error", "", readOnly, EACCES, true, true)};
    return inChild.records() == expected ? 0 : 12;
  });
  EXPECT_EQ(WaitChild(child), 0);
  EXPECT_FALSE(fs::exists(inLocked));
  EXPECT_EQ(ReadFile(readOnly), "keep");
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(WorkAreas, AnEmptyFieldNameFailsBeforeAnyFileIsTouched) {
  WriteFile(path("keep.dbf"), "keep");
  // A name of blanks counts as empty. This failure is told by the result alone, without an error
  // record, and the old content shows that the fields were checked before the file was opened for
  // writing.
  EXPECT_FALSE(CreateTable(path("keep"), Structure({{"id", "N", 3, 0}, {"  ", "C", 3, 0}})));
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(ReadFile(path("keep.dbf")), "keep");
}

TEST_F(WorkAreas, AnOpenTableIsHeldAgainstCreateAndOpen) {
  ASSERT_TRUE(CreateTable(path("held"), Clients()));
  ASSERT_TRUE(Open(path("held"), "HELD"));
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(1, Value("kept")));
  ASSERT_TRUE(Append());  // the first record is now on disk

  const std::string file = path("held.dbf");
  const std::string before = ReadFile(file);
  EXPECT_FALSE(CreateTable(file, Clients()));
  // Another area is needed here: an Open in area 1 would first close the held table and so release
  // the hold under test.
  Select(2);
  EXPECT_FALSE(Open(file, "OTHER"));
  EXPECT_EQ(records(),
            (std::vector<ErrorRecord>{
                TableRecord("DBFNTX", 1004, "Create error", "", file, kSharingViolation, true, true),
                TableRecord("DBFNTX", 1001, "Open error", "", file, kSharingViolation, true, true, ErrorKind::kOpen),
            }));
  EXPECT_EQ(ReadFile(file), before);  // not emptied under the open table

  // The report's silent settling takes the open error as a network error.
  ErrorAction action = ErrorAction::kRetry;
  NetworkErrorFlag() = false;
  EXPECT_TRUE(SettleSilently(records()[1], action));
  EXPECT_EQ(action, ErrorAction::kDefault);
  EXPECT_TRUE(NetworkErrorFlag());
  NetworkErrorFlag() = false;

  Select(1);
  ASSERT_TRUE(Close());
  // Close writes the pending second record too, although nothing was stored in it, so the count is
  // 2.
  EXPECT_EQ(Le32(ReadFile(file), 4), 2u);
}

TEST_F(WorkAreas, ARetryTriesTheCreateAgain) {
  ASSERT_TRUE(CreateTable(path("held"), Clients()));
  ASSERT_TRUE(Open(path("held"), "HELD"));
  int asked = 0;
  // Takes the place of the fixture's handler, which is why the calls are counted here instead of
  // in records(). The previous handler is put back before the test ends, as this one refers to the
  // local counter.
  ErrorHandler previous = SetErrorHandler([&asked](const ErrorRecord& record) {
    ++asked;
    EXPECT_EQ(record.subCode, 1004);
    Close();  // the holder lets go, so the second try succeeds
    return ErrorAction::kRetry;
  });
  EXPECT_TRUE(CreateTable(path("held"), Structure({{"other", "L", 1, 0}})));
  SetErrorHandler(std::move(previous));
  EXPECT_EQ(asked, 1);
  // The new structure has one field: 32 + 32 + 2 bytes of header and the 0x1A make 67. The 131
  // bytes of the earlier table would mean that the second try had not written.
  EXPECT_EQ(fs::file_size(path("held.dbf")), 67u);
}

// The first try fails because the file does not exist; the handler creates it and asks for another
// try, which must succeed without a second report.
TEST_F(WorkAreas, ARetryTriesTheOpenAgain) {
  int asked = 0;
  const std::string late = path("late");
  ErrorHandler previous = SetErrorHandler([&](const ErrorRecord& record) {
    ++asked;
    EXPECT_EQ(record.subCode, 1001);
    SetErrorHandler(DefaultErrorHandler);  // the create below must not come back here
    EXPECT_TRUE(CreateTable(late, Clients()));
    return ErrorAction::kRetry;
  });
  EXPECT_TRUE(Open(late, "LATE"));
  SetErrorHandler(std::move(previous));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Used());
}

TEST_F(WorkAreas, AnotherProcessRespectsTheHold) {
  ASSERT_TRUE(CreateTable(path("held"), Clients()));
  ASSERT_TRUE(Open(path("held"), "HELD"));
  const std::string file = path("held.dbf");
  const pid_t child = StartChild([&file] {
    RecordingErrorHandler inChild;
    Select(2);  // area 1 holds this process's table, shared with the parent
    const bool created = CreateTable(file, Clients());
    const bool opened = Open(file, "CHILD");
    // Both calls must fail because of the hold and not for some other reason, so the system code
    // of each record is compared as well as the results.
    const bool heldTwice = inChild.records().size() == 2 && inChild.records()[0].osCode == kSharingViolation &&
                           inChild.records()[1].osCode == kSharingViolation;
    return created || opened || !heldTwice ? 1 : 0;
  });
  EXPECT_EQ(WaitChild(child), 0);
  // Still the length of a table without records: the refused Create in the child has not cut or
  // changed the file.
  EXPECT_EQ(fs::file_size(file), 131u);

  // And once closed here, the other process may have it.
  ASSERT_TRUE(Close());
  const pid_t second = StartChild([&file] {
    const bool opened = Open(file, "CHILD");
    // Released by _exit: the child's table is never closed.
    return opened ? 0 : 1;
  });
  EXPECT_EQ(WaitChild(second), 0);
}

TEST_F(WorkAreas, AliasesAcrossWorkAreas) {
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(CreateTable(path(name), Clients()));
  ASSERT_TRUE(Open(path("a"), "Sales"));
  EXPECT_EQ(Select(2), 1);
  // Aliases are compared without regard to case, so "SALES" collides with "Sales" in area 1. The
  // refusal leaves area 2 without a table.
  EXPECT_FALSE(Open(path("b"), "SALES"));
  EXPECT_EQ(records(),
            std::vector<ErrorRecord>{TableRecord("DBCMD", 1011, "Alias already in use", "SALES", "", 0, false, true)});
  EXPECT_FALSE(Used());
  ASSERT_TRUE(Open(path("b"), "Other"));
  // The table of the current area is closed before its alias counts.
  Select(1);
  EXPECT_TRUE(Open(path("a"), "SALES"));
  EXPECT_EQ(records().size(), 1u);

  // The default alias is the file's base name.
  Select(3);
  ASSERT_TRUE(Open(path("c")));
  Select(4);
  // a.dbf is also held by area 1, but the alias is checked first. An open error would carry an
  // empty operation, whereas this record names the alias as it was given, in lower case.
  EXPECT_FALSE(Open(path("a.dbf"), "c"));
  EXPECT_EQ(records().back().operation, "c");
}

TEST_F(WorkAreas, OpeningInAnAreaClosesItsTable) {
  ASSERT_TRUE(CreateTable(path("first"), Clients()));
  ASSERT_TRUE(CreateTable(path("second"), Clients()));
  ASSERT_TRUE(Open(path("first"), "T1"));
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(1, Value("one")));
  // Replacing the table in the area has to do a full Close: the record still waiting in memory is
  // written and the count goes into the header, giving 130 + 31 + 1 = 162 bytes.
  ASSERT_TRUE(Open(path("second"), "T2"));
  const std::string first = ReadFile(path("first.dbf"));
  EXPECT_EQ(Le32(first, 4), 1u);
  EXPECT_EQ(first.size(), 130u + 31 + 1);
  // The first file is free again.
  Select(2);
  EXPECT_TRUE(Open(path("first"), "T1"));
  EXPECT_TRUE(records().empty());
}

TEST_F(WorkAreas, SelectingAreas) {
  EXPECT_EQ(CurrentArea(), 1);
  ASSERT_TRUE(CreateTable(path("t"), Clients()));
  ASSERT_TRUE(CreateTable(path("u"), Clients()));
  ASSERT_TRUE(Open(path("t"), "T"));
  // Select returns the area that was current before the call, here 1, not the one it has chosen.
  EXPECT_EQ(Select(0), 1);
  EXPECT_EQ(CurrentArea(), 2);  // the lowest area without a table
  ASSERT_TRUE(Open(path("u"), "U"));
  Select(1);
  EXPECT_TRUE(Used());
  // A negative number changes nothing; the result is still the current area.
  EXPECT_EQ(Select(-4), 1);
  EXPECT_EQ(CurrentArea(), 1);
  Select(7);
  EXPECT_FALSE(Used());
  Select(0);
  // Areas 1 and 2 hold tables, so the search gives 3. It starts from the lowest area and not from
  // 7, which was current and free.
  EXPECT_EQ(CurrentArea(), 3);
}

TEST_F(WorkAreas, CloseAllTablesClosesEveryArea) {
  for (int area = 1; area <= 3; ++area) {
    const std::string name = "t" + std::to_string(area);
    ASSERT_TRUE(CreateTable(path(name), Clients()));
    Select(area);
    ASSERT_TRUE(Open(path(name), name));
    // Area n gets n records, so a mix-up between areas would show in the counts. The last record
    // of each table is still in memory when CloseAllTables runs and must be written by it.
    for (int i = 0; i < area; ++i) ASSERT_TRUE(Append());
  }
  CloseAllTables();
  for (int area = 1; area <= 3; ++area) {
    SCOPED_TRACE(area);
    Select(area);
    EXPECT_FALSE(Used());
    const std::string bytes = ReadFile(path("t" + std::to_string(area) + ".dbf"));
    EXPECT_EQ(Le32(bytes, 4), static_cast<uint32_t>(area));
    EXPECT_EQ(bytes.size(), 130u + area * 31 + 1);
  }
}

}  // namespace
}  // namespace quellar::table::test
