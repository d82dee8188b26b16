#include "platform/report/ReportDevice.h"

#include "platform/report/Progress.h"
#include "platform/report/Renderer.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace report {
namespace {

ReportDevice* g_device = nullptr;
SaveFileQuestion g_saveFileQuestion;

void setUp(QPrinter& printer, const Document& document)
{
    printer.setPageLayout(document.setup.pageLayout());
    printer.setFullPage(true);  // positions are measured from the sheet's corner
    // The print dialog proposes its PDF file from the document name.
    printer.setDocName(document.proposedFileName());
}

QString askSaveFileName(QWidget* parent, const QString& proposedPath)
{
    if (g_saveFileQuestion) return g_saveFileQuestion(parent, proposedPath);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), proposedPath,
                                        QStringLiteral("PDF files (*.pdf)"));
}

// The preview's own way to a PDF file, written whole or not at all; true
// when it was written.
bool saveAsPdf(const Document& document, QWidget* parent, Progress* progress)
{
    QString fileName = askSaveFileName(parent, QDir(proposedPdfFolder()).filePath(document.proposedFileName()));
    if (fileName.isEmpty()) return false;
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
    // A slot: nothing may leave it towards Qt.
    try {
        writePdf(document, fileName, progress);
        return true;
    } catch (const PrintCancelled&) {
        ui::Messages::information(
            QString("Saving \"%1\" was cancelled. No file was written.").arg(document.displayTitle()));
    } catch (const std::exception& e) {
        ui::Messages::error(QString::fromStdString(e.what()));
    }
    return false;
}

// The preview draws its pages through a recording engine of its own; its
// Print button draws them on the printer itself.
RenderPurpose previewPurpose(QPrinter& target)
{
    const QPaintEngine* engine = target.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture ? RenderPurpose::Preview : RenderPurpose::Printing;
}

// Every document has its described page: the preview offers no way to turn
// it or to set up another page.
void removeLayoutActions(QPrintPreviewDialog& dialog)
{
    const QStringList layoutActions{QCoreApplication::translate("QPrintPreviewDialog", "Portrait"),
                                    QCoreApplication::translate("QPrintPreviewDialog", "Landscape"),
                                    QCoreApplication::translate("QPrintPreviewDialog", "Page setup")};
    for (QAction* action : dialog.findChildren<QAction*>())
        if (layoutActions.contains(action->text())) {
            action->setVisible(false);
            action->setEnabled(false);
        }
}

// Every action of the tool bar is reached by Tab and read by its name, and
// Ctrl+P prints.
void reachableByKeyboard(QToolBar& toolBar)
{
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : toolBar.actions()) {
        if (action->text() == print) action->setShortcut(QKeySequence::Print);
        auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(action));
        if (!button) continue;
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(action->text().remove('&'));
    }
}

// The laid-out text of one page in reading order (top to bottom, left to
// right), in a read-only box: what a screen reader cannot get from a picture
// of the page.
void showPageText(const Document& document, int pageNumber, QWidget* parent)
{
    if (pageNumber < 1 || pageNumber > document.pages.size()) return;
    const Page page = document.pages.at(pageNumber - 1);  // a page list hands out copies
    QList<const PlacedItem*> texts;
    for (const PlacedItem& item : page.items)
        if (item.kind == PlacedItem::Kind::Text && !item.text.isEmpty()) texts << &item;
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedItem* a, const PlacedItem* b) {
        if (qAbs(a->rectMm.top() - b->rectMm.top()) > 1.0) return a->rectMm.top() < b->rectMm.top();
        return a->rectMm.left() < b->rectMm.left();
    });
    QStringList lines;
    for (const PlacedItem* item : texts) lines << item->text;

    QDialog box(parent);
    box.setObjectName("PageText");
    box.setWindowTitle(
        QString("%1 - page %2 of %3").arg(document.displayTitle()).arg(pageNumber).arg(document.pages.size()));
    auto* text = new QPlainTextEdit(lines.join('\n'), &box);
    text->setObjectName("PageTextBox");
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text->setAccessibleName(QStringLiteral("Text of the page"));
    auto* close = new QPushButton(QStringLiteral("Close"), &box);
    QObject::connect(close, &QPushButton::clicked, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    box.resize(640, 480);
    text->setFocus();
    box.exec();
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
    case DeviceType::Printer:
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
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(document.displayTitle());
    // An error or a cancel while drawing must not pass through Qt: keep it,
    // close the window once it runs, and report it when the window is gone.
    std::exception_ptr failure;
    auto close = [&] { QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection); };
    // Printed or saved from the window, the document is issued as that;
    // only one merely shown counts as shown.
    bool issuedFromWindow = false;
    const auto issue = [&](Issue how) {
        issuedFromWindow = true;
        if (job.issued) job.issued(how);
    };
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            // The document's page is fixed: whatever a print dialog chose,
            // the pages printed are the pages laid out (and kept).
            setUp(*target, document);
            const RenderPurpose purpose = previewPurpose(*target);
            render(document, *target, purpose, job.progress);
            if (purpose == RenderPurpose::Printing) issue(Issue::PrintedFromPreview);
        } catch (...) {
            failure = std::current_exception();
            close();
        }
    });
    removeLayoutActions(dialog);
    auto* pages = dialog.findChild<QPrintPreviewWidget*>();
    if (auto* toolBar = dialog.findChild<QToolBar*>()) {
        QAction* save = toolBar->addAction(QStringLiteral("Save as PDF..."));
        save->setObjectName("actSavePdf");
        save->setToolTip(QString("Save as %1").arg(document.proposedFileName()));
        save->setShortcut(QKeySequence::Save);
        QObject::connect(save, &QAction::triggered, &dialog, [&] {
            if (saveAsPdf(document, &dialog, job.progress)) issue(Issue::SavedFromPreview);
        });
        QAction* read = toolBar->addAction(QStringLiteral("Read as text"));
        read->setObjectName("actReadAsText");
        read->setToolTip(QStringLiteral("Show the text of this page in a box a screen reader reads"));
        read->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        QObject::connect(read, &QAction::triggered, &dialog, [&] {
            const int current = pages ? pages->currentPage() : 1;
            showPageText(document, current, &dialog);
        });
        reachableByKeyboard(*toolBar);
    }
    if (pages) pages->setAccessibleName(QStringLiteral("Pages of %1").arg(document.displayTitle()));
    // Sized to the screen as well, where no window manager acts on "maximised".
    if (const QScreen* screen = dialog.screen()) dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (job.previewFormCreate) job.previewFormCreate(&dialog);
    dialog.exec();
    if (failure) std::rethrow_exception(failure);
    if (!issuedFromWindow && job.issued) job.issued(Issue::Shown);
}

void SystemDevice::print(const Document& document, Progress* progress)
{
    const QPrinterInfo info = defaultPrinter();
    if (info.isNull()) throw PrintError(noPrinterMessage());
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        throw PrintError(
            QString("The printer %1 cannot be used, so the document was not printed.").arg(info.printerName()));
    setUp(printer, document);
    render(document, printer, RenderPurpose::Printing, progress);
}

void setSaveFileQuestion(SaveFileQuestion question) { g_saveFileQuestion = std::move(question); }

QString proposedPdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

ReportDevice& currentDevice()
{
    static SystemDevice system;
    return g_device ? *g_device : system;
}

void setDevice(ReportDevice* device) { g_device = device; }

RecordingDevice::RecordingDevice() : m_previous(g_device) { g_device = this; }
RecordingDevice::~RecordingDevice() { g_device = m_previous; }

void RecordingDevice::output(const Document& document, const PrintJob& job)
{
    // The report goes once output returns: its pages are kept now.
    printed.append({document.kept(job.progress), job});
    printed.last().job.progress = nullptr;  // it lives only while the print runs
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
    return {};
}

const RecordingDevice::Printed& RecordingDevice::last() const
{
    if (printed.isEmpty()) throw std::logic_error("nothing was printed");
    return printed.last();
}

}  // namespace report
