#include "data/dm_Driv.h"

// The test details form enables its update button here once it exists.
void TdmDriver::TestFileAfterEdit() {}
