#pragma once
// A new test as the test details form registers it: the applicant, the type
// and whether it starts a course. Plain values; nothing of it is stored
// before the marking records the test whole.
#include "data/Adjustments.h"

#include <QDate>
#include <QString>

struct NewTest {
    QString surname, forename, dobText, niNo, dvlaNo;
    QString testType;   // "S", "K"; anything else: no item chosen
    QString newCourse;  // "Y", "N"; anything else: no item chosen
    QDate testDate;     // may be empty
    QDate dob;          // the date of birth as stored; empty when none was entered
    // The reasonable adjustments granted behind the access password; stored
    // with the test in the same transaction, and only when there are any.
    Adjustments adjustments;
};
