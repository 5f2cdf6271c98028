// The statement corpus: from plain statements to awkward ones, with keywords
// inside literals, names, comments and subqueries, lists whose expressions
// hold commas, directions on several ORDER BY items, words separated by tabs
// and line breaks, both readings of a backslash, table names and aliases
// that differ from others by their case only, lock, WINDOW and INTO clauses,
// index hints and executable comments.
#include "tests/query/statement_corpus.h"

#include <utility>

namespace quellar::test {
namespace {

// Provides SQL statements together with the clause model and the rebuilt text expected for them,
// the tables they read, and helpers to compare and print models. CorpusTables gives the statements
// that create and fill the tables, which have to run before a case can read them. StatementCorpus
// and RefusedStatements give the cases. ModelOf takes the clauses out of a query in the same shape
// as an expected Model, PrintTo writes a Model for a failure message, and RebuiltText picks the
// text to expect. The three lists are built at their first call and handed out by const reference,
// so callers share one copy.
void PrintTexts(const Texts& texts, std::ostream* os) {
  *os << "{";
  // The separator goes before every item but the first, so an empty list prints as {}. The quotes
  // show where an item begins and ends, which matters because blanks belong to the expected text:
  // the columns of "SELECT id, name" print as {"id", " name"}, and a lost or doubled blank can be
  // seen in the message. Quotes inside an item are written as they are.
  for (size_t i = 0; i < texts.size(); ++i) *os << (i ? ", " : "") << '"' << texts[i] << '"';
  *os << "}";
}

// Copies a list of the query, such as aColumns, into plain strings that can be compared with the
// literals of the corpus. Order, case and blanks stay as the query holds them. Trimming here would
// hide a wrong cut, because the corpus expects the blank after a comma to stay with the item that
// follows it.
Texts TextsOf(const Value& list) {
  Texts out;
  // When array() gives null the result is an empty list, the same as for an array without items.
  // The corpus relies on empty lists comparing equal: "SELECT 1" names no table and its expected
  // model leaves the tables out.
  if (const ArrayData* a = list.array())
    for (const Value& v : a->items) out.push_back(v.text());
  return out;
}

// A backslash takes the character after it into the literal. 'O\'Neil' is then one closed text,
// while 'C:\' is still open after its last quote. That is why a statement with 'C:\' stands among
// the refused ones with this reading and another stands in the corpus with the opposite one.
constexpr Reading kEscapes = Reading::kBackslashEscapes;
// A backslash is an ordinary character and the quote after it closes the literal. 'C:\' is
// complete, whereas 'O\'Neil' ends after the backslash, leaves Neil as a bare word and opens a
// second literal that nothing closes.
constexpr Reading kNoEscapes = Reading::kNoBackslashEscapes;
// For statements that split the same way in both readings. Those without a backslash do, and so
// does '\\': with escapes the pair is one character, without them it is two, and the next quote
// closes the text either way. A new case with an odd number of backslashes before a quote needs
// one of the two other readings.
constexpr Reading kEither = Reading::kEither;
// Spelled out in the two Mixed cases that also give a text for RebuiltText's case-insensitive
// choice. The initializers go by position, so the values before that last member, this one and a
// nullptr, cannot be skipped.
constexpr Refreshed kSame = Refreshed::kSameRows;

}  // namespace

// googletest finds this overload by argument-dependent lookup and uses it when an assertion on a
// Model fails. The lookup searches the namespace of Model, so the function has to stay outside the
// unnamed namespace above; inside it, googletest would fall back to its generic output.
void PrintTo(const Model& m, std::ostream* os) {
  *os << "columns ";
  // The seven parts from columns to limit are printed even when they are empty, in the order in
  // which the corpus initializes them. Expected and actual model then line up in the message, and
  // a clause that was lost shows as "" in its place.
  PrintTexts(m.columns, os);
  *os << " tables ";
  PrintTexts(m.tables, os);
  *os << " where \"" << m.where << "\" group \"" << m.group << "\" having \"" << m.having << "\" order \"" << m.order
      << "\" limit \"" << m.limit << '"';
  // The plain parts hold what follows their keyword, such as "id > 2" for WHERE. A kept clause
  // holds its whole text with the keyword in it, such as "FOR UPDATE NOWAIT", because it goes back
  // into the statement as it was written.
  const KeptClauses& k = m.kept;
  // The pairs hold pointers, so no text is copied, and std::pair deduces const char* for labels of
  // different lengths, which gives the braced list the single element type it needs. The order is
  // that of the clauses in a statement. The three places of an INTO share one label, so their
  // position around window and lock tells them apart: for "LOCK IN SHARE MODE INTO @corpus_id" the
  // lock is printed first. Empty clauses are left out, and a model without kept clauses ends after
  // its limit.
  for (const auto& [name, text] :
       {std::pair{"into", &k.intoBeforeFrom}, std::pair{"window", &k.window}, std::pair{"into", &k.intoBeforeLock},
        std::pair{"lock", &k.lock}, std::pair{"into", &k.intoAfterLock}})
    if (!text->empty()) *os << " " << name << " \"" << *text << '"';
}

// Reads the clauses as the query's members hold them at the moment of the call, so a test has to
// call it after the statement was split and before it changes a clause, unless the change is what
// it wants to see. A statement the model cannot hold is expected to give the same result as
// Model{}, with no column, no table and empty clauses.
Model ModelOf(const TQuellarQry& q) {
  // The values go by position: columns, tables, where, group, having, order, limit and the kept
  // clauses. The five in the middle are all texts, so two of them swapped here would still compile
  // and would show only as failing cases.
  return {TextsOf(q.aColumns), TextsOf(q.aTables), q.cWhere, q.cGroup, q.cHaving, q.cOrder, q.cLimit, q.Kept()};
}

// Gives the text that a rebuild of the case should produce. The two texts differ where a bare
// column name has capitals: for "SELECT VAL, Mixed.Val AS Again FROM Mixed ORDER BY Val" the
// case-insensitive one starts with "SELECT val, Mixed.Val AS Again". The qualified name, the
// alias, the table and the ORDER BY item keep their capitals in both. The result is the case's own
// pointer and belongs to the case, so callers do not free it.
const char* RebuiltText(const CorpusStatement& c, bool caseSensitive) {
  // A null rebuiltCaseInsensitive means that both settings expect the same text. Most cases leave
  // it null and get rebuilt whatever caseSensitive is; when caseSensitive is true the second text
  // is not looked at.
  return !caseSensitive && c.rebuiltCaseInsensitive ? c.rebuiltCaseInsensitive : c.rebuilt;
}

// The statements have to run in the order given, as each CREATE TABLE stands before the INSERT
// that fills it. Nothing drops a table first, so they need a database without tables of these
// names. Mixed and mixed also need a server that tells table names apart by case; on one that does
// not, the second CREATE TABLE would meet an existing table.
const std::vector<std::string>& CorpusTables() {
  // The rows hold the values the corpus searches for, among them names and notes that contain
  // keywords, commas, quotes and comment marks. Quote, backslash, tab and line break are also made
  // with CHAR(39), CHAR(92), CHAR(9) and CHAR(10), so the stored rows are the same in both
  // readings of a backslash. In the C++ literals a hex escape runs on as long as hex digits
  // follow; the letters after these escapes, n and z, are none, so each escape ends where it
  // should.
  static const std::vector<std::string> statements = {
      "CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(40), city VARCHAR(30), born DATE, "
      "balance DECIMAL(10,2), note TEXT) DEFAULT CHARSET=utf8mb4",
      "INSERT INTO clientes VALUES (1, 'Ann', 'Rome', '1980-01-02', 10.50, 'first'), "
      "(2, 'Bob', 'Oslo', '1975-05-06', -3.00, NULL), "
      "(3, 'Carl', 'Rome', '1990-12-31', 0.00, 'select * from t'), "
      "(4, 'O''Brien', 'Dublin', '1966-07-08', 99.99, 'it''s a \"where\" clause'), "
      "(5, 'from here', 'Where', NULL, 5.00, '-- not a comment'), "
      "(6, '\xC3\x9Cnal', '\xC4\xB0zmir', '2001-03-04', 7.25, '# nor this'), "
      "(7, 'ABC', 'abc', '1999-09-09', 1.00, 'a|b'), "
      "(8, 'x,y', 'a, b', '1985-10-11', 2.00, 'comma, inside'), "
      "(9, CONCAT('O', CHAR(39), 'Neil'), CONCAT('C:', CHAR(92)), '1970-01-01', 3.00, "
      "CONCAT('back', CHAR(92), 'slash')), "
      "(10, NULL, NULL, NULL, NULL, NULL), "
      "(11, 'order by', 'LIMIT 1', '2010-02-03', 4.00, 'ORDER BY id DESC'), "
      "(12, CONCAT('tab', CHAR(9), 'name'), 'Rome', '2011-04-05', 6.00, CONCAT('line', CHAR(10), 'break'))",
      "CREATE TABLE pedidos (id INT PRIMARY KEY, cliente_id INT, amount DECIMAL(10,2), `desc` VARCHAR(20), "
      "`order` INT, `Select` VARCHAR(10))",
      "INSERT INTO pedidos VALUES (1, 1, 12.00, 'first', 3, 'Yes'), (2, 1, 8.50, 'second', 1, 'No'), "
      "(3, 3, 20.00, 'big', 2, 'Yes'), (4, 4, 5.00, NULL, 5, NULL), (5, 9, 15.00, 'from, here', 4, 'yes'), "
      "(6, 20, 1.00, 'orphan', 6, 'No')",
      "CREATE TABLE `order items` (id INT PRIMARY KEY, `from` VARCHAR(10))",
      "INSERT INTO `order items` VALUES (1, 'here'), (2, 'there'), (3, NULL)",
      // Two tables whose names differ by case only, holding other rows: a
      // lowered name reads the wrong one.
      "CREATE TABLE Mixed (Val INT)",
      "INSERT INTO Mixed VALUES (1), (2), (3)",
      "CREATE TABLE mixed (Val INT)",
      "INSERT INTO mixed VALUES (10), (20)",
  };
  // The rows decide what the joins of the corpus give. Order 6 belongs to client 20, which is not
  // in clientes, so the inner join gives five rows. The LEFT JOIN with amount > 6 gives 13: two
  // for client 1 and one for each of the other eleven, where client 4 has no order because its
  // only one is 5.00. Mixed joined to mixed on Val * 10 gives two rows, 1 with 10 and 2 with 20,
  // since 30 has no partner. A changed row can change these counts.
  return statements;
}

// A case gives, by position, the statement, its model, the rebuilt text, the reading of a
// backslash, the outcome of a refresh and two more texts that most cases leave out. With
// kWithoutLimit the sixth value is the SELECT with neither LIMIT nor lock clause; the seventh is
// the rebuilt text for the case-insensitive setting. A case marked kNotHeld has an empty model,
// and its rebuilt text repeats the statement exactly. Members of the kept clauses are named, and
// C++ wants them in the order of their declaration, so .lock comes after .window and
// .intoBeforeLock.
const std::vector<CorpusStatement>& StatementCorpus() {
  // Lists are cut at commas outside parentheses and literals, and the pieces keep their blanks.
  // The rebuilt text joins them with a comma and one blank and drops outer blanks, but not tabs or
  // line breaks: {"id", " name"} becomes "id, name", and {"id", "\tname"} becomes "id, \tname".
  // Clause keywords return in upper case, as do asc and desc after an ORDER BY item, while kept
  // clauses stay as written, as in "for update wait 5". A comment before SELECT and a final
  // semicolon are dropped. A line comment left open at the end gets a line break, so text added
  // later stays outside it.
  static const std::vector<CorpusStatement> corpus = {
      // Plain statements.
      {"SELECT * FROM clientes", {{"*"}, {"clientes"}}, "SELECT * FROM clientes"},
      {"SELECT id, name FROM clientes ORDER BY id",
       {{"id", " name"}, {"clientes"}, "", "", "", "id"},
       "SELECT id, name FROM clientes ORDER BY id"},
      {"select id, name from clientes where city = 'Rome' order by name desc limit 10",
       {{"id", " name"}, {"clientes"}, "city = 'Rome'", "", "", "name DESC", "10"},
       "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY name DESC LIMIT 10"},
      {"SELECT city, COUNT(*) FROM clientes GROUP BY city HAVING COUNT(*) > 1 ORDER BY city",
       {{"city", " COUNT(*)"}, {"clientes"}, "", "city", "COUNT(*) > 1", "city"},
       "SELECT city, COUNT(*) FROM clientes GROUP BY city HAVING COUNT(*) > 1 ORDER BY city"},
      {"SELECT * FROM clientes WHERE id > 2 ORDER BY id LIMIT 5",
       {{"*"}, {"clientes"}, "id > 2", "", "", "id", "5"},
       "SELECT * FROM clientes WHERE id > 2 ORDER BY id LIMIT 5"},
      {"SELECT id FROM clientes ORDER BY id LIMIT 2,3",
       {{"id"}, {"clientes"}, "", "", "", "id", "2,3"},
       "SELECT id FROM clientes ORDER BY id LIMIT 2,3"},
      {"SELECT id FROM clientes ORDER BY id LIMIT 3 OFFSET 2",
       {{"id"}, {"clientes"}, "", "", "", "id", "3 OFFSET 2"},
       "SELECT id FROM clientes ORDER BY id LIMIT 3 OFFSET 2"},
      {"SELECT c.id, p.amount FROM clientes c, pedidos p WHERE c.id = p.cliente_id ORDER BY p.id",
       {{"c.id", " p.amount"}, {"clientes c", " pedidos p"}, "c.id = p.cliente_id", "", "", "p.id"},
       "SELECT c.id, p.amount FROM clientes c, pedidos p WHERE c.id = p.cliente_id ORDER BY p.id"},
      {"SELECT c.name, p.amount FROM clientes c JOIN pedidos p ON p.cliente_id = c.id ORDER BY p.id",
       {{"c.name", " p.amount"}, {"clientes c JOIN pedidos p ON p.cliente_id = c.id"}, "", "", "", "p.id"},
       "SELECT c.name, p.amount FROM clientes c JOIN pedidos p ON p.cliente_id = c.id ORDER BY p.id"},
      {"SELECT c.id, p.id FROM clientes c LEFT JOIN pedidos p ON (p.cliente_id = c.id AND p.amount > 6) "
       "ORDER BY c.id, p.id",
       {{"c.id", " p.id"},
        {"clientes c LEFT JOIN pedidos p ON (p.cliente_id = c.id AND p.amount > 6)"},
        "",
        "",
        "",
        "c.id, p.id"},
       "SELECT c.id, p.id FROM clientes c LEFT JOIN pedidos p ON (p.cliente_id = c.id AND p.amount > 6) "
       "ORDER BY c.id, p.id"},
      {"SELECT DISTINCT city FROM clientes ORDER BY city",
       {{"DISTINCT city"}, {"clientes"}, "", "", "", "city"},
       "SELECT DISTINCT city FROM clientes ORDER BY city"},
      {"SELECT 1", {{"1"}}, "SELECT 1"},
      {"SELECT * FROM clientes;", {{"*"}, {"clientes"}}, "SELECT * FROM clientes"},
      {"SELECT * FROM clientes WHERE id = 1 OR id = 2 ORDER BY id",
       {{"*"}, {"clientes"}, "id = 1 OR id = 2", "", "", "id"},
       "SELECT * FROM clientes WHERE id = 1 OR id = 2 ORDER BY id"},
      {"SELECT COUNT(*), SUM(balance) FROM clientes",
       {{"COUNT(*)", " SUM(balance)"}, {"clientes"}},
       "SELECT COUNT(*), SUM(balance) FROM clientes"},
      {"SELECT id FROM clientes HAVING id > 3 ORDER BY id",
       {{"id"}, {"clientes"}, "", "", "id > 3", "id"},
       "SELECT id FROM clientes HAVING id > 3 ORDER BY id"},
      {"SELECT id FROM clientes WHERE id BETWEEN 2 AND 8 ORDER BY id DESC LIMIT 2,2",
       {{"id"}, {"clientes"}, "id BETWEEN 2 AND 8", "", "", "id DESC", "2,2"},
       "SELECT id FROM clientes WHERE id BETWEEN 2 AND 8 ORDER BY id DESC LIMIT 2,2"},

      // Literals in the column list keep their case; commas inside an
      // expression do not cut the list.
      {"SELECT 'ABC' AS k, id FROM clientes ORDER BY id",
       {{"'ABC' AS k", " id"}, {"clientes"}, "", "", "", "id"},
       "SELECT 'ABC' AS k, id FROM clientes ORDER BY id"},
      {"SELECT CONCAT(name, ',', city) AS place FROM clientes ORDER BY id",
       {{"CONCAT(name, ',', city) AS place"}, {"clientes"}, "", "", "", "id"},
       "SELECT CONCAT(name, ',', city) AS place FROM clientes ORDER BY id"},
      {"SELECT CASE WHEN id < 3 THEN 'a, b' ELSE 'c' END AS k FROM clientes ORDER BY id",
       {{"CASE WHEN id < 3 THEN 'a, b' ELSE 'c' END AS k"}, {"clientes"}, "", "", "", "id"},
       "SELECT CASE WHEN id < 3 THEN 'a, b' ELSE 'c' END AS k FROM clientes ORDER BY id"},
      {"SELECT X'414243' AS hex, 0xFF AS h2, N'text' AS n FROM clientes ORDER BY id LIMIT 2",
       {{"X'414243' AS hex", " 0xFF AS h2", " N'text' AS n"}, {"clientes"}, "", "", "", "id", "2"},
       "SELECT X'414243' AS hex, 0xFF AS h2, N'text' AS n FROM clientes ORDER BY id LIMIT 2"},
      {"SELECT id, JSON_OBJECT('from', name, 'where', city) AS j FROM clientes ORDER BY id LIMIT 4",
       {{"id", " JSON_OBJECT('from', name, 'where', city) AS j"}, {"clientes"}, "", "", "", "id", "4"},
       "SELECT id, JSON_OBJECT('from', name, 'where', city) AS j FROM clientes ORDER BY id LIMIT 4"},

      // Every ORDER BY item keeps its direction.
      {"SELECT id, city FROM clientes ORDER BY city DESC , id",
       {{"id", " city"}, {"clientes"}, "", "", "", "city DESC , id"},
       "SELECT id, city FROM clientes ORDER BY city DESC , id"},
      {"SELECT id FROM clientes ORDER BY city asc, id desc",
       {{"id"}, {"clientes"}, "", "", "", "city ASC, id DESC"},
       "SELECT id FROM clientes ORDER BY city ASC, id DESC"},
      {"SELECT city FROM clientes GROUP BY city DESC",
       {{"city"}, {"clientes"}, "", "city DESC"},
       "SELECT city FROM clientes GROUP BY city DESC"},

      // Keywords inside comments, literals, names and parentheses.
      {"SELECT id /* all rows FROM here */ FROM clientes ORDER BY id",
       {{"id /* all rows FROM here */"}, {"clientes"}, "", "", "", "id"},
       "SELECT id /* all rows FROM here */ FROM clientes ORDER BY id"},
      {"SELECT id FROM clientes WHERE id IN (SELECT cliente_id FROM pedidos WHERE amount > 10) ORDER BY id",
       {{"id"}, {"clientes"}, "id IN (SELECT cliente_id FROM pedidos WHERE amount > 10)", "", "", "id"},
       "SELECT id FROM clientes WHERE id IN (SELECT cliente_id FROM pedidos WHERE amount > 10) ORDER BY id"},
      {"SELECT id FROM clientes WHERE note = 'select * from t' OR name = 'from here' ORDER BY id",
       {{"id"}, {"clientes"}, "note = 'select * from t' OR name = 'from here'", "", "", "id"},
       "SELECT id FROM clientes WHERE note = 'select * from t' OR name = 'from here' ORDER BY id"},
      {"SELECT id FROM clientes WHERE city LIKE '%where%' ORDER BY id",
       {{"id"}, {"clientes"}, "city LIKE '%where%'", "", "", "id"},
       "SELECT id FROM clientes WHERE city LIKE '%where%' ORDER BY id"},
      {"SELECT id, note FROM clientes WHERE note = 'ORDER BY id DESC'",
       {{"id", " note"}, {"clientes"}, "note = 'ORDER BY id DESC'"},
       "SELECT id, note FROM clientes WHERE note = 'ORDER BY id DESC'"},
      {"SELECT id, name FROM clientes WHERE name = 'order by' OR city = 'LIMIT 1'",
       {{"id", " name"}, {"clientes"}, "name = 'order by' OR city = 'LIMIT 1'"},
       "SELECT id, name FROM clientes WHERE name = 'order by' OR city = 'LIMIT 1'"},
      {"SELECT name FROM clientes WHERE name LIKE 'x,y' OR city = 'a, b'",
       {{"name"}, {"clientes"}, "name LIKE 'x,y' OR city = 'a, b'"},
       "SELECT name FROM clientes WHERE name LIKE 'x,y' OR city = 'a, b'"},
      {"SELECT id FROM clientes WHERE note LIKE 'a|b%'",
       {{"id"}, {"clientes"}, "note LIKE 'a|b%'"},
       "SELECT id FROM clientes WHERE note LIKE 'a|b%'"},
      {"SELECT IF(id > 2, 'FROM', 'WHERE') AS w FROM clientes ORDER BY id",
       {{"IF(id > 2, 'FROM', 'WHERE') AS w"}, {"clientes"}, "", "", "", "id"},
       "SELECT IF(id > 2, 'FROM', 'WHERE') AS w FROM clientes ORDER BY id"},
      {"SELECT EXTRACT(YEAR FROM born) AS y, id FROM clientes ORDER BY id",
       {{"EXTRACT(YEAR FROM born) AS y", " id"}, {"clientes"}, "", "", "", "id"},
       "SELECT EXTRACT(YEAR FROM born) AS y, id FROM clientes ORDER BY id"},
      {"SELECT TRIM(LEADING 'x' FROM name) AS t FROM clientes ORDER BY id",
       {{"TRIM(LEADING 'x' FROM name) AS t"}, {"clientes"}, "", "", "", "id"},
       "SELECT TRIM(LEADING 'x' FROM name) AS t FROM clientes ORDER BY id"},
      {"SELECT GROUP_CONCAT(name ORDER BY name DESC SEPARATOR ', ') AS names FROM clientes GROUP BY city "
       "ORDER BY city",
       {{"GROUP_CONCAT(name ORDER BY name DESC SEPARATOR ', ') AS names"}, {"clientes"}, "", "city", "", "city"},
       "SELECT GROUP_CONCAT(name ORDER BY name DESC SEPARATOR ', ') AS names FROM clientes GROUP BY city "
       "ORDER BY city"},
      {"SELECT id, ROW_NUMBER() OVER (ORDER BY name DESC, id) AS rn FROM clientes ORDER BY id",
       {{"id", " ROW_NUMBER() OVER (ORDER BY name DESC, id) AS rn"}, {"clientes"}, "", "", "", "id"},
       "SELECT id, ROW_NUMBER() OVER (ORDER BY name DESC, id) AS rn FROM clientes ORDER BY id"},
      {"SELECT * FROM (SELECT id, city FROM clientes WHERE id < 5) AS d WHERE d.city = 'Rome'",
       {{"*"}, {"(SELECT id, city FROM clientes WHERE id < 5) AS d"}, "d.city = 'Rome'"},
       "SELECT * FROM (SELECT id, city FROM clientes WHERE id < 5) AS d WHERE d.city = 'Rome'"},
      {"SELECT id FROM clientes WHERE EXISTS (SELECT 1 FROM pedidos WHERE pedidos.cliente_id = clientes.id LIMIT 1) "
       "ORDER BY id",
       {{"id"},
        {"clientes"},
        "EXISTS (SELECT 1 FROM pedidos WHERE pedidos.cliente_id = clientes.id LIMIT 1)",
        "",
        "",
        "id"},
       "SELECT id FROM clientes WHERE EXISTS (SELECT 1 FROM pedidos WHERE pedidos.cliente_id = clientes.id LIMIT 1) "
       "ORDER BY id"},
      {"SELECT (SELECT MAX(amount) FROM pedidos) AS top, id FROM clientes ORDER BY id LIMIT 3",
       {{"(SELECT MAX(amount) FROM pedidos) AS top", " id"}, {"clientes"}, "", "", "", "id", "3"},
       "SELECT (SELECT MAX(amount) FROM pedidos) AS top, id FROM clientes ORDER BY id LIMIT 3"},
      {"SELECT*FROM clientes WHERE(id>3)ORDER BY(id)DESC",
       {{"*"}, {"clientes"}, "(id>3)", "", "", "(id)DESC"},
       "SELECT * FROM clientes WHERE (id>3) ORDER BY (id)DESC"},

      // Tabs and line breaks separate words.
      {"SELECT id,\tname\nFROM clientes\nWHERE city = 'Rome'\nORDER BY id",
       {{"id", "\tname"}, {"clientes"}, "city = 'Rome'", "", "", "id"},
       "SELECT id, \tname FROM clientes WHERE city = 'Rome' ORDER BY id"},
      {"SELECT\tid\tFROM\tclientes\tORDER\tBY\tid",
       {{"id"}, {"clientes"}, "", "", "", "id"},
       "SELECT id FROM clientes ORDER BY id"},
      {"SELECT id\r\nFROM clientes\r\nGROUP\r\nBY id\r\nHAVING id < 4",
       {{"id"}, {"clientes"}, "", "id", "id < 4"},
       "SELECT id FROM clientes GROUP BY id HAVING id < 4"},

      // Quoted texts with both quotes and their escapes.
      {"SELECT id FROM clientes WHERE name = 'O''Brien'",
       {{"id"}, {"clientes"}, "name = 'O''Brien'"},
       "SELECT id FROM clientes WHERE name = 'O''Brien'"},
      {"SELECT id FROM clientes WHERE name = \"O'Brien\"",
       {{"id"}, {"clientes"}, "name = \"O'Brien\""},
       "SELECT id FROM clientes WHERE name = \"O'Brien\""},
      {"SELECT \"a \"\"FROM\"\" b\" AS q FROM clientes ORDER BY id",
       {{"\"a \"\"FROM\"\" b\" AS q"}, {"clientes"}, "", "", "", "id"},
       "SELECT \"a \"\"FROM\"\" b\" AS q FROM clientes ORDER BY id"},
      {"SELECT id FROM clientes WHERE note = 'it''s a \"where\" clause'",
       {{"id"}, {"clientes"}, "note = 'it''s a \"where\" clause'"},
       "SELECT id FROM clientes WHERE note = 'it''s a \"where\" clause'"},
      {R"(SELECT id FROM clientes WHERE name = 'O\'Neil' ORDER BY id)",
       {{"id"}, {"clientes"}, R"(name = 'O\'Neil')", "", "", "id"},
       R"(SELECT id FROM clientes WHERE name = 'O\'Neil' ORDER BY id)",
       kEscapes},
      {R"(SELECT 'a\' FROM x', id FROM clientes ORDER BY id)",
       {{R"('a\' FROM x')", " id"}, {"clientes"}, "", "", "", "id"},
       R"(SELECT 'a\' FROM x', id FROM clientes ORDER BY id)",
       kEscapes},
      {R"(SELECT id, 'C:\' AS dir FROM clientes WHERE city = 'C:\' ORDER BY id)",
       {{"id", R"( 'C:\' AS dir)"}, {"clientes"}, R"(city = 'C:\')", "", "", "id"},
       R"(SELECT id, 'C:\' AS dir FROM clientes WHERE city = 'C:\' ORDER BY id)",
       kNoEscapes},
      {R"(SELECT 'a\' , 'FROM' AS f FROM clientes ORDER BY id)",
       {{R"('a\' )", R"( 'FROM' AS f)"}, {"clientes"}, "", "", "", "id"},
       R"(SELECT 'a\', 'FROM' AS f FROM clientes ORDER BY id)",
       kNoEscapes},
      {R"(SELECT CONCAT(name, '\\', ',') AS x FROM clientes ORDER BY id)",
       {{R"(CONCAT(name, '\\', ',') AS x)"}, {"clientes"}, "", "", "", "id"},
       R"(SELECT CONCAT(name, '\\', ',') AS x FROM clientes ORDER BY id)",
       kEither},
      {"SELECT id FROM clientes WHERE note = CONCAT('back', CHAR(92), 'slash')",
       {{"id"}, {"clientes"}, "note = CONCAT('back', CHAR(92), 'slash')"},
       "SELECT id FROM clientes WHERE note = CONCAT('back', CHAR(92), 'slash')"},
      {"SELECT id FROM clientes WHERE city = '\xC4\xB0zmir' OR name = '\xC3\x9Cnal'",
       {{"id"}, {"clientes"}, "city = '\xC4\xB0zmir' OR name = '\xC3\x9Cnal'"},
       "SELECT id FROM clientes WHERE city = '\xC4\xB0zmir' OR name = '\xC3\x9Cnal'"},
      {"SELECT id FROM clientes WHERE name = _utf8mb4'Ann' COLLATE utf8mb4_bin",
       {{"id"}, {"clientes"}, "name = _utf8mb4'Ann' COLLATE utf8mb4_bin"},
       "SELECT id FROM clientes WHERE name = _utf8mb4'Ann' COLLATE utf8mb4_bin"},
      {"SELECT id FROM clientes WHERE name REGEXP '^[A-C]' ORDER BY id",
       {{"id"}, {"clientes"}, "name REGEXP '^[A-C]'", "", "", "id"},
       "SELECT id FROM clientes WHERE name REGEXP '^[A-C]' ORDER BY id"},

      // Backquoted names, and keywords as names after a dot.
      {"SELECT `order`, `desc` FROM pedidos ORDER BY `order` DESC",
       {{"`order`", " `desc`"}, {"pedidos"}, "", "", "", "`order` DESC"},
       "SELECT `order`, `desc` FROM pedidos ORDER BY `order` DESC"},
      {"SELECT `Select` FROM pedidos WHERE `Select` = 'Yes' ORDER BY id",
       {{"`Select`"}, {"pedidos"}, "`Select` = 'Yes'", "", "", "id"},
       "SELECT `Select` FROM pedidos WHERE `Select` = 'Yes' ORDER BY id"},
      {"SELECT `from` FROM `order items` ORDER BY id",
       {{"`from`"}, {"`order items`"}, "", "", "", "id"},
       "SELECT `from` FROM `order items` ORDER BY id"},
      {"SELECT `a``b` FROM (SELECT 1 AS `a``b`) AS d",
       {{"`a``b`"}, {"(SELECT 1 AS `a``b`) AS d"}},
       "SELECT `a``b` FROM (SELECT 1 AS `a``b`) AS d"},
      {"SELECT name AS `FROM`, id FROM clientes ORDER BY `FROM`",
       {{"name AS `FROM`", " id"}, {"clientes"}, "", "", "", "`FROM`"},
       "SELECT name AS `FROM`, id FROM clientes ORDER BY `FROM`"},
      {"SELECT p.order, p.desc FROM pedidos p ORDER BY p.order",
       {{"p.order", " p.desc"}, {"pedidos p"}, "", "", "", "p.order"},
       "SELECT p.order, p.desc FROM pedidos p ORDER BY p.order"},
      {"SELECT c.id AS `c.id`, (c.id) AS x FROM clientes AS c WHERE c.id<3 ORDER BY 1",
       {{"c.id AS `c.id`", " (c.id) AS x"}, {"clientes AS c"}, "c.id<3", "", "", "1"},
       "SELECT c.id AS `c.id`, (c.id) AS x FROM clientes AS c WHERE c.id<3 ORDER BY 1"},

      // Table names, aliases and qualifiers keep their case, which the server
      // tells apart; only a bare column name is lower-cased.
      {"SELECT * FROM Mixed", {{"*"}, {"Mixed"}}, "SELECT * FROM Mixed"},
      {"SELECT Val FROM Mixed AS M WHERE M.Val > 1 ORDER BY M.Val",
       {{"Val"}, {"Mixed AS M"}, "M.Val > 1", "", "", "M.Val"},
       "SELECT Val FROM Mixed AS M WHERE M.Val > 1 ORDER BY M.Val",
       kEither,
       kSame,
       nullptr,
       "SELECT val FROM Mixed AS M WHERE M.Val > 1 ORDER BY M.Val"},
      {"SELECT M.Val, M.* FROM Mixed M ORDER BY M.Val DESC",
       {{"M.Val", " M.*"}, {"Mixed M"}, "", "", "", "M.Val DESC"},
       "SELECT M.Val, M.* FROM Mixed M ORDER BY M.Val DESC"},
      {"SELECT VAL, Mixed.Val AS Again FROM Mixed ORDER BY Val",
       {{"VAL", " Mixed.Val AS Again"}, {"Mixed"}, "", "", "", "Val"},
       "SELECT VAL, Mixed.Val AS Again FROM Mixed ORDER BY Val",
       kEither,
       kSame,
       nullptr,
       "SELECT val, Mixed.Val AS Again FROM Mixed ORDER BY Val"},
      {"SELECT Mixed.Val AS big, mixed.Val AS small FROM Mixed JOIN mixed ON mixed.Val = Mixed.Val * 10 ORDER BY 1",
       {{"Mixed.Val AS big", " mixed.Val AS small"},
        {"Mixed JOIN mixed ON mixed.Val = Mixed.Val * 10"},
        "",
        "",
        "",
        "1"},
       "SELECT Mixed.Val AS big, mixed.Val AS small FROM Mixed JOIN mixed ON mixed.Val = Mixed.Val * 10 ORDER BY 1"},
      {"SELECT (SELECT MAX(Val) FROM Mixed) AS top, id FROM clientes ORDER BY id LIMIT 2",
       {{"(SELECT MAX(Val) FROM Mixed) AS top", " id"}, {"clientes"}, "", "", "", "id", "2"},
       "SELECT (SELECT MAX(Val) FROM Mixed) AS top, id FROM clientes ORDER BY id LIMIT 2"},
      {"SELECT D.Val FROM (SELECT Val FROM Mixed) AS D ORDER BY D.Val",
       {{"D.Val"}, {"(SELECT Val FROM Mixed) AS D"}, "", "", "", "D.Val"},
       "SELECT D.Val FROM (SELECT Val FROM Mixed) AS D ORDER BY D.Val"},
      {"SELECT C.id, X.Val FROM clientes AS C JOIN Mixed X ON X.Val = C.id ORDER BY C.id",
       {{"C.id", " X.Val"}, {"clientes AS C JOIN Mixed X ON X.Val = C.id"}, "", "", "", "C.id"},
       "SELECT C.id, X.Val FROM clientes AS C JOIN Mixed X ON X.Val = C.id ORDER BY C.id"},

      // Comments of the three kinds; a line comment keeps its line break.
      {"SELECT id -- the key\nFROM clientes ORDER BY id",
       {{"id -- the key\n"}, {"clientes"}, "", "", "", "id"},
       "SELECT id -- the key\n FROM clientes ORDER BY id"},
      {"SELECT id # the key\n, name FROM clientes ORDER BY id",
       {{"id # the key\n", " name"}, {"clientes"}, "", "", "", "id"},
       "SELECT id # the key\n, name FROM clientes ORDER BY id"},
      {"SELECT id FROM clientes ORDER BY id -- last",
       {{"id"}, {"clientes"}, "", "", "", "id -- last"},
       "SELECT id FROM clientes ORDER BY id -- last\n"},
      {"SELECT id FROM clientes WHERE id > 8 -- big ones",
       {{"id"}, {"clientes"}, "id > 8 -- big ones"},
       "SELECT id FROM clientes WHERE id > 8 -- big ones\n"},
      {"SELECT id\nFROM clientes -- all of them\nWHERE id > 8 # big ones\nORDER BY id",
       {{"id"}, {"clientes -- all of them\n"}, "id > 8 # big ones\n", "", "", "id"},
       "SELECT id FROM clientes -- all of them\n WHERE id > 8 # big ones\n ORDER BY id"},
      {"/* leading */ SELECT id FROM clientes ORDER BY id",
       {{"id"}, {"clientes"}, "", "", "", "id"},
       "SELECT id FROM clientes ORDER BY id"},
      {"SELECT id FROM clientes WHERE id > 1 /* and ORDER BY here */ ORDER BY id",
       {{"id"}, {"clientes"}, "id > 1 /* and ORDER BY here */", "", "", "id"},
       "SELECT id FROM clientes WHERE id > 1 /* and ORDER BY here */ ORDER BY id"},
      {"SELECT id, 5--1 AS six FROM clientes ORDER BY id",
       {{"id", " 5--1 AS six"}, {"clientes"}, "", "", "", "id"},
       "SELECT id, 5--1 AS six FROM clientes ORDER BY id"},
      {"SELECT id FROM clientes WHERE note = '-- not a comment' OR note = '# nor this' ORDER BY id",
       {{"id"}, {"clientes"}, "note = '-- not a comment' OR note = '# nor this'", "", "", "id"},
       "SELECT id FROM clientes WHERE note = '-- not a comment' OR note = '# nor this' ORDER BY id"},

      // Clauses the model does not name stay in the text of the one before.
      {"SELECT city, COUNT(*) AS n FROM clientes GROUP BY city WITH ROLLUP",
       {{"city", " COUNT(*) AS n"}, {"clientes"}, "", "city WITH ROLLUP"},
       "SELECT city, COUNT(*) AS n FROM clientes GROUP BY city WITH ROLLUP"},
      {"SELECT @@version IS NOT NULL AS v", {{"@@version IS NOT NULL AS v"}}, "SELECT @@version IS NOT NULL AS v"},

      // Lock clauses, with their options, stay the statement's last clause.
      {"SELECT id FROM clientes WHERE id < 4 FOR UPDATE",
       {{"id"}, {"clientes"}, "id < 4", "", "", "", "", {.lock = "FOR UPDATE"}},
       "SELECT id FROM clientes WHERE id < 4 FOR UPDATE"},
      {"SELECT id FROM clientes ORDER BY id LIMIT 10 LOCK IN SHARE MODE",
       {{"id"}, {"clientes"}, "", "", "", "id", "10", {.lock = "LOCK IN SHARE MODE"}},
       "SELECT id FROM clientes ORDER BY id LIMIT 10 LOCK IN SHARE MODE"},
      {"SELECT id FROM clientes ORDER BY id LIMIT 3 FOR UPDATE NOWAIT",
       {{"id"}, {"clientes"}, "", "", "", "id", "3", {.lock = "FOR UPDATE NOWAIT"}},
       "SELECT id FROM clientes ORDER BY id LIMIT 3 FOR UPDATE NOWAIT"},
      {"SELECT id FROM clientes WHERE city = 'Rome' for update wait 5",
       {{"id"}, {"clientes"}, "city = 'Rome'", "", "", "", "", {.lock = "for update wait 5"}},
       "SELECT id FROM clientes WHERE city = 'Rome' for update wait 5"},
      {"SELECT id FROM clientes ORDER BY id DESC FOR UPDATE SKIP LOCKED",
       {{"id"}, {"clientes"}, "", "", "", "id DESC", "", {.lock = "FOR UPDATE SKIP LOCKED"}},
       "SELECT id FROM clientes ORDER BY id DESC FOR UPDATE SKIP LOCKED"},
      {"SELECT city, COUNT(*) AS n FROM clientes GROUP BY city HAVING n > 1 LOCK\tIN SHARE MODE NOWAIT",
       {{"city", " COUNT(*) AS n"}, {"clientes"}, "", "city", "n > 1", "", "", {.lock = "LOCK\tIN SHARE MODE NOWAIT"}},
       "SELECT city, COUNT(*) AS n FROM clientes GROUP BY city HAVING n > 1 LOCK\tIN SHARE MODE NOWAIT"},
      {"SELECT id FROM clientes WHERE id > 2 ORDER BY id LIMIT 2 /* locked */ FOR UPDATE WAIT 1 -- mine",
       {{"id"}, {"clientes"}, "id > 2", "", "", "id", "2 /* locked */", {.lock = "FOR UPDATE WAIT 1 -- mine"}},
       "SELECT id FROM clientes WHERE id > 2 ORDER BY id LIMIT 2 /* locked */ FOR UPDATE WAIT 1 -- mine\n"},
      {"SELECT id FROM clientes WHERE id IN (SELECT cliente_id FROM pedidos FOR UPDATE) ORDER BY id",
       {{"id"}, {"clientes"}, "id IN (SELECT cliente_id FROM pedidos FOR UPDATE)", "", "", "id"},
       "SELECT id FROM clientes WHERE id IN (SELECT cliente_id FROM pedidos FOR UPDATE) ORDER BY id"},

      // A WINDOW clause stands between HAVING and ORDER BY; elsewhere the
      // word is a name.
      {"SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WINDOW w AS (ORDER BY city, id) ORDER BY id",
       {{"id", " city", " ROW_NUMBER() OVER w AS rn"},
        {"clientes"},
        "",
        "",
        "",
        "id",
        "",
        {.window = "WINDOW w AS (ORDER BY city, id)"}},
       "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WINDOW w AS (ORDER BY city, id) ORDER BY id"},
      {"SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city HAVING n > 0 "
       "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 4 FOR UPDATE",
       {{"city", " COUNT(*) AS n", " RANK() OVER w AS r"},
        {"clientes"},
        "id < 9",
        "city",
        "n > 0",
        "city",
        "4",
        {.window = "WINDOW w AS (ORDER BY COUNT(*) DESC, city)", .lock = "FOR UPDATE"}},
       "SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city HAVING n > 0 "
       "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 4 FOR UPDATE"},
      {"SELECT id, SUM(balance) OVER v AS s FROM clientes window w AS (ORDER BY id), `v` AS (w ROWS 1 PRECEDING) "
       "ORDER BY id",
       {{"id", " SUM(balance) OVER v AS s"},
        {"clientes"},
        "",
        "",
        "",
        "id",
        "",
        {.window = "window w AS (ORDER BY id), `v` AS (w ROWS 1 PRECEDING)"}},
       "SELECT id, SUM(balance) OVER v AS s FROM clientes window w AS (ORDER BY id), `v` AS (w ROWS 1 PRECEDING) "
       "ORDER BY id"},
      {"SELECT id window FROM clientes WHERE id < 3 ORDER BY window",
       {{"id window"}, {"clientes"}, "id < 3", "", "", "window"},
       "SELECT id window FROM clientes WHERE id < 3 ORDER BY window"},

      // Index hints belong to their table, FOR ORDER BY and FOR GROUP BY
      // with them.
      {"SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) ORDER BY id LIMIT 4",
       {{"id"}, {"clientes FORCE INDEX FOR ORDER BY (PRIMARY)"}, "", "", "", "id", "4"},
       "SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) ORDER BY id LIMIT 4"},
      {"SELECT id FROM clientes USE INDEX FOR GROUP BY (PRIMARY) GROUP BY id HAVING id < 4",
       {{"id"}, {"clientes USE INDEX FOR GROUP BY (PRIMARY)"}, "", "id", "id < 4"},
       "SELECT id FROM clientes USE INDEX FOR GROUP BY (PRIMARY) GROUP BY id HAVING id < 4"},
      {"SELECT c.id, p.id FROM clientes AS c IGNORE KEY FOR JOIN (PRIMARY) JOIN pedidos p USE INDEX () "
       "ON p.cliente_id = c.id ORDER BY c.id, p.id",
       {{"c.id", " p.id"},
        {"clientes AS c IGNORE KEY FOR JOIN (PRIMARY) JOIN pedidos p USE INDEX () ON p.cliente_id = c.id"},
        "",
        "",
        "",
        "c.id, p.id"},
       "SELECT c.id, p.id FROM clientes AS c IGNORE KEY FOR JOIN (PRIMARY) JOIN pedidos p USE INDEX () "
       "ON p.cliente_id = c.id ORDER BY c.id, p.id"},
      {"SELECT c.id FROM clientes c use index (PRIMARY), pedidos p FORCE /* hint */ KEY FOR ORDER BY (PRIMARY) "
       "WHERE p.id = c.id ORDER BY c.id",
       {{"c.id"},
        {"clientes c use index (PRIMARY)", " pedidos p FORCE /* hint */ KEY FOR ORDER BY (PRIMARY)"},
        "p.id = c.id",
        "",
        "",
        "c.id"},
       "SELECT c.id FROM clientes c use index (PRIMARY), pedidos p FORCE /* hint */ KEY FOR ORDER BY (PRIMARY) "
       "WHERE p.id = c.id ORDER BY c.id"},

      // An INTO in each of its three places; the statement gives no rows.
      {"SELECT name INTO @corpus_name FROM clientes WHERE id = 2",
       {{"name"}, {"clientes"}, "id = 2", "", "", "", "", {.intoBeforeFrom = "INTO @corpus_name"}},
       "SELECT name INTO @corpus_name FROM clientes WHERE id = 2"},
      {"SELECT 7 INTO @corpus_seven",
       {{"7"}, {}, "", "", "", "", "", {.intoBeforeFrom = "INTO @corpus_seven"}},
       "SELECT 7 INTO @corpus_seven"},
      {"SELECT id, name FROM clientes WHERE id = 3 ORDER BY id into @corpus_id, @corpus_name",
       {{"id", " name"}, {"clientes"}, "id = 3", "", "", "id", "", {.intoBeforeLock = "into @corpus_id, @corpus_name"}},
       "SELECT id, name FROM clientes WHERE id = 3 ORDER BY id into @corpus_id, @corpus_name"},
      {"SELECT id FROM clientes WHERE id > 3 ORDER BY id LIMIT 2, 1 INTO @corpus_id FOR UPDATE",
       {{"id"},
        {"clientes"},
        "id > 3",
        "",
        "",
        "id",
        "2, 1",
        {.intoBeforeLock = "INTO @corpus_id", .lock = "FOR UPDATE"}},
       "SELECT id FROM clientes WHERE id > 3 ORDER BY id LIMIT 2, 1 INTO @corpus_id FOR UPDATE"},
      {"SELECT id FROM clientes WHERE id = 5 LOCK IN SHARE MODE INTO @corpus_id",
       {{"id"},
        {"clientes"},
        "id = 5",
        "",
        "",
        "",
        "",
        {.lock = "LOCK IN SHARE MODE", .intoAfterLock = "INTO @corpus_id"}},
       "SELECT id FROM clientes WHERE id = 5 LOCK IN SHARE MODE INTO @corpus_id"},

      // The LIMIT rule: a leading number of 1 or less leaves no limit.
      {"SELECT id FROM clientes ORDER BY id LIMIT 1",
       {{"id"}, {"clientes"}, "", "", "", "id"},
       "SELECT id FROM clientes ORDER BY id",
       kEither,
       Refreshed::kWithoutLimit,
       "SELECT id FROM clientes ORDER BY id"},
      {"SELECT id FROM clientes ORDER BY id LIMIT 0,5",
       {{"id"}, {"clientes"}, "", "", "", "id"},
       "SELECT id FROM clientes ORDER BY id",
       kEither,
       Refreshed::kWithoutLimit,
       "SELECT id FROM clientes ORDER BY id"},
      {"SELECT name FROM clientes WHERE id > 2 ORDER BY name LIMIT 1, 3",
       {{"name"}, {"clientes"}, "id > 2", "", "", "name"},
       "SELECT name FROM clientes WHERE id > 2 ORDER BY name",
       kEither,
       Refreshed::kWithoutLimit,
       "SELECT name FROM clientes WHERE id > 2 ORDER BY name"},
      {"SELECT id FROM clientes ORDER BY id LIMIT 1 FOR UPDATE",
       {{"id"}, {"clientes"}, "", "", "", "id", "", {.lock = "FOR UPDATE"}},
       "SELECT id FROM clientes ORDER BY id FOR UPDATE",
       kEither,
       Refreshed::kWithoutLimit,
       "SELECT id FROM clientes ORDER BY id"},

      // Statements the model cannot hold run again as they are.
      {"SELECT id FROM clientes UNION SELECT id FROM pedidos",
       {},
       "SELECT id FROM clientes UNION SELECT id FROM pedidos",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes WHERE id < 3 UNION ALL SELECT cliente_id FROM pedidos ORDER BY 1",
       {},
       "SELECT id FROM clientes WHERE id < 3 UNION ALL SELECT cliente_id FROM pedidos ORDER BY 1",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes WHERE id < 3 union select 9",
       {},
       "SELECT id FROM clientes WHERE id < 3 union select 9",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes INTERSECT SELECT cliente_id FROM pedidos",
       {},
       "SELECT id FROM clientes INTERSECT SELECT cliente_id FROM pedidos",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes EXCEPT SELECT cliente_id FROM pedidos",
       {},
       "SELECT id FROM clientes EXCEPT SELECT cliente_id FROM pedidos",
       kEither,
       Refreshed::kNotHeld},
      {"(SELECT id FROM clientes ORDER BY id LIMIT 2) ORDER BY id DESC",
       {},
       "(SELECT id FROM clientes ORDER BY id LIMIT 2) ORDER BY id DESC",
       kEither,
       Refreshed::kNotHeld},
      {"WITH d AS (SELECT id FROM clientes) SELECT * FROM d ORDER BY id",
       {},
       "WITH d AS (SELECT id FROM clientes) SELECT * FROM d ORDER BY id",
       kEither,
       Refreshed::kNotHeld},
      // An executable comment is code to the server, which no split sees.
      {"SELECT id FROM clientes /*!WHERE id < 4 */",
       {},
       "SELECT id FROM clientes /*!WHERE id < 4 */",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes /*M!100000 WHERE id < 4 */ ORDER BY id",
       {},
       "SELECT id FROM clientes /*M!100000 WHERE id < 4 */ ORDER BY id",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT /*! SQL_NO_CACHE */ id FROM clientes ORDER BY id",
       {},
       "SELECT /*! SQL_NO_CACHE */ id FROM clientes ORDER BY id",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id, (SELECT MAX(id) /*!FROM pedidos */) AS m FROM clientes ORDER BY id",
       {},
       "SELECT id, (SELECT MAX(id) /*!FROM pedidos */) AS m FROM clientes ORDER BY id",
       kEither,
       Refreshed::kNotHeld},
      {"SHOW TABLES", {}, "SHOW TABLES", kEither, Refreshed::kNotHeld},
      {"SHOW COLUMNS FROM clientes", {}, "SHOW COLUMNS FROM clientes", kEither, Refreshed::kNotHeld},
      {"DESCRIBE clientes", {}, "DESCRIBE clientes", kEither, Refreshed::kNotHeld},
      {"EXPLAIN SELECT * FROM clientes", {}, "EXPLAIN SELECT * FROM clientes", kEither, Refreshed::kNotHeld},
      {"VALUES (1), (2)", {}, "VALUES (1), (2)", kEither, Refreshed::kNotHeld},
      {"UPDATE clientes SET city = city WHERE id = 0",
       {},
       "UPDATE clientes SET city = city WHERE id = 0",
       kEither,
       Refreshed::kNotHeld},
      {"DELETE FROM clientes WHERE id = 0", {}, "DELETE FROM clientes WHERE id = 0", kEither, Refreshed::kNotHeld},
  };
  // Running the cases leaves the tables as they were: the UPDATE and the DELETE ask for id = 0,
  // and clientes has ids 1 to 12. The INTO cases match one row each, because a SELECT into user
  // variables fails on the server when it finds more. In "WHERE id > 3 ORDER BY id LIMIT 2, 1",
  // for example, ids 4 and 5 are skipped and 6 is the one row. A new case should keep to both
  // rules, or the cases after it may read other rows than they expect.
  return corpus;
}

// Statements with a broken structure, in the same shape as the corpus so that a test can walk both
// lists with one loop. Their models are empty, their rebuilt texts equal the statements and they
// are marked kNotHeld. In the corpus that mark stands for complete statements of a kind the model
// has no place for, such as UNION or SHOW; here the text itself does not hold together.
const std::vector<CorpusStatement>& RefusedStatements() {
  // The kinds are a second statement after a semicolon, a literal, name, comment or parenthesis
  // without its partner, and clauses that are empty, repeated, out of order or lacking their BY.
  // Two cases depend on the reading: 'O\'Neil' leaves a quote open without escapes, and 'C:\'
  // leaves one open with them, so they name the reading in which they break. "FOR UPDATE LIMIT 2"
  // is here because nothing but an INTO may follow a lock clause, and "INTO @a ... INTO @b"
  // because a statement has room for one INTO, although the model has three places for it.
  static const std::vector<CorpusStatement> refused = {
      {"SELECT 1; SELECT 2", {}, "SELECT 1; SELECT 2", kEither, Refreshed::kNotHeld},
      {"SELECT id FROM clientes WHERE name = 'unclosed",
       {},
       "SELECT id FROM clientes WHERE name = 'unclosed",
       kEither,
       Refreshed::kNotHeld},
      {R"(SELECT id FROM clientes WHERE name = 'O\'Neil')",
       {},
       R"(SELECT id FROM clientes WHERE name = 'O\'Neil')",
       kNoEscapes,
       Refreshed::kNotHeld},
      {R"(SELECT 'C:\' AS dir FROM clientes)",
       {},
       R"(SELECT 'C:\' AS dir FROM clientes)",
       kEscapes,
       Refreshed::kNotHeld},
      {"SELECT `id FROM clientes", {}, "SELECT `id FROM clientes", kEither, Refreshed::kNotHeld},
      {"SELECT id FROM clientes /* open", {}, "SELECT id FROM clientes /* open", kEither, Refreshed::kNotHeld},
      {"SELECT (1", {}, "SELECT (1", kEither, Refreshed::kNotHeld},
      {"SELECT 1)", {}, "SELECT 1)", kEither, Refreshed::kNotHeld},
      {"SELECT id FROM clientes ORDER BY id WHERE id > 1",
       {},
       "SELECT id FROM clientes ORDER BY id WHERE id > 1",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes WHERE id > 1 WHERE id < 5",
       {},
       "SELECT id FROM clientes WHERE id > 1 WHERE id < 5",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT FROM clientes", {}, "SELECT FROM clientes", kEither, Refreshed::kNotHeld},
      {"SELECT id FROM clientes GROUP id", {}, "SELECT id FROM clientes GROUP id", kEither, Refreshed::kNotHeld},
      {"SELECT id FROM clientes WHERE", {}, "SELECT id FROM clientes WHERE", kEither, Refreshed::kNotHeld},
      {"SELECT", {}, "SELECT", kEither, Refreshed::kNotHeld},
      {"SELECT id FROM clientes FOR UPDATE WHERE id > 1",
       {},
       "SELECT id FROM clientes FOR UPDATE WHERE id > 1",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes FOR UPDATE LIMIT 2",
       {},
       "SELECT id FROM clientes FOR UPDATE LIMIT 2",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id FROM clientes ORDER BY id WINDOW w AS (ORDER BY id)",
       {},
       "SELECT id FROM clientes ORDER BY id WINDOW w AS (ORDER BY id)",
       kEither,
       Refreshed::kNotHeld},
      {"SELECT id INTO @a FROM clientes WHERE id = 1 INTO @b",
       {},
       "SELECT id INTO @a FROM clientes WHERE id = 1 INTO @b",
       kEither,
       Refreshed::kNotHeld},
  };
  // The list lives until the program ends, so a test may keep references to its cases or the text
  // pointers in them. It is const because the tests share it: a case changed by one would reach
  // the next.
  return refused;
}

}  // namespace quellar::test
