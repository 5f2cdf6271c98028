// The server's estimate of the rows a statement gives, from its plan, for a
// caller that wants a total before the rows have come (a progress line over
// a forward-only query).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quellar/server/server.h"

namespace quellar {

/// The product of the rows the plan (EXPLAIN) expects from each table of the
/// statement's top level: an estimate, which the rows may exceed or fall
/// short of. Only a statement that the clause model holds (one SELECT, no
/// second statement or executable comment, see TQuellarQry::BuildDatas) is
/// explained, so that nothing of it runs; for any other statement, and when
/// the server does not answer, none. The question goes to the server through
/// the client calls, without the error path: an estimate that cannot be
/// made is no failure, and the caller goes on without one.
std::optional<int64_t> EstimatedRows(TQuellarSrv& server, const std::string& statement);

}  // namespace quellar
