// The clause model: a statement split into its column list, table list and
// clause texts, and stored back from given parts.
#include <array>

#include "core/sql_text.h"
#include "core/text.h"
#include "query/build_query.h"
#include "query/query.h"

namespace quellar {
namespace {

enum class Keyword { kSelect, kWhere, kGroup, kHaving, kLimit, kOrder, kFrom, kDesc, kAsc };

struct KeywordRule {
  std::string_view word;
  Keyword keyword;
  long clauseFrom;  // 1-based position of the clause text in its part
};

// The order decides which keyword a part's first word selects.
constexpr std::array<KeywordRule, 9> kKeywords{{
    {"SELECT", Keyword::kSelect, 8},
    {"WHERE", Keyword::kWhere, 7},
    {"GROUP", Keyword::kGroup, 10},
    {"HAVING", Keyword::kHaving, 8},
    {"LIMIT", Keyword::kLimit, 7},
    {"ORDER", Keyword::kOrder, 10},
    {"FROM", Keyword::kFrom, 6},
    {"DESC", Keyword::kDesc, 0},
    {"ASC", Keyword::kAsc, 0},
}};

bool IsKeywordWord(std::string_view word) {
  std::string upper = Upper(word);
  for (const auto& k : kKeywords)
    if (upper == k.word) return true;
  return false;
}

// The first keyword that begins with the key; an empty key selects SELECT.
const KeywordRule* RuleForKey(std::string_view key) {
  for (const auto& k : kKeywords)
    if (k.word.starts_with(key)) return &k;
  return nullptr;
}

// The statement with a bar before every word that is a keyword; words are
// cut at every blank, so tabs and line breaks stay inside words.
std::string MarkKeywords(std::string_view statement) {
  std::string marked;
  for (const std::string& word : Split(statement, " ")) {
    if (IsKeywordWord(word)) marked += '|';
    marked += word;
    marked += ' ';
  }
  return AllTrim(marked);
}

}  // namespace

void TQuellarQry::BuildDatas(const Value& text) {
  std::string statement = text.isNil() ? cQuery : text.text();
  bool orderFilled = false;
  for (const std::string& part : Split(MarkKeywords(statement), "|")) {
    std::string key = Upper(part.substr(0, part.find(' ')));
    const KeywordRule* rule = RuleForKey(key);
    if (!rule) continue;
    std::string clause = rule->clauseFrom > 0 ? AllTrim(SubStr(part, rule->clauseFrom)) : "";
    switch (rule->keyword) {
      case Keyword::kSelect:
        aColumns = ARRAYFROMSQLSTRING(std::string_view(clause));
        break;
      case Keyword::kWhere:
        if (IsEmptyText(cWhere)) cWhere = clause;
        break;
      case Keyword::kGroup:
        if (IsEmptyText(cGroup)) cGroup = clause;
        break;
      case Keyword::kHaving:
        if (IsEmptyText(cHaving)) cHaving = clause;
        break;
      case Keyword::kLimit:
        if (IsEmptyText(cLimit)) cLimit = clause;
        // A limit that starts at row 0 or 1 is no limit of the model.
        if (Number::FromText(cLimit).asDouble() <= 1) cLimit = "";
        break;
      case Keyword::kOrder:
        if (IsEmptyText(cOrder)) {
          cOrder = clause;
          orderFilled = true;
        }
        break;
      case Keyword::kFrom:
        if (aTables.empty()) aTables = ARRAYFROMSQLSTRING(std::string_view(clause));
        break;
      case Keyword::kDesc:
      case Keyword::kAsc:
        // Only an order clause taken in this pass gets its direction, so a
        // second split of the same statement leaves it as it is.
        if (orderFilled && !IsEmptyText(cOrder)) cOrder += rule->keyword == Keyword::kDesc ? " DESC" : " ASC";
        break;
    }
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

}  // namespace quellar
