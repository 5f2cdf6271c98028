// The export library as a whole: the driver and the workers it can make.
#pragma once

#include "export/dbf_export.h"
#include "export/excel_export.h"
#include "export/excel_number_format.h"
#include "export/export_driver.h"
#include "export/text_export.h"
