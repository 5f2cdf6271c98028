// The spreadsheet worker's construction, its language words, and the text
// each value becomes on the sheet.
#include "quellar/export/excel_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "quellar/core/date.h"
#include "quellar/core/error.h"
#include "quellar/core/object.h"
#include "quellar/core/text.h"
#include "quellar/export/excel_export_errors.h"
#include "quellar/export/locale_functions.h"
#include "quellar/platform/automation/automation.h"
#include "quellar/platform/automation/language.h"
#include "quellar/platform/automation/result.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

constexpr const char* kProgId = "Excel.Application";
// The user-interface language in LanguageSettings.LanguageID.
constexpr int kUserInterfaceLanguage = 2;

// FLOAT and DOUBLE columns report more decimals (31) than their length
// holds; a fixed number of decimals would turn every value into asterisks.
bool FloatingDescriptor(int64_t length, int64_t decimals) { return decimals >= length - 1; }

// The shortest text that reads back as the same double.
std::string ShortestText(double n) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, n);
  return std::string(buffer, end);
}

}  // namespace

std::shared_ptr<TQuellarToExcel> TQuellarToExcel::New(const std::shared_ptr<TQuellarExport>& main) {
  std::shared_ptr<TQuellarToExcel> worker(new TQuellarToExcel());
  worker->oMain = main;
  if (Value running = platform::automation::GetActiveObject(kProgId); running.isObject()) {
    worker->oExcel = running;
    worker->lOpened = true;
  } else {
    worker->oExcel = platform::automation::CreateObject(kProgId);
  }
  if (!worker->oExcel.isObject()) {
    const auto query = main ? main->oQuery.as<TQuellarQry>() : nullptr;
    if (const auto server = query ? query->oServer.lock() : nullptr) {
      server->RaiseInternal(kErrSpreadsheetStart, Value(platform::automation::LastErrorText()));
    }
  }
  worker->SetExcelLanguage();
  return worker;
}

Value TQuellarToExcel::SetExcelLanguage() {
  const Value id = Send(Send(oExcel, "LanguageSettings"), "LanguageID", {Value(kUserInterfaceLanguage)});
  if (!id.isNumber()) return Value();
  if (const auto words = platform::automation::WordsOfLanguage(static_cast<int>(id.asInt()))) {
    cxlSum = Value(words->sum + "(");
    cxlTrue = Value(words->trueWord);
    cxlFalse = Value(words->falseWord);
  }
  return Value();
}

Value TQuellarToExcel::ConvertToExcel(const Value& value, const Value& column) {
  return SheetText(value, column, GETDECIMALSEP().text());
}

Value TQuellarToExcel::SheetText(const Value& value, const Value& column, const std::string& decimalSeparator) {
  switch (value.kind()) {
    case Kind::kNumber: {
      const Number& n = value.number();
      if (!n.isInteger() && !std::isfinite(n.asDouble())) {
        RaiseError(SpreadsheetErrorRecord(kSpreadsheetNotFinite, column.asInt()));
        return Value();
      }
      const auto main = oMain.lock();
      const auto query = main ? main->oQuery.as<TQuellarQry>() : nullptr;
      const int64_t width = query ? query->FieldLen(column) : 0;
      const int64_t decimals = query ? query->FieldDec(column) : 0;
      std::string text;
      if (FloatingDescriptor(width, decimals)) {
        text = ShortestText(n.asDouble());
      } else {
        // The column's length lays the digits out where they fit; a cell's
        // number is not bound by it, so longer ones go as they are.
        text = n.plain(static_cast<int>(decimals));
        if (text.size() <= static_cast<size_t>(std::max<int64_t>(width, 0))) {
          text = n.str(static_cast<int>(width), static_cast<int>(decimals));
        }
      }
      return Value(decimalSeparator == "." ? text : Replace(text, ".", decimalSeparator));
    }
    case Kind::kLogical:
      return value.logical() ? cxlTrue : cxlFalse;
    case Kind::kDate: {
      const ScopedDateFormat iso("YYYY-MM-DD");
      return Value(value.date().display());
    }
    default:
      return value;
  }
}

}  // namespace quellar
