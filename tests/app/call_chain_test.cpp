// The routines the unhandled-error report lists: names without argument
// lists, the chain starting below the error path and ending at main.
#include "app/call_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/error.h"

namespace quellar::app {

// Routines with names of their own, kept out of line so that each is a frame.
namespace chain_sample {

[[gnu::noinline]] std::vector<std::string> Inner() {
  std::vector<std::string> chain = CallChain();
  asm volatile("" ::: "memory");  // no tail call: Inner stays on the stack
  return chain;
}

[[gnu::noinline]] std::vector<std::string> Outer() {
  std::vector<std::string> chain = Inner();
  asm volatile("" ::: "memory");
  return chain;
}

[[gnu::noinline]] void Raiser() {
  ErrorRecord record;
  record.subsystem = "TEST";
  RaiseError(record);
  asm volatile("" ::: "memory");
}

}  // namespace chain_sample

namespace {

TEST(RoutineName, DropsArgumentListsAndTheirQualifiers) {
  struct Case {
    const char* demangled;
    const char* name;
  };
  const Case cases[] = {
      {"main", "main"},
      {"quellar::app::ConnectTo()", "quellar::app::ConnectTo"},
      {"quellar::Value::get(quellar::Value const&) const", "quellar::Value::get"},
      {"quellar::app::ExportRun(quellar::platform::Console&, std::shared_ptr<quellar::TQuellarSrv> const&)"
       "::{lambda(std::vector<quellar::Value, std::allocator<quellar::Value> >&)#2}::operator()"
       "(std::vector<quellar::Value, std::allocator<quellar::Value> >&) const",
       "quellar::app::ExportRun::{lambda#2}::operator()"},
      {"quellar::(anonymous namespace)::Quit(quellar::ErrorRecord const&)", "quellar::(anonymous namespace)::Quit"},
      {"quellar::f(void (*)(int), int (quellar::S::*)())", "quellar::f"},
      {"operator()", "operator()"},
      {"quellar::app::chain_sample::Inner[abi:cxx11]()", "quellar::app::chain_sample::Inner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.demangled);
    EXPECT_EQ(RoutineName(c.demangled), c.name);
  }
}

// Lines begin with the routine's name; the file and line that follow depend
// on the build.
bool Names(const std::string& line, const std::string& name) { return line == name || line.starts_with(name + " ("); }

TEST(CallChain, ListsTheCallersInnermostFirstAndEndsAtMain) {
  const std::vector<std::string> chain = chain_sample::Outer();
  ASSERT_GE(chain.size(), 3u);
  EXPECT_PRED2(Names, chain[0], "quellar::app::chain_sample::Inner");
  EXPECT_PRED2(Names, chain[1], "quellar::app::chain_sample::Outer");
  EXPECT_PRED2(Names, chain.back(), "main");
  EXPECT_TRUE(chain[0].find("call_chain_test.cpp:") != std::string::npos) << chain[0];
  for (const std::string& line : chain) EXPECT_FALSE(line.starts_with("std::")) << line;
}

TEST(CallChain, StartsAtTheRoutineThatRaisedTheError) {
  std::vector<std::string> chain;
  const ErrorHandler previous = SetErrorHandler([&chain](const ErrorRecord&) {
    chain = CallChain();
    return ErrorAction::kDefault;
  });
  chain_sample::Raiser();
  SetErrorHandler(previous);
  ASSERT_FALSE(chain.empty());
  EXPECT_PRED2(Names, chain[0], "quellar::app::chain_sample::Raiser");
  EXPECT_PRED2(Names, chain.back(), "main");
}

}  // namespace
}  // namespace quellar::app
