// Databases, tables and indexes made, inspected, altered and dropped on the
// throwaway server through the server object, with the statements it sends.
#include <gtest/gtest.h>

#include <algorithm>

#include "quellar/core/date.h"
#include "quellar/server/table_definition.h"
#include "tests/schema/schema_fixture.h"

namespace quellar::test {
namespace {

// Calls the schema methods of srv_ and checks them from two sides: the exact SQL that bDebug put
// into sent_, and what the server then holds, read over the inspector connection so that the
// checks do not show up in sent_. Errors are collected in errors_, and since both logs only grow,
// a test clears them before the step it wants to look at alone. Entry builds a column description
// of six elements in fixed order: name, type letter, length, decimals, not-null flag and default.
// Many tests pass names in capitals or with spaces to pin down how they are normalized before
// sending.
Value Entry(const char* name, const char* type, int length, int decimals, Value notNull, Value fallback) {
  return Value::NewArray({Value(name), Value(type), Value(length), Value(decimals), notNull, fallback});
}

// The logical arguments of the calls below; kNil stands for a flag or default that is not given,
// which the library treats differently from false in places.
const Value kYes(true);
const Value kNo(false);

// Adds readers that squeeze a column, index or engine into one string, so that a case can state
// the server's side as a single literal. They give "" when the thing is not there.
class SchemaTest : public SchemaFixture {
 protected:
  /// How the server describes a column of a table of this test's database:
  /// "type|nullable|default|extra", "(none)" for no default.
  std::string ServerColumn(const std::string& table, const std::string& column) {
    // CONCAT_WS leaves out NULL arguments, so without IFNULL a missing default would shift the
    // fields. A nullable column without a default shows the word NULL instead, as in
    // "char(10)|YES|NULL|", where the last bar precedes an empty extra.
    return Cell(
        "SELECT CONCAT_WS('|', column_type, is_nullable, IFNULL(column_default, '(none)'), extra) "
        "FROM information_schema.columns WHERE table_schema = " +
        Literal(Database()) + " AND table_name = " + Literal(table) + " AND column_name = " + Literal(column));
  }
  /// "non_unique|column collation,...|index type" of an index.
  std::string ServerIndex(const std::string& table, const std::string& index) {
    // Columns come in index order with A for ascending and D for descending. A full-text index has
    // a NULL collation, which becomes empty text and leaves "notes " with its space. GROUP BY
    // makes a missing index give no row at all, and so "".
    return Cell(
        "SELECT CONCAT_WS('|', non_unique, GROUP_CONCAT(CONCAT(column_name, ' ', IFNULL(collation, '')) "
        "ORDER BY seq_in_index SEPARATOR ','), index_type) FROM information_schema.statistics "
        "WHERE table_schema = " +
        Literal(Database()) + " AND table_name = " + Literal(table) + " AND index_name = " + Literal(index) +
        " GROUP BY non_unique, index_type");
  }
  std::string Engine(const std::string& table) {
    return Cell("SELECT engine FROM information_schema.tables WHERE table_schema = " + Literal(Database()) +
                " AND table_name = " + Literal(table));
  }
  std::vector<std::string> Tables() {
    // Sorted by name, so results can be compared as whole lists.
    return Column("SELECT table_name FROM information_schema.tables WHERE table_schema = " + Literal(Database()) +
                  " ORDER BY table_name");
  }
  std::vector<std::string> Names(const Value& list) {
    std::vector<std::string> names;
    // Value arrays count from 1, unlike the vector being filled.
    for (size_t i = 1; i <= list.size(); ++i) names.push_back(list.at(i).text());
    return names;
  }
  void MakeClientes() {
    // The columns suit the index kinds tried on them: text for full-text, and a point that is NOT
    // NULL because a spatial index demands it. A failed assertion here leaves this helper, not the
    // calling test.
    ASSERT_TRUE(srv_->SqlQuery(
        "CREATE TABLE clientes (id int NOT NULL, name char(30), city char(30), notes text, spot point NOT NULL)"));
    // Drops the creation statement from the trace, so callers see their own statements alone.
    sent_.clear();
  }
};

// --- CreateTable -----------------------------------------------------------

TEST_F(SchemaTest, ColumnTextOfEveryTypeLetterAsSentAndAsTheServerMadeIt) {
  // The key names are passed next to the entry because they change its text: a key column becomes
  // NOT NULL even when its flag is NIL or false.
  struct Case {
    Value entry;
    std::string primaryKey, autoIncrement;
    std::string text;    // the column's text in the statement
    std::string server;  // type|nullable|default|extra read back; "" when the server refuses it
  };
  // For whole numbers the length picks the type: 3 and 4 give smallint, 5 and 6 mediumint, 7 and 9
  // int, 10 and 18 bigint, 19 decimal. An auto-increment column is int at length 4 and at 18 alike
  // and loses its default; with 2 decimals it stays decimal and gets no auto_increment. An empty
  // or blank text default turns into DEFAULT NULL, other text is trimmed and its quotes escaped,
  // and a memo's default is dropped.
  const Case cases[] = {
      {Entry("code", "C", 10, 0, kNil, kNil), "", "", "code char(10)", "char(10)|YES|NULL|"},
      {Entry("code", "X", 8, 0, kYes, Value("abc")), "", "", "code char(8) NOT NULL  DEFAULT 'abc'",
       "char(8)|NO|'abc'|"},
      {Entry("code", "C", 5, 0, kNo, Value("")), "", "", "code char(5) DEFAULT NULL", "char(5)|YES|NULL|"},
      {Entry("code", "C", 5, 0, kNo, Value("   ")), "", "", "code char(5) DEFAULT NULL", "char(5)|YES|NULL|"},
      {Entry("code", "C", 20, 0, kNil, Value(" O'Brien ")), "", "", "code char(20) DEFAULT 'O\\'Brien'",
       "char(20)|YES|'O''Brien'|"},
      {Entry("memo", "M", 10, 0, kYes, Value("ignored")), "", "", "memo text NOT NULL ", "text|NO|(none)|"},
      {Entry("n", "N", 3, 0, kNil, Value(0)), "", "", "n smallint(3) DEFAULT 0", "smallint(3)|YES|0|"},
      {Entry("n", "N", 4, 0, kNil, kNil), "", "", "n smallint(4)", "smallint(4)|YES|NULL|"},
      {Entry("n", "N", 5, 0, kNil, kNil), "", "", "n mediumint(5)", "mediumint(5)|YES|NULL|"},
      {Entry("n", "N", 6, 0, kNil, kNil), "", "", "n mediumint(6)", "mediumint(6)|YES|NULL|"},
      {Entry("n", "N", 7, 0, kNil, kNil), "", "", "n int(7)", "int(7)|YES|NULL|"},
      {Entry("n", "N", 9, 0, kNil, kNil), "", "", "n int(9)", "int(9)|YES|NULL|"},
      {Entry("n", "N", 10, 0, kNil, kNil), "", "", "n bigint(10)", "bigint(10)|YES|NULL|"},
      {Entry("n", "N", 18, 0, kNil, kNil), "", "", "n bigint(18)", "bigint(18)|YES|NULL|"},
      {Entry("n", "N", 19, 0, kNil, kNil), "", "", "n decimal(19,0)", "decimal(19,0)|YES|NULL|"},
      {Entry("n", "N", 10, 2, kNil, Value::Real(1.5, 2)), "", "", "n decimal(10,2) DEFAULT 1.50",
       "decimal(10,2)|YES|1.50|"},
      {Entry("id", "N", 4, 0, kNil, Value(5)), "id", "id", "id int(4) NOT NULL  auto_increment",
       "int(4)|NO|(none)|auto_increment"},
      {Entry("ID", "N", 18, 0, kNil, kNil), "id", "Id", "ID int(18) NOT NULL  auto_increment",
       "int(18)|NO|(none)|auto_increment"},
      {Entry("id", "N", 10, 2, kNil, kNil), "", "id", "id decimal(10,2) NOT NULL ", "decimal(10,2)|NO|(none)|"},
      {Entry("id", "N", 10, 0, kNo, kNil), "id", "", "id bigint(10) NOT NULL ", "bigint(10)|NO|(none)|"},
      {Entry("day", "D", 8, 0, kNil, Value(Date::FromYmd(2010, 8, 1))), "", "", "day date  DEFAULT '2010-08-01'",
       "date|YES|'2010-08-01'|"},
      {Entry("day", "D", 8, 0, kYes, kNil), "", "", "day date  NOT NULL ", "date|NO|(none)|"},
      {Entry("flag", "L", 1, 0, kYes, kNo), "", "", "flag tinyint (1) NOT NULL  DEFAULT 0", "tinyint(1)|NO|0|"},
      {Entry("flag", "L", 1, 0, kNil, kYes), "", "", "flag tinyint (1) DEFAULT 1", "tinyint(1)|YES|1|"},
      {Entry("raw", "B", 10, 0, kNil, kNil), "", "", "raw mediumblob ", "mediumblob|YES|NULL|"},
      {Entry("qty", "I", 5, 0, kNil, Value(7)), "", "", "qty mediumint  DEFAULT 7", "mediumint(9)|YES|7|"},
      {Entry("stamp", "T", 6, 0, kNil, kNil), "", "", "stamp timestamp(6)", "timestamp(6)|YES|NULL|"},
      // A timestamp's length is its fraction digits on this server, at most 6.
      {Entry("stamp", "T", 19, 0, kNil, kNil), "", "", "stamp timestamp(19)", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh name per case (c1, c2 and so on) is needed because IF NOT EXISTS would let a second
    // creation succeed without making the new column.
    std::string table = "c" + std::to_string(++n);
    SCOPED_TRACE(table + ": " + c.text);
    sent_.clear();
    errors_.clear();
    bool made = srv_->CreateTable(Value(table), List({c.entry}), Value(c.primaryKey), Value(), Value(c.autoIncrement));
    // Repeats the key as the case spells it. The cases with a primary key give it in lower case,
    // the form in which it is sent.
    std::string keys = c.primaryKey.empty() ? "" : ", PRIMARY KEY (" + c.primaryKey + ")";
    // The comparison is literal, so the doubled spaces in the statement are part of what is
    // expected.
    EXPECT_EQ(sent_, std::vector<std::string>{"CREATE TABLE  IF NOT EXISTS " + table + " (" + c.text + keys + ");"});
    if (c.server.empty()) {
      EXPECT_FALSE(made);
      // Fatal on purpose: the next line reads the first record and must not run on an empty list.
      ASSERT_EQ(errors_.records().size(), 1u);
      EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
    } else {
      EXPECT_TRUE(made);
      EXPECT_TRUE(errors_.records().empty());
      // The column is looked up by the name in the entry, which is element 1.
      EXPECT_EQ(ServerColumn(table, c.entry.at(1).text()), c.server);
    }
  }
}

TEST_F(SchemaTest, WorkedExampleIsSentExactlyAndReadsBack) {
  // The same length of 10 that gives bigint for a plain number gives int(10) here, since id is
  // also named as the auto-increment column.
  Value columns = List({Entry("id", "N", 10, 0, kYes, kNil), Entry("name", "C", 30, 0, kNo, Value(""))});
  ASSERT_TRUE(srv_->CreateTable(Value("clientes"), columns, Value("id"), Value(), Value("id")));
  EXPECT_EQ(sent_, std::vector<std::string>{"CREATE TABLE  IF NOT EXISTS clientes (id int(10) NOT NULL  "
                                            "auto_increment,name char(30) DEFAULT NULL, PRIMARY KEY (id));"});
  // The server's text comes back on one line and without backquotes; the double spaces are the
  // indentation that followed its line breaks. The tail holds the server's default engine,
  // character set and collation, so this literal depends on the server's settings.
  EXPECT_EQ(srv_->CreateInfo(Value("Clientes")),
            "CREATE TABLE clientes (  id int(10) NOT NULL AUTO_INCREMENT,  name char(30) DEFAULT NULL,  "
            "PRIMARY KEY (id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci");
  EXPECT_TRUE(srv_->IsAutoIncrement(Value("ID"), Value("Clientes")));
  EXPECT_FALSE(srv_->IsAutoIncrement(Value("name"), Value("clientes")));
  // A column that does not exist is answered with false and, as the next check shows, without an
  // error record.
  EXPECT_FALSE(srv_->IsAutoIncrement(Value("nosuch"), Value("clientes")));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(SchemaTest, WithoutColumnsTheExtraTextMakesTheTable) {
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE other (id int PRIMARY KEY, name char(3))"));
  sent_.clear();
  // With an empty column list no brackets are written and the extra text follows the name
  // directly. It is lowercased as well, so "LIKE Other" finds the table other.
  ASSERT_TRUE(srv_->CreateTable(Value("Copy"), Value::NewArray(), Value(), Value(), Value(), Value("LIKE Other")));
  EXPECT_EQ(sent_, std::vector<std::string>{"CREATE TABLE  IF NOT EXISTS copy like other;"});
  // Shows that the copy really took over the columns of other.
  EXPECT_EQ(ServerColumn("copy", "name"), "char(3)|YES|NULL|");
}

TEST_F(SchemaTest, ExtraTextAndNoIfNotExistsAndAUniqueKey) {
  Value columns = List({Entry("code", "C", 4, 0, kYes, kNil), Entry("qty", "N", 3, 0, kNil, kNil)});
  // The arguments after the columns are primary key, unique key, auto-increment, extra text and
  // the IF NOT EXISTS flag, which is switched off here.
  ASSERT_TRUE(
      srv_->CreateTable(Value("Stock"), columns, Value(), Value("Code"), Value(), Value(" ENGINE=MyISAM"), kNo));
  // The unique index is named after its column. The extra text loses its leading space and its
  // capitals and is joined straight to the closing bracket.
  EXPECT_EQ(sent_,
            std::vector<std::string>{
                "CREATE TABLE stock (code char(4) NOT NULL ,qty smallint(3), UNIQUE code (code))engine=myisam;"});
  EXPECT_EQ(Engine("stock"), "MyISAM");
  // The leading 0 is non_unique, so the index does enforce uniqueness.
  EXPECT_EQ(ServerIndex("stock", "code"), "0|code A|BTREE");
  // Without IF NOT EXISTS a second creation fails on the server.
  EXPECT_FALSE(srv_->CreateTable(Value("stock"), columns, Value(), Value(), Value(), Value(), kNo));
  ASSERT_EQ(errors_.records().size(), 1u);
  // 1050 is the server's code for a table that already exists.
  EXPECT_EQ(errors_.records()[0].subCode, 1050);
}

TEST_F(SchemaTest, FaultyStructuresAndKeysAreReportedAndNothingIsSent) {
  Value good = Entry("id", "N", 10, 0, kNil, kNil);
  struct Case {
    const char* what;
    Value columns;
    const char *primaryKey, *uniqueKey, *autoIncrement;
    bool caseSensitive;
    int code;
  };
  // The entries are checked in order and the first fault decides: a bad flag in entry 1 is
  // reported although entry 2 is too short. Key names are then looked up among the columns. The
  // last case fails merely because case matters; with the default setting ID would match id.
  const Case cases[] = {
      {"entry of 5 elements", List({List({Value("id"), Value("N"), Value(10), Value(0), kNil})}), "", "", "", false,
       kErrStructureShort},
      {"second entry no list", List({good, Value("name C 10 0 .F. x")}), "", "", "", false, kErrStructureShort},
      {"not-null neither NIL nor logical", List({good, Entry("name", "C", 10, 0, Value("yes"), kNil)}), "", "", "",
       false, kErrStructureNotNull},
      {"a bad flag before a short entry", List({Entry("a", "C", 1, 0, Value(1), kNil), List({})}), "", "", "", false,
       kErrStructureNotNull},
      {"primary key not a column", List({good}), "key", "", "", false, kErrPrimaryKeyMissing},
      {"unique key not a column", List({good}), "id", "code", "", false, kErrUniqueKeyMissing},
      {"auto-increment not a column", List({good}), "", "", "counter", false, kErrAutoIncrementMissing},
      {"primary key in capitals, case-sensitive", List({good}), "ID", "", "", true, kErrPrimaryKeyMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one round of the loop, so the setting is back before the next case is tried.
    CaseSensitivity mode(c.caseSensitive);
    sent_.clear();
    errors_.clear();
    EXPECT_FALSE(
        srv_->CreateTable(Value("t"), c.columns, Value(c.primaryKey), Value(c.uniqueKey), Value(c.autoIncrement)));
    // The structure is verified before any SQL is sent, so a refused call costs no statement.
    EXPECT_TRUE(sent_.empty());
    ASSERT_EQ(errors_.records().size(), 1u);
    // Compares the whole record, not just the code, with the one the library makes for its own
    // errors.
    EXPECT_EQ(errors_.records()[0], Internal(c.code));
  }
  EXPECT_TRUE(Tables().empty());
}

TEST_F(SchemaTest, KeyNamesMatchColumnsWithoutRegardToCaseByDefault) {
  // The capital ID finds the column id, so the column gets NOT NULL as well as the key clause. A
  // match that failed would show as a nullable column.
  ASSERT_TRUE(srv_->CreateTable(Value("T"), List({Entry("id", "N", 10, 0, kNil, kNil)}), Value("ID")));
  EXPECT_EQ(sent_,
            std::vector<std::string>{"CREATE TABLE  IF NOT EXISTS t (id bigint(10) NOT NULL , PRIMARY KEY (id));"});
  EXPECT_EQ(ServerIndex("t", "PRIMARY"), "0|id A|BTREE");
}

TEST_F(SchemaTest, WithoutVerificationAMissingKeyIsLeftToTheServer) {
  // The last argument switches verification off. The key matches no column, so id is sent without
  // NOT NULL, and the refusal comes from the server instead of the library.
  EXPECT_FALSE(srv_->CreateTable(Value("t"), List({Entry("id", "N", 10, 0, kNil, kNil)}), Value("key"), Value(),
                                 Value(), Value(), Value(), kNo));
  EXPECT_EQ(sent_, std::vector<std::string>{"CREATE TABLE  IF NOT EXISTS t (id bigint(10), PRIMARY KEY (key));"});
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
}

TEST_F(SchemaTest, ModuleFunctionsOfTheDefinition) {
  // NIL means that no fault was found, and an empty list counts as faultless, which is what lets
  // CreateTable work from its extra text alone.
  EXPECT_TRUE(VERIFYSTRUCTURE(Value::NewArray()).isNil());
  EXPECT_TRUE(VERIFYSTRUCTURE(List({Entry("a", "C", 1, 0, kNil, kNil), Entry("b", "C", 1, 0, kNo, kNil)})).isNil());
  struct Case {
    Value entry;
    const char *primaryKey, *autoIncrement, *text;
  };
  // The result is " NOT NULL " when the flag is true or the name equals the primary key or the
  // auto-increment column, compared without outer spaces and without regard to case: " A " matches
  // "a". In the third case neither b nor c is the column, so the text is empty.
  const Case cases[] = {
      {Entry("a", "C", 1, 0, kYes, kNil), "", "", " NOT NULL "},
      {Entry("a", "C", 1, 0, kNo, kNil), "", "", ""},
      {Entry("a", "C", 1, 0, kNil, kNil), "b", "c", ""},
      {Entry(" A ", "C", 1, 0, kNo, kNil), "a", "", " NOT NULL "},
      {Entry("A", "C", 1, 0, kNo, kNil), "", "a", " NOT NULL "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.at(1).text() + " " + c.primaryKey + " " + c.autoIncrement);
    EXPECT_EQ(FNOTNULL(c.entry, Value(c.primaryKey), Value(c.autoIncrement)), c.text);
  }
}

// --- Indexes ---------------------------------------------------------------

TEST_F(SchemaTest, IndexesOfEveryKindAsSentAndAsTheServerHasThem) {
  // One table serves all the cases and keeps the indexes of the earlier ones, so the index names
  // must differ.
  MakeClientes();
  struct Case {
    const char* index;
    Value columns;
    Value kind, method;
    std::string statement;
    std::string serverName, server;  // name and non_unique|columns|type as the server has the index
  };
  // The kind selects the keyword: 0 or NIL INDEX, 1 UNIQUE, 2 FULLTEXT, 3 SPATIAL, 4 PRIMARY KEY.
  // The method adds USING BTREE for 1, USING HASH for 2 and nothing for 0 or NIL. A column may be
  // a bare name or a pair whose second element is 1 for ASC or 2 for DESC. The server has the last
  // word: it reports the HASH index as BTREE and calls the primary key PRIMARY whatever name was
  // sent.
  const Case cases[] = {
      {"idx_name", List({Value("name"), List({Value("city"), Value(2)})}), Value(1), Value(1),
       "ALTER TABLE clientes ADD UNIQUE idx_name (name,city DESC) USING BTREE", "idx_name", "0|name A,city D|BTREE"},
      {"IX_City", List({Value("city")}), kNil, kNil, "ALTER TABLE clientes ADD INDEX ix_city (city) ", "ix_city",
       "1|city A|BTREE"},
      {"ix_pair", List({List({Value("name"), Value(1)}), Value("city")}), Value(0), Value(2),
       "ALTER TABLE clientes ADD INDEX ix_pair (name ASC,city) USING HASH", "ix_pair", "1|name A,city A|BTREE"},
      {"ft_notes", List({Value("notes")}), Value(2), Value(0), "ALTER TABLE clientes ADD FULLTEXT ft_notes (notes) ",
       "ft_notes", "1|notes |FULLTEXT"},
      {"sp_spot", List({Value("spot")}), Value(3), Value(0), "ALTER TABLE clientes ADD SPATIAL sp_spot (spot) ",
       "sp_spot", "1|spot A|SPATIAL"},
      {"pk", List({Value("id")}), Value(4), Value(0), "ALTER TABLE clientes ADD PRIMARY KEY pk (id) ", "PRIMARY",
       "0|id A|BTREE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    sent_.clear();
    EXPECT_TRUE(srv_->CreateIndex(Value(c.index), Value("Clientes"), c.columns, c.kind, c.method));
    EXPECT_EQ(sent_, std::vector<std::string>{c.statement});
    // Looked up under the server's name, which for the primary key is not the name that was
    // passed.
    EXPECT_EQ(ServerIndex("clientes", c.serverName), c.server);
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(SchemaTest, DeleteIndexDropsANamedIndexOrThePrimaryKey) {
  MakeClientes();
  // Set up with plain SQL so that this test does not depend on CreateIndex.
  ASSERT_TRUE(srv_->SqlQuery("ALTER TABLE clientes ADD PRIMARY KEY (id), ADD INDEX ix_city (city)"));
  sent_.clear();
  EXPECT_TRUE(srv_->DeleteIndex(Value("ix_city"), Value("Clientes")));
  // With the third argument true the given name is ignored and PRIMARY is dropped. It is a
  // reserved word, which is why it is sent in backquotes.
  EXPECT_TRUE(srv_->DeleteIndex(Value("pk_name"), Value("Clientes"), kYes));
  EXPECT_EQ(sent_, (std::vector<std::string>{"DROP INDEX ix_city ON clientes", "DROP INDEX `PRIMARY` ON clientes"}));
  EXPECT_EQ(ServerIndex("clientes", "ix_city"), "");
  EXPECT_EQ(ServerIndex("clientes", "PRIMARY"), "");
  // The index is already gone, and the call has no IF EXISTS form to soften that, so the server
  // answers 1091.
  EXPECT_FALSE(srv_->DeleteIndex(Value("ix_city"), Value("clientes")));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subCode, 1091);
}

// --- Tables ----------------------------------------------------------------

TEST_F(SchemaTest, DeleteTablesTakesOneNameOrAList) {
  for (const char* t : {"a", "b", "c"}) ASSERT_TRUE(srv_->SqlQuery(std::string("CREATE TABLE ") + t + " (x int)"));
  sent_.clear();
  // Names are trimmed and lowercased one by one and go into a single DROP TABLE; kYes adds IF
  // EXISTS.
  EXPECT_TRUE(srv_->DeleteTables(List({Value("A"), Value("B ")}), kYes));
  EXPECT_TRUE(srv_->DeleteTables(Value(" C")));
  // Table c was dropped by the call before. Without IF EXISTS the server refuses with 1051, and
  // this is the one error expected at the end.
  EXPECT_FALSE(srv_->DeleteTables(Value("c")));
  EXPECT_EQ(sent_, (std::vector<std::string>{"DROP TABLE  IF EXISTS a, b", "DROP TABLE c", "DROP TABLE c"}));
  EXPECT_TRUE(Tables().empty());
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subCode, 1051);
}

TEST_F(SchemaTest, ListTablesAndTableExistTakeServerPatterns) {
  for (const char* t : {"ab1", "ab2", "zz"}) ASSERT_TRUE(srv_->SqlQuery(std::string("CREATE TABLE ") + t + " (x int)"));
  EXPECT_EQ(Names(srv_->ListTables()), (std::vector<std::string>{"ab1", "ab2", "zz"}));
  EXPECT_EQ(Names(srv_->ListTables(Value("ab%"))), (std::vector<std::string>{"ab1", "ab2"}));
  // A pattern that matches nothing gives an empty list and no error.
  EXPECT_EQ(srv_->ListTables(Value("nothing%")).size(), 0u);
  struct Case {
    const char* name;
    bool exists;
  };
  // The name acts as a LIKE pattern: in "a_1" the underscore stands for one character and so finds
  // ab1, and "ab%" finds both. "ab" has no wildcard and would need a table of just that name. AB1
  // is found because the name is lowercased first, and an empty name is never found.
  for (Case c : {Case{"AB1", true}, Case{"a_1", true}, Case{"ab", false}, Case{"", false}, Case{"ab%", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(srv_->TableExist(Value(c.name)), c.exists);
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(SchemaTest, ChangeEngineOfOneTableAndOfAll) {
  // Parent and child of a foreign key: the server will not move either to an engine without
  // foreign keys while the constraint stands.
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE pa (id int PRIMARY KEY) ENGINE=InnoDB"));
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE ch (p int, FOREIGN KEY (p) REFERENCES pa (id)) ENGINE=InnoDB"));
  // The capital letter matters for the run over all tables below, where a lowercased name would
  // differ from the listed one.
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE Solo (x int) ENGINE=InnoDB"));
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE zz (x int) ENGINE=InnoDB"));
  sent_.clear();
  // Here both table and engine name are lowercased before sending, unlike the listed names further
  // down.
  EXPECT_TRUE(srv_->ChangeEngine(Value("ZZ"), Value("MyISAM")));
  EXPECT_EQ(sent_, std::vector<std::string>{"ALTER TABLE zz ENGINE = myisam"});
  EXPECT_EQ(Engine("zz"), "MyISAM");

  // The two tables of the foreign key refuse; the loop goes on past them and
  // takes the listed names as they are.
  sent_.clear();
  srv_->ChangeEngineAll(Value("Aria"));
  // The order is that of the server's list, with the capital S before the small letters. The two
  // refusals fall in the middle, so the last statement proves that the loop went on.
  EXPECT_EQ(sent_, (std::vector<std::string>{"ALTER TABLE Solo ENGINE = aria", "ALTER TABLE ch ENGINE = aria",
                                             "ALTER TABLE pa ENGINE = aria", "ALTER TABLE zz ENGINE = aria"}));
  ASSERT_EQ(errors_.records().size(), 2u);
  // The errors belong to ch and pa; each refused table leaves its own record, while Solo and zz
  // leave none.
  EXPECT_EQ(errors_.records()[0].subCode, 1217);
  EXPECT_EQ(errors_.records()[1].subCode, 1217);
  EXPECT_EQ(Engine("Solo"), "Aria");
  EXPECT_EQ(Engine("zz"), "Aria");
  EXPECT_EQ(Engine("pa"), "InnoDB");
}

TEST_F(SchemaTest, CompactOptimizesOneTableOrAllAndLeavesTheConnectionUsable) {
  // Even with the library set to respect case, the given name MIXED is sent as mixed.
  CaseSensitivity on(true);
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE mixed (x int)"));
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE other (x int)"));
  sent_.clear();
  srv_->Compact(Value("MIXED"));
  srv_->Compact();
  // OPTIMIZE TABLE returns a result set. If one were left unread, the connection would refuse the
  // next statement, so a trivial DO 1 shows that the results were consumed.
  EXPECT_TRUE(srv_->SqlQuery("DO 1"));
  EXPECT_EQ(sent_,
            (std::vector<std::string>{"OPTIMIZE TABLE mixed", "OPTIMIZE TABLE mixed", "OPTIMIZE TABLE other", "DO 1"}));
  EXPECT_TRUE(errors_.records().empty());
}

// --- Databases -------------------------------------------------------------

TEST_F(SchemaTest, DatabasesAreCreatedFoundListedAndDropped) {
  std::string extra = OwnName("extra");
  std::string upper = Upper(extra);
  // The leading space and the capitals are removed before sending. The NIL flag keeps IF NOT
  // EXISTS, as the trace below shows.
  ASSERT_TRUE(srv_->DBCreate(Value(" " + upper), kNil, Value("utf8mb4"), Value("utf8mb4_bin")));
  // Succeeds because of IF NOT EXISTS and changes nothing: the query below still finds the
  // character set of the first call.
  EXPECT_TRUE(srv_->DBCreate(Value(extra)));
  // With the flag off the same creation fails, which is the 1007 checked at the end.
  EXPECT_FALSE(srv_->DBCreate(Value(extra), kNo));
  EXPECT_EQ(Cell("SELECT CONCAT_WS('|', default_character_set_name, default_collation_name) "
                 "FROM information_schema.schemata WHERE schema_name = " +
                 Literal(extra)),
            "utf8mb4|utf8mb4_bin");
  EXPECT_TRUE(srv_->DBExist(Value(upper)));
  // An empty name is answered with false, not treated as a pattern for everything.
  EXPECT_FALSE(srv_->DBExist(Value("")));
  EXPECT_EQ(Names(srv_->ListDBs(Value(extra))), std::vector<std::string>{extra});
  EXPECT_EQ(srv_->ListDBs(Value(extra + "_none%")).size(), 0u);
  // Other tests run side by side and have databases of their own, so the full list is searched for
  // the two known names instead of being compared.
  std::vector<std::string> all = Names(srv_->ListDBs());
  EXPECT_NE(std::find(all.begin(), all.end(), Database()), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), extra), all.end());

  EXPECT_TRUE(srv_->DeleteDB(Value(upper)));
  // The database is already gone after the first drop; IF EXISTS makes this one succeed, while the
  // next call without it fails with 1008.
  EXPECT_TRUE(srv_->DeleteDB(Value(extra), kYes));
  EXPECT_FALSE(srv_->DeleteDB(Value(extra)));
  EXPECT_FALSE(srv_->DBExist(Value(extra)));
  // The trace holds the creations and drops alone: the lookups by DBExist and ListDBs are not
  // reported to bDebug, and the character set query ran on the inspector connection.
  EXPECT_EQ(sent_, (std::vector<std::string>{
                       "CREATE DATABASE IF NOT EXISTS " + extra + " CHARACTER SET utf8mb4 COLLATE  utf8mb4_bin",
                       "CREATE DATABASE IF NOT EXISTS " + extra,
                       "CREATE DATABASE " + extra,
                       "DROP DATABASE " + extra,
                       "DROP DATABASE  IF EXISTS " + extra,
                       "DROP DATABASE " + extra,
                   }));
  ASSERT_EQ(errors_.records().size(), 2u);
  EXPECT_EQ(errors_.records()[0].subCode, 1007);
  EXPECT_EQ(errors_.records()[1].subCode, 1008);
}

// --- Structure -------------------------------------------------------------

TEST_F(SchemaTest, TableStructureDescribesTheColumns) {
  ASSERT_TRUE(srv_->SqlQuery(
      "CREATE TABLE t (id int(10) NOT NULL AUTO_INCREMENT PRIMARY KEY, Name char(30) DEFAULT 'x', qty int DEFAULT 0)"));
  Value structure = srv_->TableStructure(Value("t"));
  ASSERT_EQ(structure.size(), 3u);
  struct Expected {
    const char *name, *letter;
    int flagsSet;
  };
  // The flags are the bits that must be set, tested with a mask: id needs 1, 2 and 512 together,
  // which is 515. A 0 asks for nothing, so other bits the server sets on name and qty do not
  // matter.
  const Expected expected[] = {{"id", "N", 1 | 2 | 512}, {"name", "C", 0}, {"qty", "N", 0}};
  for (size_t i = 0; i < 3; ++i) {
    // The list counts from 1 and the expected array from 0, hence the shift by one.
    Value record = structure.at(i + 1);
    SCOPED_TRACE(expected[i].name);
    ASSERT_EQ(record.size(), 9u);
    // Element 1 is the column name, and the table's "Name" comes back as "name". Of the nine
    // elements the test also looks at 2, the table, 7, the flags, and 9, the type letter.
    EXPECT_EQ(record.at(1).text(), expected[i].name);
    EXPECT_EQ(record.at(2).text(), "t");
    EXPECT_EQ(record.at(7).asInt() & expected[i].flagsSet, expected[i].flagsSet);
    EXPECT_EQ(record.at(9).text(), expected[i].letter);
  }
  EXPECT_TRUE(errors_.records().empty());

  // A missing table gives an empty list, which looks like a table without columns; the error
  // record 1146 is what tells them apart.
  EXPECT_EQ(srv_->TableStructure(Value("nosuch")).size(), 0u);
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_EQ(errors_.records()[0].subCode, 1146);
}

TEST_F(SchemaTest, GetAutoIncrementReadsTheNextValueAndKeepsTheDatabase) {
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE counted (id int AUTO_INCREMENT PRIMARY KEY, x int)"));
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE plain (x int)"));
  // The three rows take the values 1 to 3, so 4 is the next one.
  ASSERT_TRUE(srv_->SqlQuery("INSERT INTO counted (x) VALUES (1), (2), (3)"));
  std::string database = srv_->cDBName;
  struct Case {
    const char* table;
    long long next;
  };
  // 0 stands for a table without a counter, a missing table and an empty name alike, and none of
  // them leaves an error, so a caller cannot tell these cases apart.
  for (Case c : {Case{"counted", 4}, Case{"plain", 0}, Case{"nosuch", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(srv_->GetAutoIncrement(Value(c.table)).asInt(), c.next);
    EXPECT_EQ(srv_->cDBName, database);
  }
  EXPECT_TRUE(errors_.records().empty());
  // The query object used for the lookup must be gone from the server object's list again.
  EXPECT_EQ(srv_->aQueries.size(), 0u);
  // The current database is the table's again: its tables need no prefix.
  EXPECT_TRUE(srv_->SqlQuery("INSERT INTO counted (x) VALUES (4)"));
}

TEST_F(SchemaTest, GetAutoIncrementWithoutADatabaseOrWithAGoneOne) {
  // Clears the name in the object; the connection itself stays open. The lookup needs that name
  // and reports an error of the library's own without it.
  srv_->cDBName = "";
  EXPECT_EQ(srv_->GetAutoIncrement(Value("t")).asInt(), 0);
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0], Internal(kErrNoDatabase));

  // A database that is not there holds no such table: 0, nothing to report,
  // and the object still names it.
  errors_.clear();
  std::string gone = OwnName("gone");
  // Sets the name alone, without selecting the database on the server, so the call has to cope
  // with a name that leads nowhere.
  srv_->cDBName = gone;
  sent_.clear();
  EXPECT_EQ(srv_->GetAutoIncrement(Value("t")).asInt(), 0);
  EXPECT_EQ(srv_->cDBName, gone);
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
  // The database is a condition in one query on information_schema. Nothing is switched to it,
  // which is why a database that does not exist simply gives no row.
  EXPECT_EQ(sent_, std::vector<std::string>{"SELECT auto_increment FROM information_schema.tables WHERE "
                                            "table_schema = '" +
                                            gone + "' AND table_name = 't'"});
}

TEST_F(SchemaTest, CreateInfoOfAMissingTableIsReportedAndEmpty) {
  // The empty text comes with the server's error 1146, so a caller can tell that the table is
  // missing.
  EXPECT_EQ(srv_->CreateInfo(Value("nosuch")), "");
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subCode, 1146);
  // Holds on the failing path too: the query object must not stay registered when its statement
  // was refused.
  EXPECT_EQ(srv_->aQueries.size(), 0u);
}

TEST_F(SchemaTest, OperationsAreReachedByName) {
  // Wraps the server object as a Value so that methods can be called by name. The calls build on
  // one another: the table t made first is used until DeleteTables removes it.
  Value self(srv_);
  // Method names are found without regard to case, as the next line shows too. Arguments left off
  // the end take their defaults.
  EXPECT_TRUE(Send(self, "createtable", {Value("t"), List({Entry("id", "N", 10, 0, kNil, kNil)})}).logical());
  EXPECT_TRUE(Send(self, "TABLEEXIST", {Value("t")}).logical());
  EXPECT_EQ(Send(self, "ListTables").size(), 1u);
  EXPECT_TRUE(Send(self, "CreateIndex", {Value("ix"), Value("t"), List({Value("id")})}).logical());
  EXPECT_TRUE(Send(self, "DeleteIndex", {Value("ix"), Value("t")}).logical());
  EXPECT_TRUE(Send(self, "ChangeEngine", {Value("t"), Value("MyISAM")}).logical());
  // This call and Compact have no success value, so by name they answer NIL and must not be tested
  // as logicals.
  EXPECT_TRUE(Send(self, "ChangeEngineAll", {Value("InnoDB")}).isNil());
  EXPECT_TRUE(Send(self, "Compact", {Value("t")}).isNil());
  EXPECT_EQ(Send(self, "TableStructure", {Value("t")}).size(), 1u);
  EXPECT_FALSE(Send(self, "IsAutoIncrement", {Value("id"), Value("t")}).logical());
  // The id column was made without auto-increment, so there is no counter and the answer is 0.
  EXPECT_EQ(Send(self, "GetAutoIncrement", {Value("t")}).asInt(), 0);
  // Searching backwards from position 0 can match at the start alone, so this is a test for the
  // prefix and leaves the rest of the text open.
  EXPECT_EQ(Send(self, "CreateInfo", {Value("t")}).text().rfind("CREATE TABLE t (", 0), 0u);
  EXPECT_TRUE(Send(self, "DeleteTables", {Value("t")}).logical());
  std::string extra = OwnName("extra");
  EXPECT_TRUE(Send(self, "DBCreate", {Value(extra)}).logical());
  EXPECT_TRUE(Send(self, "DBExist", {Value(extra)}).logical());
  EXPECT_EQ(Send(self, "ListDBs", {Value(extra)}).size(), 1u);
  // Also serves as the clean-up, since this database is not the test's own one.
  EXPECT_TRUE(Send(self, "DeleteDB", {Value(extra)}).logical());
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test
