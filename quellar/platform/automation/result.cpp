#include "quellar/platform/automation/result.h"

#include <cstdio>

#include "quellar/core/error.h"
#include "quellar/platform/automation/detail/refusal.h"

namespace quellar::platform::automation {
namespace {

struct LastCall {
  Result code = Result::kOk;
  std::string reason;
};

LastCall& Last() {
  static LastCall last;
  return last;
}

}  // namespace

std::string ResultText(Result code) {
  switch (code) {
    case Result::kOk:
      return "";
    case Result::kNotImplemented:
      return "E_NOTIMPL";
    case Result::kUnexpected:
      return "E_UNEXPECTED";
    case Result::kUnknownInterface:
      return "DISP_E_UNKNOWNINTERFACE";
    case Result::kMemberNotFound:
      return "DISP_E_MEMBERNOTFOUND";
    case Result::kParamNotFound:
      return "DISP_E_PARAMNOTFOUND";
    case Result::kTypeMismatch:
      return "DISP_E_TYPEMISMATCH";
    case Result::kUnknownName:
      return "DISP_E_UNKNOWNNAME";
    case Result::kNoNamedArgs:
      return "DISP_E_NONAMEDARGS";
    case Result::kBadVarType:
      return "DISP_E_BADVARTYPE";
    case Result::kException:
      return "DISP_E_EXCEPTION";
    case Result::kOverflow:
      return "DISP_E_OVERFLOW";
    case Result::kUnknownLcid:
      return "DISP_E_UNKNOWNLCID";
    case Result::kBadParamCount:
      return "DISP_E_BADPARAMCOUNT";
    case Result::kParamNotOptional:
      return "DISP_E_PARAMNOTOPTIONAL";
    case Result::kWrongCompObj:
      return "OLE_E_WRONGCOMPOBJ";
    case Result::kWriteRegDb:
      return "REGDB_E_WRITEREGDB";
    case Result::kClassNotRegistered:
      return "REGDB_E_CLASSNOTREG";
    case Result::kClassString:
      return "CO_E_CLASSSTRING";
    case Result::kOutOfMemory:
      return "E_OUTOFMEMORY";
    case Result::kInvalidArg:
      return "E_INVALIDARG";
    case Result::kUnavailable:
    case Result::kServerUnavailable:
      break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(code));
  return text;
}

Result LastResult() { return Last().code; }

std::string LastErrorText() {
  const LastCall& last = Last();
  std::string text = ResultText(last.code);
  if (last.code == Result::kException && !last.reason.empty()) text += ": " + last.reason;
  return text;
}

namespace detail {

void Refuse(Result code, std::string reason) { throw Refusal{code, std::move(reason)}; }

void Decline(std::string reason) { Refuse(Result::kException, std::move(reason)); }

void SetLastResult(Result code, std::string reason) { Last() = LastCall{code, std::move(reason)}; }

Value Report(const Refusal& refusal, std::string_view operation) {
  SetLastResult(refusal.code, refusal.reason);
  RaiseError({.subsystem = kAutomationSubsystem,
              .subCode = kAutomationCallFailed,
              .description = LastErrorText(),
              .operation = std::string(operation)});
  return Value();
}

}  // namespace detail
}  // namespace quellar::platform::automation
