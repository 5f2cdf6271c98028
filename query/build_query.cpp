// The join rule of the clause model.
#include "query/build_query.h"

#include "core/settings.h"
#include "query/detail/sql_tokens.h"

namespace quellar {
namespace {

using detail::Token;
using detail::TokenKind;

// The join does not know the session's SQL mode, so a part is read both
// with and without backslash escapes: what either reading takes as a quoted
// text, backquoted name or comment is kept as written.
constexpr bool kReadings[] = {true, false};

// A part that ends in a "-- " or "#" comment gets a line break: the join's
// next keyword would otherwise be read as part of the comment.
std::string Closed(std::string part) {
  for (bool backslashEscapes : kReadings) {
    const auto read = detail::Tokenize(part, backslashEscapes);
    if (!read.tokens.empty() && detail::IsOpenLineComment(detail::TokenText(part, read.tokens.back()))) {
      part += '\n';
      break;
    }
  }
  return part;
}

// A column or table entry through the name normalizer, with its quoted
// texts, backquoted names and comments put back as they were.
std::string NameText(std::string_view entry) {
  std::string name = Q_LOWERCASE(entry);
  const size_t from = entry.find_first_not_of(' ');
  if (from == std::string_view::npos) return name;
  const std::string_view written = entry.substr(from, name.size());
  for (bool backslashEscapes : kReadings) {
    for (const Token& t : detail::Tokenize(written, backslashEscapes).tokens) {
      if (t.kind == TokenKind::kQuoted || t.kind == TokenKind::kBackquoted || t.kind == TokenKind::kComment)
        name.replace(t.begin, t.end - t.begin, detail::TokenText(written, t));
    }
  }
  return Closed(std::move(name));
}

std::string JoinNames(const Value& list) {
  std::string out;
  if (const ArrayData* a = list.array()) {
    for (size_t i = 0; i < a->items.size(); ++i) {
      if (i > 0) out += ", ";
      out += NameText(a->items[i].text());
    }
  }
  return out;
}

}  // namespace

std::string BUILDQUERY(const Value& columns, const Value& tables, const Value& where, const Value& group,
                       const Value& having, const Value& order, const Value& limit, const Value& rollup) {
  std::string columnText = JoinNames(columns);
  std::string statement = "SELECT " + (columnText.empty() ? std::string("*") : columnText);
  if (!tables.empty()) statement += " FROM " + JoinNames(tables);
  if (!where.empty()) statement += " WHERE " + Closed(where.text());
  if (!group.empty()) {
    statement += " GROUP BY " + Closed(group.text());
    if (rollup.isLogical() && rollup.logical()) statement += " WITH ROLLUP";
  }
  if (!having.empty()) statement += " HAVING " + Closed(having.text());
  if (!order.empty()) statement += " ORDER BY " + Closed(order.text());
  if (!limit.empty()) statement += " LIMIT " + Closed(limit.text());
  return statement;
}

}  // namespace quellar
