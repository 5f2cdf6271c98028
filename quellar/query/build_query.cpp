// The join rule of the clause model.
#include "quellar/query/build_query.h"

#include "quellar/core/settings.h"
#include "quellar/query/detail/sql_tokens.h"

namespace quellar {
namespace {

using query::detail::Token;
using query::detail::TokenKind;

// The join does not know the session's SQL mode, so a part is read both
// with and without backslash escapes: what either reading takes as a quoted
// text, backquoted name or comment is kept as written.
constexpr bool kReadings[] = {true, false};

// A part that ends in a "-- " or "#" comment gets a line break: the join's
// next keyword would otherwise be read as part of the comment.
std::string Closed(std::string part) {
  for (bool backslashEscapes : kReadings) {
    const auto read = query::detail::Tokenize(part, backslashEscapes);
    if (!read.tokens.empty() && query::detail::IsOpenLineComment(query::detail::TokenText(part, read.tokens.back()))) {
      part += '\n';
      break;
    }
  }
  return part;
}

// The entry without the blanks around it, as Q_LOWERCASE trims a name.
std::string_view Trimmed(std::string_view entry) {
  const size_t from = entry.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return entry.substr(from, entry.find_last_not_of(' ') + 1 - from);
}

// One unquoted word: a column name without qualifier (or a constant such as
// NULL). No server tells column names apart by case, so the name
// normalizer may change it; a word before a dot names a table, an alias or
// a database, and any other expression may hold such a name.
bool IsBareName(std::string_view entry) {
  const auto read = query::detail::Tokenize(entry, true);
  return read.tokens.size() == 1 && read.tokens[0].kind == TokenKind::kWord;
}

std::string ColumnText(std::string_view entry) {
  const std::string_view written = Trimmed(entry);
  return IsBareName(written) ? Q_LOWERCASE(written) : std::string(written);
}

// Table entries keep their case: a server with case-sensitive table names
// reads another table, or none, under a lowered name or alias.
std::string TableText(std::string_view entry) { return std::string(Trimmed(entry)); }

std::string JoinEntries(const Value& list, std::string (*entryText)(std::string_view)) {
  std::string out;
  if (const ArrayData* a = list.array()) {
    for (size_t i = 0; i < a->items.size(); ++i) {
      if (i > 0) out += ", ";
      out += Closed(entryText(a->items[i].text()));
    }
  }
  return out;
}

// A name through the name normalizer, with its quoted texts, backquoted
// names and comments put back as they were.
std::string LowerCaseName(std::string_view entry) {
  std::string name = Q_LOWERCASE(entry);
  const std::string_view written = Trimmed(entry);
  for (bool backslashEscapes : kReadings) {
    for (const Token& t : query::detail::Tokenize(written, backslashEscapes).tokens) {
      if (t.kind == TokenKind::kQuoted || t.kind == TokenKind::kBackquoted || t.kind == TokenKind::kComment)
        name.replace(t.begin, t.end - t.begin, query::detail::TokenText(written, t));
    }
  }
  return name;
}

}  // namespace

Value LowerCaseNames(const Value& list) {
  const ArrayData* a = list.array();
  if (!a) return list;
  Value names = Value::NewArray();
  for (const Value& entry : a->items) names.push(Value(LowerCaseName(entry.text())));
  return names;
}

std::string BUILDQUERY(const Value& columns, const Value& tables, const Value& where, const Value& group,
                       const Value& having, const Value& order, const Value& limit, const Value& rollup) {
  return JoinClauses(columns, tables, where, group, having, order, limit, rollup, KeptClauses{});
}

std::string JoinClauses(const Value& columns, const Value& tables, const Value& where, const Value& group,
                        const Value& having, const Value& order, const Value& limit, const Value& rollup,
                        const KeptClauses& kept) {
  const auto keep = [](std::string& statement, const std::string& clause) {
    if (!clause.empty()) statement += " " + Closed(clause);
  };
  std::string columnText = JoinEntries(columns, ColumnText);
  std::string statement = "SELECT " + (columnText.empty() ? std::string("*") : columnText);
  keep(statement, kept.intoBeforeFrom);
  if (!tables.empty()) statement += " FROM " + JoinEntries(tables, TableText);
  if (!where.empty()) statement += " WHERE " + Closed(where.text());
  if (!group.empty()) {
    statement += " GROUP BY " + Closed(group.text());
    if (rollup.isLogical() && rollup.logical()) statement += " WITH ROLLUP";
  }
  if (!having.empty()) statement += " HAVING " + Closed(having.text());
  keep(statement, kept.window);
  if (!order.empty()) statement += " ORDER BY " + Closed(order.text());
  if (!limit.empty()) statement += " LIMIT " + Closed(limit.text());
  keep(statement, kept.intoBeforeLock);
  keep(statement, kept.lock);
  keep(statement, kept.intoAfterLock);
  return statement;
}

}  // namespace quellar
