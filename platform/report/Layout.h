#pragma once
// Turns a report into pages: the page header at the top of every page, the
// title once, a detail band for each row, the summary after the last row.
// Bands that do not fit on the rest of a page go to the next; a band taller
// than a page (or one that may split) continues its memos on the next page,
// and nothing is placed past the printable area.
#include "platform/report/Document.h"

namespace report {

class Report;
class Progress;

// One pass over the report: runs the band events and gives the pages. With a
// progress, each band placed is a step (the pages so far), and a cancel by the
// user stops the pass with PrintCancelled.
Document layOut(Report& report, Progress* progress = nullptr);
// The pages of the same pass, laid out as they are asked for, while the
// report lives; `expectedPages` is what a first pass counted (0: none did).
// With `countAlongside`, the first pass of a two-pass report has not run: it
// runs a little at each PageList::advance(), and at the latest before the
// summary is laid out.
Document layOutOnDemand(Report& report, qsizetype expectedPages = 0, bool countAlongside = false);
// The same pass, keeping no page: how many pages it gives.
int countPages(Report& report, Progress* progress = nullptr);

}  // namespace report
