/*
 * Lays out and prints a Report. layout() lays out every page at once. print() hands the current
 * device a document whose pages are laid out as the device reads them. A two-pass report first
 * runs a counting pass and then endFirstPass. On the screen that pass runs alongside the second
 * one. A PrintCancelled thrown anywhere in print() becomes a message to the user and a false
 * result.
 */
#include "platform/report/Report.h"

#include "platform/report/Layout.h"
#include "platform/report/Progress.h"
#include "platform/ui/Messages.h"

#include <QDir>

namespace report {

QString Report::cancelledMessage(const QString& title, const PrintCancelled& cancelled, DeviceType device)
{
    // Only a cancel with printing unset and a Screen or File device gets its own text. Every other
    // case, including a Printer job cancelled with printing unset, is told as printing.
    if (!cancelled.printing && device == DeviceType::Screen)
        return QString("Preparing \"%1\" for the screen was cancelled.").arg(title);
    if (!cancelled.printing && device == DeviceType::File)
        return QString("Saving \"%1\" was cancelled. No file was written.").arg(title);
    const QString printing = QString("Printing of \"%1\" was cancelled. ").arg(title);
    return printing + (cancelled.pagesSent
                           ? QStringLiteral("The printer could not take back the pages it had already received; "
                                            "they may still be printed.")
                           : QStringLiteral("Nothing was printed."));
}

Report::Report(const QString& name) : m_name(name) {}
Report::~Report() = default;

Document Report::layout(Progress* progress)
{
    const QString label = QStringLiteral("Preparing page %1 ...");
    // The first pass has no total yet, so the label has only %1.
    if (progress) progress->begin(label);
    if (twoPass) {
        const int pages = countPages(*this, progress);
        if (endFirstPass) endFirstPass();
        // Starts a new stage with the counted pages as the total, so the second pass reads, for
        // example, "Preparing page 3 of 12 ...".
        if (progress) progress->begin(QStringLiteral("Preparing page %1 of %2 ..."), pages);
    }
    Document document = layOut(*this, progress);
    if (progress) progress->end();
    return document;
}

bool Report::print()
{
    Progress progress(displayTitle(documentTitle));
    try {
        // A first pass keeps its figures, not its pages; the pages are laid
        // out as the device takes them. The screen shows page 1 before the
        // first pass has read every row, and the first pass runs meanwhile.
        qsizetype counted = 0;
        // Here counted stays 0, because no pages have been counted before layOutOnDemand.
        const bool countAlongside = twoPass && deviceType == DeviceType::Screen;
        if (twoPass && !countAlongside) {
            progress.begin(QStringLiteral("Preparing page %1 ..."));
            counted = countPages(*this, &progress);
            if (endFirstPass) endFirstPass();
            progress.end();
        }
        const Document document = layOutOnDemand(*this, counted, countAlongside);
        document.pages.has(0);  // the pictures are read with the first page
        // Has to follow has(0), since before the first page is laid out the pictures have not been
        // read.
        tellUnreadablePictures();
        PrintJob job;
        // Captures the local document by reference, so it is valid only while output() runs.
        if (onIssued) job.issued = [&](Issue how) { onIssued(document, how); };
        job.type = deviceType;
        job.fileName = outputFileName;
        job.previewFormCreate = previewFormCreate;
        // The Progress lives in this frame, so a device that keeps the job must drop this pointer.
        job.progress = &progress;
        currentDevice().output(document, job);
        return true;
    } catch (const PrintCancelled& cancelled) {
        // Closes the progress window before the message is shown. A PrintError is not caught here
        // and goes on to the caller.
        progress.end();
        ui::Messages::information(cancelledMessage(displayTitle(documentTitle), cancelled, deviceType));
        return false;
    }
}

void Report::tellUnreadablePictures() const
{
    // Each unreadable picture in these four bands gives its own error message.
    for (const Band* band : {&pageHeader, &title, &detail, &summary})
        for (const auto& element : band->elements())
            if (const auto* picture = dynamic_cast<const Picture*>(element.get());
                picture && !picture->unreadable().isEmpty())
                ui::Messages::error(
                    QString("The picture \"%1\" cannot be read (%2), so \"%3\" is made without it. Replace "
                            "the file with a good copy of the picture.")
                        .arg(QDir::toNativeSeparators(picture->path), picture->unreadable(),
                             displayTitle(documentTitle)));
}

Element* Report::find(const QString& name) const
{
    // When a name appears twice, the first match wins, searching pageHeader, title, detail, then
    // summary.
    for (const Band* band : {&pageHeader, &title, &detail, &summary})
        if (Element* e = band->find(name)) return e;
    return nullptr;
}

}  // namespace report
