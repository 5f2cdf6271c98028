// Result codes of automation calls, their texts, and the error record that a
// refused call raises. Every call sets the last result: kOk when it succeeds.
#pragma once

#include <cstdint>
#include <string>

namespace quellar::platform::automation {

/// The Windows result codes (HRESULT values) that automation calls give.
enum class Result : uint32_t {
  kOk = 0,
  kNotImplemented = 0x80004001,      ///< E_NOTIMPL
  kUnexpected = 0x8000FFFF,          ///< E_UNEXPECTED
  kUnknownInterface = 0x80020001,    ///< DISP_E_UNKNOWNINTERFACE
  kMemberNotFound = 0x80020003,      ///< DISP_E_MEMBERNOTFOUND: assignment to a read-only member or a method
  kParamNotFound = 0x80020004,       ///< DISP_E_PARAMNOTFOUND
  kTypeMismatch = 0x80020005,        ///< DISP_E_TYPEMISMATCH: an argument or assigned value of the wrong kind
  kUnknownName = 0x80020006,         ///< DISP_E_UNKNOWNNAME: the object has no member of that name
  kNoNamedArgs = 0x80020007,         ///< DISP_E_NONAMEDARGS
  kBadVarType = 0x80020008,          ///< DISP_E_BADVARTYPE
  kException = 0x80020009,           ///< DISP_E_EXCEPTION: the application refused the call, saying why
  kOverflow = 0x8002000A,            ///< DISP_E_OVERFLOW
  kUnknownLcid = 0x8002000C,         ///< DISP_E_UNKNOWNLCID
  kBadParamCount = 0x8002000E,       ///< DISP_E_BADPARAMCOUNT: more arguments than the member takes
  kParamNotOptional = 0x8002000F,    ///< DISP_E_PARAMNOTOPTIONAL: a required argument is missing
  kWrongCompObj = 0x8004000E,        ///< OLE_E_WRONGCOMPOBJ
  kWriteRegDb = 0x80040151,          ///< REGDB_E_WRITEREGDB
  kClassNotRegistered = 0x80040154,  ///< REGDB_E_CLASSNOTREG
  kUnavailable = 0x800401E3,         ///< MK_E_UNAVAILABLE: no running instance to attach to
  kClassString = 0x800401F3,         ///< CO_E_CLASSSTRING: no class under that program identifier
  kOutOfMemory = 0x8007000E,         ///< E_OUTOFMEMORY
  kInvalidArg = 0x80070057,          ///< E_INVALIDARG: an argument outside the values the member takes
  kServerUnavailable = 0x800706BA,   ///< the application has quit: its objects no longer answer
};

/// "" for kOk; "E_NOTIMPL", "DISP_E_UNKNOWNNAME", ... for the codes so named
/// above; any other code as "0x%08x" (kServerUnavailable is "0x800706ba").
std::string ResultText(Result code);

/// The result of the last automation call.
Result LastResult();

/// ResultText(LastResult()); after kException the application's reason
/// follows, so that a report built from this text alone says what went wrong:
/// "DISP_E_EXCEPTION: Paste: ...".
std::string LastErrorText();

/// Subsystem and subcode of the error record that every refused call raises
/// (through the process-wide handler; a guarded region turns it into an
/// Error). Its description is LastErrorText() and its operation the
/// class and member, as in "Range.Select". Outside a guarded region the call
/// then yields NIL.
inline constexpr const char* kAutomationSubsystem = "AUTOMATION";
inline constexpr int kAutomationCallFailed = 1001;

}  // namespace quellar::platform::automation
