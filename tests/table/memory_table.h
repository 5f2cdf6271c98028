// A table made from a structure and written into memory, for byte-level
// tests of records and memo texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quellar/core/date.h"
#include "quellar/table/dbf_header.h"
#include "quellar/table/dbf_writer.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/table_layout.h"
#include "tests/table/memory_sink.h"

namespace quellar::table::test {

inline const Date kTableDay = Date::FromYmd(2026, 12, 21);

class MemoryTable {
 public:
  /// The table as Create leaves it, taken over by a writer as Open does.
  explicit MemoryTable(const Value& structure) {
    LayoutResult result = LayoutFromStructure(structure, "memory.dbf");
    if (!result.layout) {
      ADD_FAILURE() << "the structure makes no layout";
      return;
    }
    const std::vector<char> created = EncodeNewTable(*result.layout, kTableDay);
    table->assign(created.begin(), created.end());
    auto tableSink = std::make_unique<MemorySink>(table);
    tableSink_ = tableSink.get();
    std::unique_ptr<MemorySink> memoSink;
    if (result.layout->hasMemo) {
      const auto header = MemoFile::EncodeHeader(1);
      memo->assign(header.begin(), header.end());
      memoSink = std::make_unique<MemorySink>(memo);
      memoSink_ = memoSink.get();
    }
    writer = std::make_unique<DbfWriter>(std::move(*result.layout), 0, std::move(tableSink), std::move(memoSink), 1);
  }

  /// Record `number` (from 1) as it stands in the table bytes.
  std::string record(uint32_t number) const {
    const auto& layout = writer->layout();
    return table->substr(layout.headerLength + (number - 1) * layout.recordLength, layout.recordLength);
  }
  /// The bytes of field `position` (from 1) in record `number`.
  std::string field(uint32_t number, size_t position) const {
    const FieldDescriptor& f = writer->layout().fields.at(position - 1);
    return record(number).substr(f.offset, f.length);
  }

  MemorySink& tableSink() { return *tableSink_; }
  MemorySink& memoSink() { return *memoSink_; }

  std::shared_ptr<std::string> table = std::make_shared<std::string>();
  std::shared_ptr<std::string> memo = std::make_shared<std::string>();
  std::unique_ptr<DbfWriter> writer;

 private:
  MemorySink* tableSink_ = nullptr;
  MemorySink* memoSink_ = nullptr;
};

}  // namespace quellar::table::test
