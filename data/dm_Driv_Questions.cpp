#include "data/dm_Driv.h"

// The question form enables its "Update" button here once it exists.
void TdmDriver::QuestionFileAfterEdit() {}
