#pragma once
// A laid-out report: its name, its title, its paper and its pages.
#include "platform/report/PageList.h"

namespace report {

class Progress;

struct Document {
    QString name;   // the template's own name, for the program's use
    QString title;  // what the document is and for whom, as the user sees it
    PageSetup setup;
    PageList pages;

    // The title, or a plain word when the document has none.
    QString displayTitle() const;
    // The title as a file name ending in ".pdf": characters that a file
    // system or a path would read otherwise are replaced, so the name never
    // leaves the folder it is saved in.
    QString proposedFileName() const;
    // The same document with every page laid out now and kept: what may
    // outlive the report of a document laid out on demand. With a progress,
    // each page is a step, and a cancel by the user throws PrintCancelled.
    Document kept(Progress* progress = nullptr) const;
};

// A title as the user sees it: a plain word when there is none.
QString displayTitle(const QString& title);

}  // namespace report
