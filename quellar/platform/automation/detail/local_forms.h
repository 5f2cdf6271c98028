// The user's own forms of number formats and formulas (the *Local members)
// and the application's English forms that the workbook file keeps: the
// user's decimal and thousands separators in place of "." and ",", the
// language's sum function in place of SUM and, where the decimal separator
// is ",", ";" between arguments.
#pragma once

#include <string>
#include <string_view>

#include "quellar/platform/automation/detail/conventions.h"

namespace quellar::platform::automation::detail {

/// "#.##0,00" under German separators gives "#,##0.00". Only separators next
/// to a digit placeholder (0, # or ?) are number separators; the "." of
/// "dd.mm.yyyy", quoted text, escaped characters ("\,") and bracketed parts
/// ("[Red]") are left as they are.
std::string NumberFormatFromLocal(std::string_view format, const Conventions& local);
std::string NumberFormatToLocal(std::string_view format, const Conventions& local);

/// "=SUMME(A2:A4;1,5)" under German gives "=SUM(A2:A4,1.5)". Quoted text is
/// left as it is.
std::string FormulaFromLocal(std::string_view formula, const Conventions& local);
std::string FormulaToLocal(std::string_view formula, const Conventions& local);

}  // namespace quellar::platform::automation::detail
