/*
 * Carries out print jobs on the system devices and chooses which device reports go to.
 * SystemDevice::output sends a job by its type to the preview window, the default printer or a PDF
 * file, and tells job.issued only after the output has returned. A global pointer picks what
 * currentDevice() returns, and null means the built-in SystemDevice. A RecordingDevice sets that
 * pointer to itself while it lives and puts the previous device back when it is destroyed. A
 * replaceable function answers where to save a PDF file.
 */
#include "platform/report/ReportDevice.h"

#include "platform/report/PreviewWindow.h"
#include "platform/report/Progress.h"
#include "platform/report/Renderer.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <exception>

namespace report {
namespace {

// Null means the function-local SystemDevice in currentDevice().
ReportDevice* g_device = nullptr;
// Empty means the file dialog.
SaveFileQuestion g_saveFileQuestion;

}  // namespace

QString SystemDevice::noPrinterMessage()
{
    return QStringLiteral(
        "No printer is available on this workstation, so the document was not printed.\r"
        "Choose the screen as the print target to see documents in a preview window, "
        "from which they can be printed or saved as a PDF file.");
}

QPrinterInfo SystemDevice::defaultPrinter() const { return QPrinterInfo::defaultPrinter(); }

void SystemDevice::output(const Document& document, const PrintJob& job)
{
    switch (job.type) {
    case DeviceType::Screen: preview(document, job); break;
    case DeviceType::Printer:
        // If print() throws PrintError or PrintCancelled, issued is never told.
        print(document, job.progress);
        if (job.issued) job.issued(Issue::Printed);
        break;
    case DeviceType::File:
        writePdf(document, job.fileName, job.progress);
        if (job.issued) job.issued(Issue::Saved);
        break;
    }
}

void SystemDevice::preview(const Document& document, const PrintJob& job)
{
    PreviewWindow window(document, job, QApplication::activeWindow());
    // Printed or saved from the window, the document is issued as that;
    // only one merely shown counts as shown.
    bool issuedFromWindow = false;
    // The handler refers to the local flag; that is sound because the window is destroyed before
    // this function returns.
    window.issued = [&](Issue how) {
        issuedFromWindow = true;
        if (job.issued) job.issued(how);
    };
    // Sized to the screen as well, where no window manager acts on "maximised".
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    // Adds the maximised flag to the existing state bits rather than replacing them.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (job.previewFormCreate) job.previewFormCreate(&window);
    window.exec();
    // A failure captured inside the window is rethrown after it closes, which skips the Shown
    // issue.
    if (window.failure()) std::rethrow_exception(window.failure());
    // For example, when the user saves from the window, only SavedFromPreview is told, not Shown.
    if (!issuedFromWindow && job.issued) job.issued(Issue::Shown);
}

void SystemDevice::print(const Document& document, Progress* progress)
{
    const QPrinterInfo info = defaultPrinter();
    // A null info means the workstation has no default printer.
    if (info.isNull()) throw PrintError(noPrinterMessage());
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        throw PrintError(
            QString("The printer %1 cannot be used, so the document was not printed.").arg(info.printerName()));
    setUpPrinter(printer, document);
    render(document, printer, RenderPurpose::Printing, progress);
}

void setSaveFileQuestion(SaveFileQuestion question) { g_saveFileQuestion = std::move(question); }

QString askSaveFileName(QWidget* parent, const QString& proposedPath)
{
    // When a test has set an answer function, it replaces the dialog.
    if (g_saveFileQuestion) return g_saveFileQuestion(parent, proposedPath);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), proposedPath,
                                        QStringLiteral("PDF files (*.pdf)"));
}

QString proposedPdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system gives no documents location.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

ReportDevice& currentDevice()
{
    static SystemDevice system;
    // A replacement set with setDevice() or a RecordingDevice wins; otherwise the single
    // SystemDevice is used.
    return g_device ? *g_device : system;
}

void setDevice(ReportDevice* device) { g_device = device; }

// Because each device saves the one before it, nested RecordingDevices restore the right device
// when they are destroyed in reverse order.
RecordingDevice::RecordingDevice() : m_previous(g_device) { g_device = this; }
RecordingDevice::~RecordingDevice() { g_device = m_previous; }

void RecordingDevice::output(const Document& document, const PrintJob& job)
{
    // The report goes once output returns: its pages are kept now.
    printed.append({document.kept(job.progress), job});
    printed.last().job.progress = nullptr;  // it lives only while the print runs
    // issueAs, when set, decides the issue. Otherwise Printer gives Printed, File gives Saved, and
    // Screen gives Shown.
    if (job.issued)
        job.issued(issueAs.value_or(job.type == DeviceType::Printer ? Issue::Printed
                                    : job.type == DeviceType::File  ? Issue::Saved
                                                                    : Issue::Shown));
}

QString issueInWords(Issue how)
{
    switch (how) {
    case Issue::Printed: return QStringLiteral("printed");
    case Issue::PrintedFromPreview: return QStringLiteral("printed from the preview");
    case Issue::SavedFromPreview: return QStringLiteral("saved as PDF from the preview");
    case Issue::Saved: return QStringLiteral("saved as PDF");
    case Issue::Shown: return QStringLiteral("shown on the screen");
    }
    // Reached only for a value outside the enum, and then it gives an empty string.
    return {};
}

const RecordingDevice::Printed& RecordingDevice::last() const
{
    // With an empty list, this throws rather than reading a last element that does not exist.
    if (printed.isEmpty()) throw std::logic_error("nothing was printed");
    return printed.last();
}

}  // namespace report
