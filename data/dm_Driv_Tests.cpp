#include "data/dm_Driv.h"

#include "registration/New_Test_Fm.h"

#include <QPushButton>

// The first change typed in "Edit" makes the test details form's update button usable.
void TdmDriver::TestFileAfterEdit()
{
    if (NewKnowledgeTestForm) NewKnowledgeTestForm->btnUpdate->setEnabled(true);
}
