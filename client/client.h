// The client layer: thin calls over the client library, each taking and
// giving Values. Connection and result handles are numbers, 0 meaning none;
// a stale, freed or invented handle is answered as handle 0 is. No call
// raises an error: failures come back as 0 handles, non-zero status numbers
// or empty arrays, and the error is read with MYSQLGETERRNO and MYSQLERROR.
// The calls keep no lock: they are made from one thread at a time.
#pragma once

#include "client/connect.h"
#include "client/connect_options.h"
#include "client/errors.h"
#include "client/escape.h"
#include "client/listings.h"
#include "client/local_infile.h"
#include "client/native.h"
#include "client/raw_row.h"
#include "client/results.h"
#include "client/sql_literal.h"
#include "client/statements.h"
#include "client/structure.h"
