// The three searchers over a stored result's raw cells. Each row is reached
// by the stored result's constant-time positioning, and its cells are read
// as views of the result's own bytes: no row is copied.
#include "quellar/client/search.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "quellar/client/detail/handles.h"

namespace quellar {

using client::detail::FindResult;
using client::detail::Result;

namespace {

unsigned char UpperAscii(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - ('a' - 'A')) : b;
}

// The cell's order against the search text over `count` characters: -1 when
// the cell is smaller, 1 when greater, 0 when they are equal.
int CompareTexts(std::string_view cell, std::string_view text, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    bool cellEnds = i == cell.size();
    bool textEnds = i == text.size();
    if (cellEnds || textEnds) return cellEnds == textEnds ? 0 : (cellEnds ? -1 : 1);
    unsigned char a = UpperAscii(cell[i]);
    unsigned char b = UpperAscii(text[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

int PrefixOrder(std::string_view cell, std::string_view text) { return CompareTexts(cell, text, text.size()); }

int WholeCellOrder(std::string_view cell, std::string_view text) {
  if (cell.empty()) return text.empty() ? 0 : -1;
  return CompareTexts(cell, text, cell.size());
}

// One sought field: the 0-based column and its search text. A position that
// is no column reads as a NULL cell.
struct Sought {
  size_t column;
  std::string_view text;
};

size_t ColumnOf(const Value& position) {
  int64_t p = position.isNumber() ? position.asInt() : 0;
  return p >= 1 ? static_cast<size_t>(p - 1) : SIZE_MAX;
}

std::vector<Sought> SoughtFields(const Value& positions, const Value& texts) {
  std::vector<Sought> sought;
  const ArrayData* p = positions.array();
  const ArrayData* t = texts.array();
  if (!p || !t) return sought;
  size_t n = std::min(p->items.size(), t->items.size());
  sought.reserve(n);
  for (size_t i = 0; i < n; ++i) sought.push_back({ColumnOf(p->items[i]), t->items[i].text()});
  return sought;
}

// The listed fields in list order by prefix match; the first that does not
// match decides.
int RowOrder(const RawRow& row, const std::vector<Sought>& sought) {
  for (const Sought& s : sought)
    if (int order = PrefixOrder(row[s.column].bytes(), s.text)) return order;
  return 0;
}

struct Range {
  int64_t first;
  int64_t last;
};

Range RangeOf(const Result& result, const Value& first, const Value& last) {
  const int64_t rows = static_cast<int64_t>(result.rowCount());
  return {std::max<int64_t>(first.isNumber() ? first.asInt() : 1, 1),
          std::min<int64_t>(last.isNumber() ? last.asInt() : rows, rows)};
}

// The row numbered from 1; valid until the next fetch on the result.
RawRow RowAt(Result& result, int64_t row) {
  result.seek(static_cast<uint64_t>(row - 1));
  return result.fetch();
}

// Halving over the range with `order` (a row's order against the search),
// then back over the run of matching rows to its first, within the range.
template <class Order>
int64_t Halve(Result& result, Range range, Order order) {
  int64_t lo = range.first;
  int64_t hi = range.last;
  while (lo <= hi) {
    int64_t probe = lo + (hi - lo) / 2;
    int found = order(RowAt(result, probe));
    if (found == 0) {
      while (probe > range.first && order(RowAt(result, probe - 1)) == 0) --probe;
      return probe;
    }
    if (found < 0)
      lo = probe + 1;
    else
      hi = probe - 1;
  }
  return 0;
}

Value RowNumber(int64_t row) { return Value(static_cast<long long>(row)); }

// Only a stored result can be searched: a streamed one cannot go back to
// the rows it has passed.
Result* Searchable(const Value& res) {
  Result* result = FindResult(res);
  return result != nullptr && result->streamFrom() == nullptr ? result : nullptr;
}

}  // namespace

Value MYFIND(const Value& res, const Value& positions, const Value& texts, const Value& first, const Value& last) {
  Result* result = Searchable(res);
  if (!result) return RowNumber(0);
  const std::vector<Sought> sought = SoughtFields(positions, texts);
  const Range range = RangeOf(*result, first, last);
  for (int64_t row = range.first; row <= range.last; ++row) {
    const RawRow cells = RowAt(*result, row);
    bool matches = std::all_of(sought.begin(), sought.end(),
                               [&](const Sought& s) { return PrefixOrder(cells[s.column].bytes(), s.text) == 0; });
    if (matches) return RowNumber(row);
  }
  return RowNumber(0);
}

Value MYLOCATE(const Value& res, const Value& positions, const Value& texts, const Value& first, const Value& last) {
  Result* result = Searchable(res);
  if (!result) return RowNumber(0);
  const std::vector<Sought> sought = SoughtFields(positions, texts);
  return RowNumber(
      Halve(*result, RangeOf(*result, first, last), [&](const RawRow& row) { return RowOrder(row, sought); }));
}

Value MYSEEK2(const Value& res, const Value& position, const Value& text, const Value& first, const Value& last,
              const Value& soft) {
  Result* result = Searchable(res);
  if (!result) return RowNumber(0);
  const size_t column = ColumnOf(position);
  const std::string_view sought = text.text();
  const bool prefix = soft.isLogical() && soft.logical();
  return RowNumber(Halve(*result, RangeOf(*result, first, last), [&](const RawRow& row) {
    std::string_view cell = row[column].bytes();
    return prefix ? PrefixOrder(cell, sought) : WholeCellOrder(cell, sought);
  }));
}

}  // namespace quellar
