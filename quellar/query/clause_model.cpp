// The clause model: a statement split into its column list, table list and
// clause texts, and stored back from given parts.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include "quellar/client/client.h"
#include "quellar/core/text.h"
#include "quellar/query/build_query.h"
#include "quellar/query/detail/clause_split.h"
#include "quellar/query/detail/sql_tokens.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace query::detail {
namespace {

enum class Clause { kSelect, kWhere, kGroup, kHaving, kLimit, kOrder, kFrom, kDirection, kInto, kWindow, kLock };

struct KeywordRule {
  std::string_view word;
  Clause clause;
};

// The model's keywords in their order of matching. DESC and ASC start no
// clause: a direction stays in the text of the clause it follows, so that
// every item of an ORDER BY (or GROUP BY) keeps its own.
constexpr std::array<KeywordRule, 9> kKeywords{{
    {"SELECT", Clause::kSelect},
    {"WHERE", Clause::kWhere},
    {"GROUP", Clause::kGroup},
    {"HAVING", Clause::kHaving},
    {"LIMIT", Clause::kLimit},
    {"ORDER", Clause::kOrder},
    {"FROM", Clause::kFrom},
    {"DESC", Clause::kDirection},
    {"ASC", Clause::kDirection},
}};

// Words that join a second statement to the first.
constexpr std::array<std::string_view, 3> kSetOperators{"UNION", "INTERSECT", "EXCEPT"};

// The places of the clauses in the order in which the join writes them; a
// statement that names them in another order would come back as another
// statement. INTO has three places.
enum Rank : int {
  kRankSelect,
  kRankIntoBeforeFrom,
  kRankFrom,
  kRankWhere,
  kRankGroup,
  kRankHaving,
  kRankWindow,
  kRankOrder,
  kRankLimit,
  kRankIntoBeforeLock,
  kRankLock,
  kRankIntoAfterLock,
};

// The place of a clause that follows one at `previous`.
int RankOf(Clause c, int previous) {
  switch (c) {
    case Clause::kSelect:
      return kRankSelect;
    case Clause::kInto:
      if (previous < kRankFrom) return kRankIntoBeforeFrom;
      return previous < kRankLock ? kRankIntoBeforeLock : kRankIntoAfterLock;
    case Clause::kFrom:
      return kRankFrom;
    case Clause::kWhere:
      return kRankWhere;
    case Clause::kGroup:
      return kRankGroup;
    case Clause::kHaving:
      return kRankHaving;
    case Clause::kWindow:
      return kRankWindow;
    case Clause::kOrder:
      return kRankOrder;
    case Clause::kLimit:
      return kRankLimit;
    case Clause::kLock:
      return kRankLock;
    case Clause::kDirection:
      break;
  }
  return -1;
}

// The clauses the model keeps as written, their keywords with them.
bool IsKept(Clause c) { return c == Clause::kInto || c == Clause::kWindow || c == Clause::kLock; }

bool IsWord(std::string_view text, const Token& t, std::string_view upperWord) {
  return t.kind == TokenKind::kWord && Upper(TokenText(text, t)) == upperWord;
}

// A clause: its keyword's kind, its place and the tokens of its text,
// [begin, end).
struct Part {
  Clause clause;
  int rank;
  size_t keyword;  // index of the keyword token
  size_t begin;
  size_t end = 0;
};

std::string Slice(std::string_view text, const std::vector<Token>& tokens, const Part& part) {
  const size_t from = tokens[part.begin].begin;
  return std::string(text.substr(from, tokens[part.end - 1].end - from));
}

// The ORDER BY text with its directions in capitals, as the model has always
// written them (" DESC", " ASC").
std::string OrderText(std::string_view text, const std::vector<Token>& tokens, const Part& part) {
  std::string order = Slice(text, tokens, part);
  const size_t from = tokens[part.begin].begin;
  for (size_t i = part.begin; i < part.end; ++i) {
    const Token& t = tokens[i];
    if (t.depth == 0 && (IsWord(text, t, "DESC") || IsWord(text, t, "ASC")) && tokens[i - 1].kind != TokenKind::kDot)
      order.replace(t.begin - from, t.end - t.begin, Upper(TokenText(text, t)));
  }
  return order;
}

// The list cut at commas outside parentheses; the pieces keep the space
// around them, as the model's lists always have.
std::vector<std::string> CutList(std::string_view text, const std::vector<Token>& tokens, const Part& part) {
  std::vector<std::string> pieces;
  size_t from = tokens[part.begin].begin;
  for (size_t i = part.begin; i < part.end; ++i) {
    if (tokens[i].kind != TokenKind::kComma || tokens[i].depth != 0) continue;
    pieces.emplace_back(text.substr(from, tokens[i].begin - from));
    from = tokens[i].end;
  }
  pieces.emplace_back(text.substr(from, tokens[part.end - 1].end - from));
  return pieces;
}

// The index one past the statement's last token: a ";" ends it, and only
// comments may follow. npos when a second statement follows.
size_t StatementEnd(const std::vector<Token>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::kSemicolon) continue;
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (tokens[j].kind != TokenKind::kComment) return std::string_view::npos;
    return i;
  }
  return tokens.size();
}

// The index of the first token after `i` that is no comment, or `end`.
size_t NextToken(const std::vector<Token>& tokens, size_t i, size_t end) {
  for (++i; i < end && tokens[i].kind == TokenKind::kComment;) ++i;
  return i;
}

bool IsWordAt(std::string_view text, const std::vector<Token>& tokens, size_t i, size_t end,
              std::initializer_list<std::string_view> upperWords) {
  if (i >= end) return false;
  for (std::string_view word : upperWords)
    if (IsWord(text, tokens[i], word)) return true;
  return false;
}

// For an index hint starting at `i` (USE, IGNORE or FORCE, INDEX or KEY, an
// optional FOR JOIN, FOR ORDER BY or FOR GROUP BY, and its parenthesized
// index list), the index of the list's "("; 0 for any other word. The
// hint's ORDER BY or GROUP BY is no clause.
size_t IndexHintList(std::string_view text, const std::vector<Token>& tokens, size_t i, size_t end) {
  if (!IsWordAt(text, tokens, i, end, {"USE", "IGNORE", "FORCE"})) return 0;
  size_t next = NextToken(tokens, i, end);
  if (!IsWordAt(text, tokens, next, end, {"INDEX", "KEY"})) return 0;
  next = NextToken(tokens, next, end);
  while (IsWordAt(text, tokens, next, end, {"FOR", "JOIN", "ORDER", "GROUP", "BY"}))
    next = NextToken(tokens, next, end);
  return next < end && tokens[next].kind == TokenKind::kOpen ? next : 0;
}

// The clause that the top-level word at `i` starts, if any.
std::optional<Clause> ClauseAt(std::string_view text, const std::vector<Token>& tokens, size_t i, size_t end) {
  const std::string word = Upper(TokenText(text, tokens[i]));
  for (const auto& k : kKeywords)
    if (k.word == word) return k.clause;
  const size_t next = NextToken(tokens, i, end);
  if (word == "INTO") return Clause::kInto;
  if ((word == "FOR" && IsWordAt(text, tokens, next, end, {"UPDATE", "SHARE"})) ||
      (word == "LOCK" && IsWordAt(text, tokens, next, end, {"IN"})))
    return Clause::kLock;
  // WINDOW is also a name ("WHERE window > 0"); the clause is WINDOW w AS (.
  if (word == "WINDOW" && next < end) {
    const TokenKind name = tokens[next].kind;
    const size_t as = NextToken(tokens, next, end);
    const size_t open = NextToken(tokens, as, end);
    if ((name == TokenKind::kWord || name == TokenKind::kBackquoted || name == TokenKind::kQuoted) &&
        IsWordAt(text, tokens, as, end, {"AS"}) && open < end && tokens[open].kind == TokenKind::kOpen)
      return Clause::kWindow;
  }
  return std::nullopt;
}

// The clause parts of the statement's top level, the SELECT list first;
// none when the model cannot hold the statement.
std::optional<std::vector<Part>> TopLevelParts(std::string_view text, const std::vector<Token>& tokens) {
  size_t first = 0;
  while (first < tokens.size() && tokens[first].kind == TokenKind::kComment) ++first;
  const size_t end = StatementEnd(tokens);
  if (first >= end || end == std::string_view::npos || !IsWord(text, tokens[first], "SELECT")) return std::nullopt;

  std::vector<Part> parts{{Clause::kSelect, kRankSelect, first, first + 1}};
  bool into = false;
  for (size_t i = first + 1; i < end; ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::kWord || t.depth != 0 || tokens[i - 1].kind == TokenKind::kDot) continue;
    for (std::string_view op : kSetOperators)
      if (IsWord(text, t, op)) return std::nullopt;
    if (parts.back().clause == Clause::kFrom) {
      if (const size_t list = IndexHintList(text, tokens, i, end)) {
        i = list;
        continue;
      }
    }
    const std::optional<Clause> clause = ClauseAt(text, tokens, i, end);
    if (!clause || *clause == Clause::kDirection) continue;
    if (*clause == Clause::kInto) {
      if (into) return std::nullopt;
      into = true;
    }
    const int rank = RankOf(*clause, parts.back().rank);
    if (rank <= parts.back().rank) return std::nullopt;
    // A kept clause's text begins with its keyword.
    size_t begin = IsKept(*clause) ? i : i + 1;
    if (*clause == Clause::kGroup || *clause == Clause::kOrder) {
      const size_t by = NextToken(tokens, i, end);
      if (!IsWordAt(text, tokens, by, end, {"BY"})) return std::nullopt;
      begin = by + 1;
    }
    parts.push_back({*clause, rank, i, begin});
    i = std::max(i, begin - 1);
  }
  for (size_t p = 0; p < parts.size(); ++p) {
    parts[p].end = p + 1 < parts.size() ? parts[p + 1].keyword : end;
    if (parts[p].begin >= parts[p].end) return std::nullopt;
  }
  return parts;
}

// The number a LIMIT text begins with, comments before it passed over; 0
// when it begins with no digits.
double LeadingNumber(const std::string& limit, bool backslashEscapes) {
  for (const Token& t : Tokenize(limit, backslashEscapes).tokens)
    if (t.kind != TokenKind::kComment) return Number::FromText(std::string_view(limit).substr(t.begin)).asDouble();
  return 0;
}

Value ListOf(const std::vector<std::string>& pieces) {
  std::vector<Value> items(pieces.begin(), pieces.end());
  return Value::NewArray(std::move(items));
}

// Splitting fills a clause only while the model holds none.
void Fill(std::string& member, const std::optional<std::string>& clause) {
  if (clause && IsEmptyText(member)) member = *clause;
}

}  // namespace

std::optional<StatementClauses> SplitStatement(std::string_view statement, bool backslashEscapes) {
  const SqlTokens read = Tokenize(statement, backslashEscapes);
  if (!read.balanced) return std::nullopt;
  // The server runs the text of an executable comment: the statement has
  // clauses that no split sees.
  for (const Token& t : read.tokens)
    if (t.kind == TokenKind::kComment && IsExecutableComment(TokenText(statement, t))) return std::nullopt;
  const auto parts = TopLevelParts(statement, read.tokens);
  if (!parts) return std::nullopt;
  StatementClauses clauses;
  for (const Part& part : *parts) {
    switch (part.clause) {
      case Clause::kSelect:
        clauses.columns = CutList(statement, read.tokens, part);
        break;
      case Clause::kFrom:
        clauses.tables = CutList(statement, read.tokens, part);
        break;
      case Clause::kWhere:
        clauses.where = Slice(statement, read.tokens, part);
        break;
      case Clause::kGroup:
        clauses.group = Slice(statement, read.tokens, part);
        break;
      case Clause::kHaving:
        clauses.having = Slice(statement, read.tokens, part);
        break;
      case Clause::kOrder:
        clauses.order = OrderText(statement, read.tokens, part);
        break;
      case Clause::kLimit:
        clauses.limit = Slice(statement, read.tokens, part);
        break;
      case Clause::kInto: {
        std::string& into = part.rank == kRankIntoBeforeFrom   ? clauses.kept.intoBeforeFrom
                            : part.rank == kRankIntoBeforeLock ? clauses.kept.intoBeforeLock
                                                               : clauses.kept.intoAfterLock;
        into = Slice(statement, read.tokens, part);
        break;
      }
      case Clause::kWindow:
        clauses.kept.window = Slice(statement, read.tokens, part);
        break;
      case Clause::kLock:
        clauses.kept.lock = Slice(statement, read.tokens, part);
        break;
      case Clause::kDirection:
        break;
    }
  }
  return clauses;
}

bool BackslashEscapes(const TQuellarQry& query) {
  auto srv = query.oServer.lock();
  // The connection escapes by the SQL mode the server last reported for the
  // session: it doubles a backslash unless NO_BACKSLASH_ESCAPES is on.
  return !srv || MYSQLESCAPE(Value("\\"), srv->hMysql).text().size() == 2;
}

}  // namespace query::detail

void TQuellarQry::BuildDatas(const Value& text) {
  const std::string statement = text.isNil() ? cQuery : text.text();
  const bool backslashEscapes = query::detail::BackslashEscapes(*this);
  const auto clauses = query::detail::SplitStatement(statement, backslashEscapes);
  // A statement the model cannot hold leaves the model as it was: no part
  // of it can be rebuilt into the same statement.
  if (!clauses) return;
  aColumns = query::detail::ListOf(clauses->columns);
  keptClauses_ = clauses->kept;
  if (clauses->tables && aTables.empty()) aTables = query::detail::ListOf(*clauses->tables);
  query::detail::Fill(cWhere, clauses->where);
  query::detail::Fill(cGroup, clauses->group);
  query::detail::Fill(cHaving, clauses->having);
  query::detail::Fill(cOrder, clauses->order);
  if (clauses->limit) {
    query::detail::Fill(cLimit, clauses->limit);
    // A limit that starts at row 0 or 1 is no limit of the model.
    if (query::detail::LeadingNumber(cLimit, backslashEscapes) <= 1) cLimit = "";
  }
}

std::string TQuellarQry::BuildQuery(const Value& columns, const Value& tables, const Value& where, const Value& group,
                                    const Value& having, const Value& order, const Value& limit, const Value& rollup) {
  aColumns = columns.isNil() ? Value::NewArray() : columns;
  aTables = tables.isNil() ? Value::NewArray() : tables;
  cWhere = where.text();
  cGroup = group.text();
  cHaving = having.text();
  cOrder = order.text();
  cLimit = limit.text();
  keptClauses_ = KeptClauses{};
  return BUILDQUERY(aColumns, aTables, Value(cWhere), Value(cGroup), Value(cHaving), Value(cOrder), Value(cLimit),
                    rollup);
}

std::string TQuellarQry::ModelStatement() const {
  return JoinClauses(aColumns, aTables, Value(cWhere), Value(cGroup), Value(cHaving), Value(cOrder), Value(cLimit),
                     Value(), keptClauses_);
}

bool TQuellarQry::IsSingleTable() const {
  const ArrayData* tables = aTables.array();
  return tables && tables->items.size() == 1;
}

bool TQuellarQry::IsCommand() const {
  const ArrayData* columns = aColumns.array();
  bool hasColumns = columns && !columns->items.empty();
  return (IsSingleTable() && aColumns.empty()) || (aTables.empty() && hasColumns);
}

}  // namespace quellar
