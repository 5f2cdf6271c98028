// Column names in the statements of a query's writes: a name the server
// accepts only in backquotes (a reserved word, a blank or other punctuation
// inside it) is written in them; any other stays as it is.
#include "query/detail/sql_name.h"

#include <algorithm>
#include <iterator>

#include "server/detail/backup_values.h"

namespace quellar::detail {
namespace {

// The server's reserved words, lower case, in order: a column of such a
// name can only be named in backquotes.
constexpr std::string_view kReserved[] = {
    "accessible", "add", "all", "alter", "analyze", "and", "as", "asc", "asensitive", "before", "between", "bigint",
    "binary", "blob", "both", "by", "call", "cascade", "case", "change", "char", "character", "check", "collate",
    "column", "condition", "constraint", "continue", "convert", "create", "cross", "current_date", "current_role",
    "current_time", "current_timestamp", "current_user", "cursor", "database", "databases", "day_hour",
    "day_microsecond", "day_minute", "day_second", "dec", "decimal", "declare", "default", "delayed", "delete",
    "delete_domain_id", "desc", "describe", "deterministic", "distinct", "distinctrow", "div", "do_domain_ids",
    "double", "drop", "dual", "each", "else", "elseif", "enclosed", "escaped", "except", "exists", "exit", "explain",
    "false", "fetch", "float", "float4", "float8", "for", "force", "foreign", "from", "fulltext", "general", "grant",
    "group", "having", "high_priority", "hour_microsecond", "hour_minute", "hour_second", "if", "ignore",
    "ignore_domain_ids", "ignore_server_ids", "in", "index", "infile", "inner", "inout", "insensitive", "insert",
    "int", "int1", "int2", "int3", "int4", "int8", "integer", "intersect", "interval", "into", "is", "iterate",
    "join", "key", "keys", "kill", "leading", "leave", "left", "like", "limit", "linear", "lines", "load",
    "localtime", "localtimestamp", "lock", "long", "longblob", "longtext", "loop", "low_priority",
    "master_heartbeat_period", "master_ssl_verify_server_cert", "match", "maxvalue", "mediumblob", "mediumint",
    "mediumtext", "middleint", "minute_microsecond", "minute_second", "mod", "modifies", "natural",
    "no_write_to_binlog", "not", "null", "numeric", "offset", "on", "optimize", "option", "optionally", "or",
    "order", "out", "outer", "outfile", "over", "page_checksum", "parse_vcol_expr", "partition", "position",
    "precision", "primary", "procedure", "purge", "range", "read", "read_write", "reads", "real", "recursive",
    "ref_system_id", "references", "regexp", "release", "rename", "repeat", "replace", "require", "resignal",
    "restrict", "return", "returning", "revoke", "right", "rlike", "row_number", "rows", "schema", "schemas",
    "second_microsecond", "select", "sensitive", "separator", "set", "show", "signal", "slow", "smallint", "spatial",
    "specific", "sql", "sql_big_result", "sql_calc_found_rows", "sql_small_result", "sqlexception", "sqlstate",
    "sqlwarning", "ssl", "starting", "stats_auto_recalc", "stats_persistent", "stats_sample_pages", "straight_join",
    "table", "terminated", "then", "tinyblob", "tinyint", "tinytext", "to", "trailing", "trigger", "true", "undo",
    "union", "unique", "unlock", "unsigned", "update", "usage", "use", "using", "utc_date", "utc_time",
    "utc_timestamp", "values", "varbinary", "varchar", "varcharacter", "varying", "when", "where", "while", "window",
    "with", "write", "xor", "year_month", "zerofill",
};
// IsReserved looks names up with a binary search, which needs byte order; an entry added out of
// place stops the build instead of making lookups miss. In that order digits come before the
// underscore and the underscore before lower-case letters, so "int8" precedes "integer" and
// "read_write" precedes "reads". The check does not test that entries are lower case, which the
// lookup also relies on.
static_assert(std::is_sorted(std::begin(kReserved), std::end(kReserved)));

// Bytes from 0x80 up count as plain, so a UTF-8 name with accented letters needs no quotes on
// their account. The parameter is unsigned because a signed char would hold those bytes as
// negative numbers and fail the last comparison.
bool IsPlainByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

// Digits only, or digits and an exponent ("1e5"), read as a number.
bool ReadsAsNumber(std::string_view name) {
  size_t i = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  // A name such as "2024" ends here. An empty name would too, but SqlName rules that out before it
  // asks.
  if (i == name.size()) return true;
  // Without a leading digit there is no number, so "e5" remains an ordinary name.
  if (i == 0 || (name[i] != 'e' && name[i] != 'E')) return false;
  // Marks where the exponent's digits must start, just past the "e". For "1e5" this is 2 and the
  // scan ends at 3, a number; for "1e" both are 2, so the final test fails.
  size_t digits = ++i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  return i == name.size() && i > digits;
}

// Matches whole words whatever their case: "Order" is found as "order", while "orders" is not.
// Only A to Z are lowered, on a copy, so the caller's spelling survives and the result does not
// depend on the locale.
bool IsReserved(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::binary_search(std::begin(kReserved), std::end(kReserved), std::string_view(lower));
}

}  // namespace

std::string SqlName(std::string_view name) {
  // The test for an empty name is needed because all_of is true for an empty range, which would
  // let the name through without quotes.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return IsPlainByte(static_cast<unsigned char>(c));
  });
  // All three tests must pass for a bare name: "price" is returned unchanged, but "unit price"
  // fails on its blank, "1e5" as a number and "Order" as a reserved word.
  if (plain && !ReadsAsNumber(name) && !IsReserved(name)) return std::string(name);
  // Quoted as the dumps quote their names.
  return backup_detail::QuotedName(name);
}

}  // namespace quellar::detail
