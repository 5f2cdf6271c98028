#include "bench/bench_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "client/client.h"

namespace quellar::bench {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    std::fprintf(stderr, "%s is not set: run the benchmarks through scripts/bench.sh\n", name);
    std::exit(2);
  }
  return value;
}

[[noreturn]] void Fail(const Value& h, const std::string& what) {
  std::fprintf(stderr, "%s: %lld %s\n", what.c_str(), static_cast<long long>(MYSQLGETERRNO(h).asInt()),
               MYSQLERROR(h).text().c_str());
  std::exit(1);
}

}  // namespace

BenchDatabase::BenchDatabase(const std::string& name)
    : database_("quellar_bench_" + name + "_" + std::to_string(getpid())) {
  h_ = MYSQLCONNECT(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")), Value(Env("QUELLAR_TEST_PSW")),
                    Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())));
  if (MYSQLGETERRNO(h_).asInt() != 0) Fail(h_, "cannot reach the test server");
  exec("CREATE DATABASE " + database_);
  if (MYSQLSELECTDB(h_, Value(database_)).asInt() != 0) Fail(h_, "USE " + database_);
}

BenchDatabase::~BenchDatabase() {
  exec("DROP DATABASE IF EXISTS " + database_);
  MYSQLCLOSE(h_);
}

void BenchDatabase::exec(const std::string& sql) const {
  if (MYSQLQUERY(h_, Value(sql), Value(static_cast<int>(sql.size()))).asInt() != 0) Fail(h_, sql);
}

Value BenchDatabase::store(const std::string& sql) const {
  exec(sql);
  const Value res = MYSQLSTORERESULT(h_);
  if (res.asInt() == 0) Fail(h_, "no result for " + sql);
  return res;
}

double BestOf(int runs, const std::function<void()>& body) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace quellar::bench
