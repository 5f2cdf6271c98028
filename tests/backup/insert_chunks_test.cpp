// Cutting an insert statement between its row groups, reading the quoted
// texts the dump writes (escapes, doubled quotes, parentheses and commas
// inside them) and backquoted names, whole or in pieces.
#include <gtest/gtest.h>

#include "quellar/server/detail/backup_insert_chunks.h"

namespace quellar::test {
namespace {

using server::detail::ForEachInsertChunk;
using server::detail::InsertChunker;

// The statements the chunker sends for a statement fed in pieces of `size` bytes.
std::vector<std::string> InPieces(const std::string& statement, size_t budget, size_t size) {
  std::vector<std::string> chunks;
  // Each chunk is copied into the list as it is sent. The loop feeds views of `statement`, the
  // last one shorter when `size` does not divide its length, and a `size` beyond the length feeds
  // it in one go.
  InsertChunker chunker(budget, [&](const std::string& chunk) { chunks.push_back(chunk); });
  for (size_t at = 0; at < statement.size(); at += size) chunker.feed(std::string_view(statement).substr(at, size));
  // The chunker cannot know that a statement has ended until it is told, so without this call the
  // last chunk would be missing.
  chunker.finish();
  return chunks;
}

TEST(InsertChunks, CutBetweenRowGroupsWithinTheBudget) {
  const std::string head = "INSERT INTO `t` (`a`,`b`) VALUES ";
  struct Case {
    const char* name;
    std::string statement;
    size_t budget;
    std::vector<std::string> chunks;
  };
  // A budget counts the whole chunk, head included, and may be filled exactly. A group such as
  // (1,'x') is 7 bytes, so head.size() + 8 takes one and head.size() + 15 takes two with their
  // comma. In the backquoted case the head is 38 bytes: one group makes 41, two would make 45, one
  // more than the 44 allowed.
  const Case cases[] = {
      {"within the budget", head + "(1,'x'),(2,'y')", 1000, {head + "(1,'x'),(2,'y')"}},
      {"one group a chunk",
       head + "(1,'x'),(2,'y'),(3,'z')",
       head.size() + 8,
       {head + "(1,'x')", head + "(2,'y')", head + "(3,'z')"}},
      {"two groups a chunk",
       head + "(1,'x'),(2,'y'),(3,'z')",
       head.size() + 15,
       {head + "(1,'x'),(2,'y')", head + "(3,'z')"}},
      {"texts with quotes, escapes, parentheses and commas",
       head + "(1,'a\\'),(b'),(2,'it''s),('),(3,'\\\\'),(4,NULL)",
       head.size() + 14,
       {head + "(1,'a\\'),(b')", head + "(2,'it''s),(')", head + "(3,'\\\\')", head + "(4,NULL)"}},
      {"a backquoted name holding the keyword",
       "INSERT INTO `x VALUES y` (`a`) VALUES (1),(2)",
       44,
       {"INSERT INTO `x VALUES y` (`a`) VALUES (1)", "INSERT INTO `x VALUES y` (`a`) VALUES (2)"}},
      {"a group longer than the budget goes alone",
       head + "(1,'xxxxxxxxxx'),(2,'y'),(3,'z')",
       head.size() + 15,
       {head + "(1,'xxxxxxxxxx')", head + "(2,'y'),(3,'z')"}},
      {"names as an older dump wrote them",
       "INSERT INTO t (a) VALUES (1),(2)",
       28,
       {"INSERT INTO t (a) VALUES (1)", "INSERT INTO t (a) VALUES (2)"}},
      {"no groups to cut at goes whole",
       "INSERT INTO t SELECT * FROM u WHERE a = '(1),(2)'",
       20,
       {"INSERT INTO t SELECT * FROM u WHERE a = '(1),(2)'"}},
      {"an unclosed text goes whole", head + "(1,'x),(2,y)", head.size() + 5, {head + "(1,'x),(2,y)"}},
      {"something after the groups goes whole",
       head + "(1),(2) ON DUPLICATE KEY UPDATE a = 1",
       head.size() + 4,
       {head + "(1),(2) ON DUPLICATE KEY UPDATE a = 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> chunks;
    ForEachInsertChunk(c.statement, c.budget, [&](const std::string& chunk) { chunks.push_back(chunk); });
    EXPECT_EQ(chunks, c.chunks);
  }
}

TEST(InsertChunks, PiecesOfAnySizeGiveTheSameChunks) {
  const std::string head = "INSERT INTO `t` (`a`,`b`) VALUES ";
  // Groups whose texts hold quotes, escapes, parentheses and commas, cut at
  // every byte: the quote that ends a text and the one that doubles it may
  // arrive in different pieces.
  std::string statement = head;
  // Group 1 is 27 bytes long, and a two-digit id makes 29. The five quotes at the end of its text
  // are two doubled ones and the one that closes it.
  for (int id = 1; id <= 40; ++id)
    statement += (id > 1 ? "," : "") + std::string("(") + std::to_string(id) + ",'it''s (" + std::to_string(id) +
                 "), \\\\ \\' ''''')";
  // With 30 bytes past the head each group goes alone. With 100 three fit (3 * 29 + 2 = 89), and
  // the last budget holds the whole statement.
  for (size_t budget : {head.size() + 30, head.size() + 100, statement.size()}) {
    std::vector<std::string> whole;
    ForEachInsertChunk(statement, budget, [&](const std::string& chunk) { whole.push_back(chunk); });
    // Makes sure that the smaller budgets really cut the statement, or the comparison below would
    // prove little.
    ASSERT_EQ(whole.size() > 1, budget < statement.size());
    for (size_t size : {1, 2, 3, 5, 7, 64, 100000}) {
      SCOPED_TRACE(std::to_string(budget) + " " + std::to_string(size));
      EXPECT_EQ(InPieces(statement, budget, size), whole);
    }
  }
}

// Chunks leave while the statement is still arriving, so they cannot be taken back, whereas
// ForEachInsertChunk above sends such a statement whole. Four bytes past the head leave room for
// one 3-byte group. In (1),(2),(3 the chunk with (1) has gone when the open group turns up, and
// (2) leaves with the rest, even over the budget.
TEST(InsertChunks, FedInPiecesWhatDoesNotReadAsGroupsGoesWithTheGroupsNotYetSent) {
  const std::string head = "INSERT INTO `t` (`a`) VALUES ";
  struct Case {
    const char* name;
    std::string statement;
    std::vector<std::string> chunks;
  };
  const Case cases[] = {
      {"text after the groups",
       head + "(1),(2),(3) ON DUPLICATE KEY UPDATE a = 1",
       {head + "(1)", head + "(2)", head + "(3) ON DUPLICATE KEY UPDATE a = 1"}},
      {"an unclosed group", head + "(1),(2),(3", {head + "(1)", head + "(2),(3"}},
      {"a comma at the end", head + "(1),(2),", {head + "(1)", head + "(2),"}},
      {"no groups", "INSERT INTO t SELECT 1", {"INSERT INTO t SELECT 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InPieces(c.statement, head.size() + 4, 1), c.chunks);
  }
}

}  // namespace
}  // namespace quellar::test
