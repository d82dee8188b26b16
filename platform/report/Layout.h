#pragma once
// Turns a report into pages: the page header at the top of every page, the
// title once, a detail band for each row, the summary after the last row.
// Bands that do not fit on the rest of a page go to the next; a band taller
// than a page (or one that may split) continues its memos on the next page.
#include "platform/report/Document.h"

namespace report {

class Report;

// One pass over the report: runs the band events and gives the pages.
Document layOut(Report& report);

}  // namespace report
