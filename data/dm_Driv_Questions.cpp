#include "data/dm_Driv.h"

#include "admin/Quest_Fm.h"

#include <QPushButton>

// A change to the question has begun: it can now be saved.
void TdmDriver::QuestionFileAfterEdit()
{
    if (QuestionForm) QuestionForm->btnUpdate->setEnabled(true);
}
