#include "platform/report/ReportDevice.h"

#include "platform/report/Renderer.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <exception>

namespace report {
namespace {

ReportDevice* g_device = nullptr;

void setUp(QPrinter& printer, const Document& document)
{
    printer.setPageLayout(document.setup.pageLayout());
    printer.setFullPage(true);  // positions are measured from the sheet's corner
    printer.setDocName(document.name);
}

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
    case DeviceType::Printer: print(document); break;
    case DeviceType::File: writePdf(document, job.fileName); break;
    }
}

void SystemDevice::preview(const Document& document, const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Preview - %1").arg(document.name));
    // An error while drawing must not pass through Qt: keep it, close, and
    // report it once the window is gone.
    std::exception_ptr failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            render(document, *target);
        } catch (...) {
            failure = std::current_exception();
            dialog.reject();
        }
    });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (job.previewFormCreate) job.previewFormCreate(&dialog);
    dialog.exec();
    if (failure) std::rethrow_exception(failure);
}

void SystemDevice::print(const Document& document)
{
    const QPrinterInfo info = defaultPrinter();
    if (info.isNull()) throw PrintError(noPrinterMessage());
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) throw PrintError(QString("The printer %1 cannot be used, so the document was not printed.").arg(info.printerName()));
    setUp(printer, document);
    render(document, printer);
}

ReportDevice& currentDevice()
{
    static SystemDevice system;
    return g_device ? *g_device : system;
}

void setDevice(ReportDevice* device) { g_device = device; }

RecordingDevice::RecordingDevice() : m_previous(g_device) { g_device = this; }
RecordingDevice::~RecordingDevice() { g_device = m_previous; }

void RecordingDevice::output(const Document& document, const PrintJob& job) { printed.append({document, job}); }

const RecordingDevice::Printed& RecordingDevice::last() const
{
    if (printed.isEmpty()) throw std::logic_error("nothing was printed");
    return printed.last();
}

}  // namespace report
