// The clause model: a statement split into its column list, table list and
// clause texts, and stored back from given parts.
#include <array>

#include "client/client.h"
#include "core/text.h"
#include "query/build_query.h"
#include "query/detail/clause_split.h"
#include "query/detail/sql_tokens.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar {
inline namespace query {
namespace detail {
namespace {

enum class Clause { kSelect, kWhere, kGroup, kHaving, kLimit, kOrder, kFrom, kDirection };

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

// The join rule writes the clauses in this order; a statement that names
// them in another order would come back as another statement.
int JoinRank(Clause c) {
  switch (c) {
    case Clause::kSelect:
      return 0;
    case Clause::kFrom:
      return 1;
    case Clause::kWhere:
      return 2;
    case Clause::kGroup:
      return 3;
    case Clause::kHaving:
      return 4;
    case Clause::kOrder:
      return 5;
    case Clause::kLimit:
      return 6;
    case Clause::kDirection:
      break;
  }
  return -1;
}

bool IsWord(std::string_view text, const Token& t, std::string_view upperWord) {
  return t.kind == TokenKind::kWord && Upper(TokenText(text, t)) == upperWord;
}

// A clause: its keyword's kind and the tokens of its text, [begin, end).
struct Part {
  Clause clause;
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
size_t StatementEnd(std::string_view text, const std::vector<Token>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::kSemicolon) continue;
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (tokens[j].kind != TokenKind::kComment || IsExecutableComment(TokenText(text, tokens[j])))
        return std::string_view::npos;
    return i;
  }
  return tokens.size();
}

// The clause parts of the statement's top level, the SELECT list first;
// none when the model cannot hold the statement.
std::optional<std::vector<Part>> TopLevelParts(std::string_view text, const std::vector<Token>& tokens) {
  size_t first = 0;
  while (first < tokens.size() && tokens[first].kind == TokenKind::kComment &&
         !IsExecutableComment(TokenText(text, tokens[first])))
    ++first;
  const size_t end = StatementEnd(text, tokens);
  if (first >= end || end == std::string_view::npos || !IsWord(text, tokens[first], "SELECT")) return std::nullopt;

  std::vector<Part> parts{{Clause::kSelect, first, first + 1}};
  for (size_t i = first + 1; i < end; ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::kWord || t.depth != 0 || tokens[i - 1].kind == TokenKind::kDot) continue;
    const std::string word = Upper(TokenText(text, t));
    for (std::string_view op : kSetOperators)
      if (word == op) return std::nullopt;
    const KeywordRule* rule = nullptr;
    for (const auto& k : kKeywords)
      if (k.word == word) rule = &k;
    if (!rule || rule->clause == Clause::kDirection) continue;
    if (JoinRank(rule->clause) <= JoinRank(parts.back().clause)) return std::nullopt;
    size_t begin = i + 1;
    if (rule->clause == Clause::kGroup || rule->clause == Clause::kOrder) {
      while (begin < end && tokens[begin].kind == TokenKind::kComment) ++begin;
      if (begin >= end || !IsWord(text, tokens[begin], "BY")) return std::nullopt;
      ++begin;
    }
    parts.push_back({rule->clause, i, begin});
    i = begin - 1;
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

}  // namespace detail

void TQuellarQry::BuildDatas(const Value& text) {
  const std::string statement = text.isNil() ? cQuery : text.text();
  const bool backslashEscapes = detail::BackslashEscapes(*this);
  const auto clauses = detail::SplitStatement(statement, backslashEscapes);
  // A statement the model cannot hold leaves the model as it was: no part
  // of it can be rebuilt into the same statement.
  if (!clauses) return;
  aColumns = detail::ListOf(clauses->columns);
  if (clauses->tables && aTables.empty()) aTables = detail::ListOf(*clauses->tables);
  detail::Fill(cWhere, clauses->where);
  detail::Fill(cGroup, clauses->group);
  detail::Fill(cHaving, clauses->having);
  detail::Fill(cOrder, clauses->order);
  if (clauses->limit) {
    detail::Fill(cLimit, clauses->limit);
    // A limit that starts at row 0 or 1 is no limit of the model.
    if (detail::LeadingNumber(cLimit, backslashEscapes) <= 1) cLimit = "";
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
  return BUILDQUERY(aColumns, aTables, Value(cWhere), Value(cGroup), Value(cHaving), Value(cOrder), Value(cLimit),
                    rollup);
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

}  // namespace query
}  // namespace quellar
