// The client layer: thin calls over the client library, each taking and
// giving Values. Connection and result handles are numbers, 0 meaning none;
// a stale, freed or invented handle is answered as handle 0 is. No call
// raises an error: failures come back as 0 handles, non-zero status numbers
// or empty arrays, and the error is read with MYSQLGETERRNO and MYSQLERROR.
// The calls keep no lock: they are made from one thread at a time.
#pragma once

#include "quellar/client/connect.h"
#include "quellar/client/connect_options.h"
#include "quellar/client/errors.h"
#include "quellar/client/escape.h"
#include "quellar/client/listings.h"
#include "quellar/client/local_infile.h"
#include "quellar/client/native.h"
#include "quellar/client/raw_row.h"
#include "quellar/client/results.h"
#include "quellar/client/sql_literal.h"
#include "quellar/client/statements.h"
#include "quellar/client/structure.h"
