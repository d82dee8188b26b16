#pragma once
// The question statistics as a file for a spreadsheet: comma-separated,
// UTF-8 with a byte order mark (so that a spreadsheet reads it as UTF-8), a
// header row, then a row per question with the figures exactly as the report
// prints them and the reasons for review in words.
#include "reports/QuestionStatistics.h"

#include <QByteArray>

QByteArray QuestionStatisticsCsv(const StatisticsRun& run);

// Written beside the file and put in its place only when whole: a file that
// cannot be written throws std::runtime_error saying so, and nothing of it,
// nor of an earlier file of that name, is lost or left half-written.
void WriteQuestionStatisticsCsv(const StatisticsRun& run, const QString& fileName);
