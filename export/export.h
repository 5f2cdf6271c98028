// The export library as a whole: the driver and the workers it can make.
// The folder's names are declared in the inline namespace quellar::exporting
// (export is a keyword of C++), so they are reached as quellar::TQuellarExport.
#pragma once

#include "export/dbf_export.h"
#include "export/excel_export.h"
#include "export/excel_number_format.h"
#include "export/export_driver.h"
#include "export/text_export.h"
