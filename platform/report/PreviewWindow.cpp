/*
 * Shows a document's pages in a scrollable column and offers printing, PDF saving and reading a
 * page as text. PageView works out which pages are in view from the scroll bar values and the page
 * step (page height plus Gap). It draws each visible page through a small cache of laid-out pages.
 * Errors while drawing are stored and reported through a queued signal. PreviewWindow builds the
 * toolbar and keeps the page box and status label in step with the view. A zero-interval timer
 * lays out further pages in short slices until the list is complete; the timer stops while
 * printing or saving and restarts afterwards if pages remain. Any failure is kept in m_failure and
 * closes the dialog, so the caller can report it once the dialog has gone.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/report/Progress.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace report {
namespace {

// When this is empty, askToPrint shows the standard print dialog.
PrintQuestion g_printQuestion;

// The timer runs with interval 0, so layOutSome runs whenever the event loop is idle and stops
// each run after about this many milliseconds.
constexpr int LayoutSliceMs = 15;  // of each turn of the event loop, so that input never waits
// Zoom is multiplied or divided by the step and clamped, so 1.0 becomes 1.25 and then 1.5625,
// never above 8 or below 0.1.
constexpr double ZoomStep = 1.25, LeastZoom = 0.1, MostZoom = 8.0;

bool askToPrint(QWidget* parent, QPrinter& printer)
{
    if (g_printQuestion) return g_printQuestion(parent, printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The laid-out text of one page in reading order (top to bottom, left to
// right), in a read-only box: what a screen reader cannot get from a picture
// of the page.
void showPageText(const Document& document, int pageNumber, QWidget* parent)
{
    // pageNumber is 1-based, and has() may lay out pages up to it.
    if (!document.pages.has(pageNumber - 1)) return;
    // The copy is kept for the whole function because texts holds pointers into its items.
    const Page page = document.pages.at(pageNumber - 1);  // a page list hands out copies
    QList<const PlacedItem*> texts;
    for (const PlacedItem& item : page.items)
        if (item.kind == PlacedItem::Kind::Text && !item.text.isEmpty()) texts << &item;
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedItem* a, const PlacedItem* b) {
        // Items whose tops differ by at most 1 mm count as one row and are ordered left to right,
        // so tops of 10.0 and 10.6 share a row; the stable sort keeps the source order for ties.
        if (qAbs(a->rectMm.top() - b->rectMm.top()) > 1.0) return a->rectMm.top() < b->rectMm.top();
        return a->rectMm.left() < b->rectMm.left();
    });
    QStringList lines;
    for (const PlacedItem* item : texts) lines << item->text;

    // While layout is unfinished, the title says "at least" the number laid out so far.
    const QString of = document.pages.complete() ? QString::number(document.pages.laidOut())
                                                 : QString("at least %1").arg(document.pages.laidOut());
    QDialog box(parent);
    box.setObjectName("PageText");
    box.setWindowTitle(QString("%1 - page %2 of %3").arg(document.displayTitle()).arg(pageNumber).arg(of));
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

void setUpPrinter(QPrinter& printer, const Document& document)
{
    printer.setPageLayout(document.setup.pageLayout());
    // Page positions are measured from the sheet's corner, so the printer is set to use the full
    // page.
    printer.setFullPage(true);  // positions are measured from the sheet's corner
    // The print dialog proposes its PDF file from the document name.
    printer.setDocName(document.proposedFileName());
}

void setPrintQuestion(PrintQuestion question) { g_printQuestion = std::move(question); }

// ---------------------------------------------------------------- PageView

PageView::PageView(const Document& document, QWidget* parent) : QAbstractScrollArea(parent), m_document(document)
{
    setObjectName("pages");
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Pages of %1").arg(document.displayTitle()));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // The arrow keys scroll by 20 pixels.
    verticalScrollBar()->setSingleStep(20);
}

QSizeF PageView::pageSizePx() const
{
    const QSizeF mm = m_document.setup.pageSizeMm();
    // Pixels per millimetre scale with zoom, so doubling the zoom doubles the sheet's size on
    // screen.
    const double perMm = logicalDpiX() / MmPerInch * m_zoom;
    return {mm.width() * perMm, mm.height() * perMm};
}

void PageView::setPageCount(int count)
{
    // An unchanged count skips recomputing the scroll ranges and repainting.
    if (count == m_count) return;
    m_count = count;
    updateGeometryOfContents();
    viewport()->update();
}

int PageView::currentPage() const
{
    if (m_count == 0) return 0;
    // The page whose top half is in view, else the one at the top.
    const double y = verticalScrollBar()->value() + pageSizePx().height() / 2;
    return std::clamp(int((y - Gap) / pageStepPx()), 0, m_count - 1);
}

void PageView::showPage(int index)
{
    // With no pages, max(0, -1) makes the index 0.
    index = std::clamp(index, 0, std::max(0, m_count - 1));
    // Page i's top lies at Gap + i × step, so scrolling to i × step leaves the gap above it in
    // view.
    verticalScrollBar()->setValue(int(index * pageStepPx()));
    viewport()->update();
    // setValue may already have signalled the change through scrollContentsBy; comparing against
    // m_lastCurrent prevents a second signal for the same page.
    if (index != m_lastCurrent) {
        m_lastCurrent = index;
        emit currentPageChanged(index);
    }
}

void PageView::setZoom(double zoom)
{
    // The current page is taken before the zoom changes so that the same page stays in view
    // afterwards.
    const int current = currentPage();
    m_zoom = std::clamp(zoom, LeastZoom, MostZoom);
    updateGeometryOfContents();
    showPage(current);
}

void PageView::setFit(Fit fit)
{
    m_fit = fit;
    applyFit();
}

void PageView::applyFit()
{
    // With no fit, the zoom the user chose is left alone.
    if (m_fit == Fit::None) return;
    const QSizeF mm = m_document.setup.pageSizeMm();
    const double perMm = logicalDpiX() / MmPerInch;
    const double byWidth = (viewport()->width() - 2 * Gap) / (mm.width() * perMm);
    const double byHeight = (viewport()->height() - 2 * Gap) / (mm.height() * perMm);
    // Width fit uses only the width ratio, while page fit takes the smaller ratio so that the
    // whole sheet fits; both ratios are against the page at zoom 1.
    const double zoom = m_fit == Fit::Width ? byWidth : std::min(byWidth, byHeight);
    if (zoom > 0) {
        // m_fit is restored after setZoom so the fit still applies on the next resize.
        const Fit kept = m_fit;
        setZoom(zoom);
        m_fit = kept;
    }
}

void PageView::updateGeometryOfContents()
{
    const QSizeF page = pageSizePx();
    // The content height is one step per page plus a final gap below the last page.
    const int height = int(m_count * pageStepPx() + Gap);
    const int width = int(page.width() + 2 * Gap);
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Geometry is recomputed first, then the fit, which recomputes it again at the new zoom.
    updateGeometryOfContents();
    applyFit();
}

// dx and dy are ignored because painting recomputes everything from the scroll bar values.
void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    const int current = currentPage();
    if (current != m_lastCurrent) {
        m_lastCurrent = current;
        emit currentPageChanged(current);
    }
}

const Page* PageView::pageAt(int index)
{
    if (auto it = m_shown.find(index); it != m_shown.end()) return &*it;
    // has() may lay out pages up to index.
    if (!m_document.pages.has(index)) return nullptr;
    // Only the pages near the view are kept: the document lays out again any other.
    while (m_shown.size() >= 6) {
        const int current = currentPage();
        auto farthest = std::max_element(m_shown.keyBegin(), m_shown.keyEnd(),
                                         [&](int a, int b) { return std::abs(a - current) < std::abs(b - current); });
        m_shown.remove(*farthest);
    }
    // The pointer stays valid until a later call removes that page, and paintEvent uses each
    // pointer before asking for the next page.
    return &*m_shown.insert(index, m_document.pages.at(index));
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (m_count == 0) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("Laying out the first page ..."));
        return;
    }
    const QSizeF page = pageSizePx();
    // The sheet is centred when the viewport is wider than it, otherwise it starts Gap from the
    // left, shifted by the horizontal scroll.
    const double left =
        std::max<double>(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const double top = verticalScrollBar()->value();
    // first and last are the indexes of the pages that overlap the viewport, clamped to the pages
    // laid out.
    const int first = std::max(0, int((top - Gap) / pageStepPx()));
    const int last = std::min(m_count - 1, int((top + viewport()->height()) / pageStepPx()));
    // The dpi is scaled by the zoom so that renderPage maps millimetres to the on-screen sheet.
    const double dpi = logicalDpiX() * m_zoom;
    try {
        for (int i = first; i <= last; ++i) {
            const QRectF sheet(QPointF(left, Gap + i * pageStepPx() - top), page);
            painter.fillRect(sheet, Qt::white);
            painter.setPen(Qt::black);
            painter.drawRect(sheet);
            const Page* laidOut = pageAt(i);
            // A page that cannot be had is left as a blank sheet.
            if (!laidOut) continue;
            painter.save();
            painter.translate(sheet.topLeft());
            renderPage(*laidOut, m_document.setup, painter, dpi, dpi);
            painter.restore();
        }
    } catch (...) {
        // Nothing may leave an event towards Qt: the window closes and
        // reports it once it has gone.
        if (!m_failure) {
            // Only the first failure is kept, and the signal is queued so it is handled after
            // paintEvent returns.
            m_failure = std::current_exception();
            QMetaObject::invokeMethod(this, &PageView::failed, Qt::QueuedConnection);
        }
    }
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    const bool zoomKeys = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp: showPage(currentPage() - 1); return;
    case Qt::Key_PageDown: showPage(currentPage() + 1); return;
    case Qt::Key_Home: showPage(0); return;
    // End only signals, because the window decides how to reach a last page that may not be laid
    // out yet.
    case Qt::Key_End: emit lastPageWanted(); return;
    default: break;
    }
    // The = key is accepted as well as +, so Ctrl with either key zooms in.
    if (zoomKeys && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) {
        // The fit is cleared first so that a later resize does not undo the chosen zoom.
        setFit(Fit::None);
        setZoom(m_zoom * ZoomStep);
        return;
    }
    if (zoomKeys && event->key() == Qt::Key_Minus) {
        setFit(Fit::None);
        setZoom(m_zoom / ZoomStep);
        return;
    }
    // Other keys, such as the arrows, go to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}

// ------------------------------------------------------------ PreviewWindow

PreviewWindow::PreviewWindow(const Document& document, const PrintJob& job, QWidget* parent)
    : QDialog(parent), m_document(document), m_job(job)
{
    setObjectName("ReportPreview");
    setWindowTitle(document.displayTitle());
    m_view = new PageView(document, this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName("PreviewToolBar");
    m_toolBar->setAccessibleName(QStringLiteral("Preview tools"));

    addAction(QStringLiteral("First page"), "actFirstPage", QKeySequence(Qt::CTRL | Qt::Key_Home), [this] {
        // Clearing m_wantEnd stops a pending jump to the end from pulling the view away once
        // layout completes.
        m_wantEnd = false;
        m_view->showPage(0);
    });
    addAction(QStringLiteral("Previous page"), "actPreviousPage", QKeySequence(Qt::Key_PageUp), [this] {
        m_wantEnd = false;
        m_view->showPage(m_view->currentPage() - 1);
    });
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName("PageNumber");
    m_pageBox->setAccessibleName(QStringLiteral("Page number"));
    m_pageBox->setRange(1, 1);
    // valueChanged fires only on Enter or on leaving the box, not for each digit typed.
    m_pageBox->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageBox);
    m_status = new QLabel(this);
    m_status->setObjectName("PageStatus");
    m_status->setAccessibleName(QStringLiteral("Pages"));
    m_toolBar->addWidget(m_status);
    addAction(QStringLiteral("Next page"), "actNextPage", QKeySequence(Qt::Key_PageDown),
              [this] { m_view->showPage(m_view->currentPage() + 1); });
    addAction(QStringLiteral("Last page"), "actLastPage", QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToEnd(); });
    m_toolBar->addSeparator();
    addAction(QStringLiteral("Zoom in"), "actZoomIn", QKeySequence::ZoomIn, [this] {
        m_view->setFit(PageView::Fit::None);
        m_view->setZoom(m_view->zoom() * ZoomStep);
    });
    addAction(QStringLiteral("Zoom out"), "actZoomOut", QKeySequence::ZoomOut, [this] {
        m_view->setFit(PageView::Fit::None);
        m_view->setZoom(m_view->zoom() / ZoomStep);
    });
    addAction(QStringLiteral("Fit width"), "actFitWidth", QKeySequence(Qt::CTRL | Qt::Key_W),
              [this] { m_view->setFit(PageView::Fit::Width); });
    addAction(QStringLiteral("Fit page"), "actFitPage", QKeySequence(Qt::CTRL | Qt::Key_0),
              [this] { m_view->setFit(PageView::Fit::Page); });
    m_toolBar->addSeparator();
    addAction(QStringLiteral("Print"), "actPrint", QKeySequence::Print, [this] { print(); });
    QAction* save =
        addAction(QStringLiteral("Save as PDF..."), "actSavePdf", QKeySequence::Save, [this] { saveAsPdf(); });
    save->setToolTip(QString("Save as %1").arg(document.proposedFileName()));
    QAction* read = addAction(QStringLiteral("Read as text"), "actReadAsText", QKeySequence(Qt::CTRL | Qt::Key_T),
                              [this] { showPageText(m_document, currentPage(), this); });
    read->setToolTip(QStringLiteral("Show the text of this page in a box a screen reader reads"));
    addAction(QStringLiteral("Close"), "actClose", QKeySequence(), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        // The box is 1-based, and the page already in view is not shown again.
        if (page - 1 != m_view->currentPage()) m_view->showPage(page - 1);
    });
    connect(m_view, &PageView::currentPageChanged, this, [this] { updateStatus(); });
    connect(m_view, &PageView::failed, this, [this] { fail(); });
    connect(m_view, &PageView::lastPageWanted, this, [this] { goToEnd(); });

    // The first page at once, the others between the user's own work.
    try {
        // has(0) lays out the first page now; on failure, reject is queued because exec has not
        // started yet.
        document.pages.has(0);
    } catch (...) {
        m_failure = std::current_exception();
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    m_view->setPageCount(int(document.pages.laidOut()));
    updateStatus();
    // Interval 0 runs layOutSome whenever no other events are waiting.
    m_layout.setInterval(0);
    connect(&m_layout, &QTimer::timeout, this, [this] { layOutSome(); });
    if (!m_failure && !document.pages.complete()) m_layout.start();
    m_view->setFocus();
}

PreviewWindow::~PreviewWindow() = default;

QAction* PreviewWindow::addAction(const QString& text, const QString& objectName, const QKeySequence& shortcut,
                                  const std::function<void()>& slot)
{
    QAction* action = m_toolBar->addAction(text);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // Shortcuts work anywhere in this window, not only in the toolbar.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    // Reached by Tab and read by its name.
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
        button->setFocusPolicy(Qt::TabFocus);
        // A trailing "..." is dropped from the name, so "Save as PDF..." is read as "Save as PDF".
        button->setAccessibleName(text.chopped(text.endsWith("...") ? 3 : 0));
    }
    return action;
}

void PreviewWindow::layOutSome()
{
    QElapsedTimer slice;
    slice.start();
    try {
        // The loop has no body: each advance() lays out a little, and it stops after the time
        // slice or when no work is left.
        while (slice.elapsed() < LayoutSliceMs && m_document.pages.advance()) {
        }
    } catch (...) {
        // On a failure, the timer stops and the dialog closes, with the error kept for the caller.
        m_failure = std::current_exception();
        m_layout.stop();
        reject();
        return;
    }
    m_view->setPageCount(int(m_document.pages.laidOut()));
    if (m_document.pages.complete()) {
        m_layout.stop();
        // A pending End request jumps to the real last page once it exists.
        if (m_wantEnd) {
            m_wantEnd = false;
            m_view->showPage(m_view->pageCount() - 1);
        }
    }
    updateStatus();
}

void PreviewWindow::updateStatus()
{
    const int laidOut = int(m_document.pages.laidOut());
    // current is 1-based, and 0 when no page is laid out.
    const int current = laidOut ? m_view->currentPage() + 1 : 0;
    const bool complete = m_document.pages.complete();
    // Signals are blocked so that setting the value does not reach showPage through valueChanged.
    m_pageBox->blockSignals(true);
    // With no pages the range is 0 to 1; with 5 pages it is 1 to 5.
    m_pageBox->setRange(laidOut ? 1 : 0, std::max(1, laidOut));
    m_pageBox->setValue(current);
    m_pageBox->blockSignals(false);
    // Counted before it is laid out, the last page's number is known early.
    const qsizetype total = m_document.pages.knownTotal();
    // A known total of 40 gives "of 40"; with no known total and 12 pages laid out it gives "of at
    // least 12".
    const QString of = total > 0 ? QString("of %1").arg(total) : QString("of at least %1").arg(laidOut);
    const QString status = m_wantEnd ? of + QStringLiteral(", going to the last page ...") : of;
    // Returning when the text is unchanged limits the description and accessibility updates to
    // real changes.
    if (m_status->text() == status) return;
    m_status->setText(status);
    // Read out when it changes, not on every page laid out.
    m_view->setAccessibleDescription(QString("Page %1 %2").arg(current).arg(of));
    // Screen readers are told only when the count is final or a jump to the end is pending.
    if (complete || m_wantEnd) {
        QAccessibleEvent event(m_status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void PreviewWindow::goToEnd()
{
    if (m_document.pages.complete()) {
        m_view->showPage(m_view->pageCount() - 1);
        return;
    }
    // The last page is known once every page is laid out: the view follows
    // the layout there, and the user may still page meanwhile.
    m_wantEnd = true;
    // Meanwhile the view shows the last page laid out so far.
    m_view->showPage(m_view->pageCount() - 1);
    updateStatus();
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer is set up before the dialog so it proposes the document's paper and file name.
    setUpPrinter(printer, m_document);
    if (!askToPrint(this, printer)) return;
    // The document's page is fixed: whatever the print dialog chose, the
    // pages printed are the pages laid out (and kept).
    setUpPrinter(printer, m_document);
    // Background layout pauses while output is made and resumes afterwards if pages remain.
    m_layout.stop();
    try {
        report::render(m_document, printer, RenderPurpose::Printing, m_job.progress);
        if (issued) issued(Issue::PrintedFromPreview);
    } catch (const PrintCancelled& cancelled) {
        ui::Messages::information(Report::cancelledMessage(m_document.displayTitle(), cancelled, DeviceType::Printer));
    } catch (const std::exception& e) {
        ui::Messages::error(QString::fromStdString(e.what()));
    }
    if (!m_document.pages.complete()) m_layout.start();
    m_view->viewport()->update();
}

void PreviewWindow::saveAsPdf()
{
    QString fileName = QString();
    {
        const QString proposed = QDir(proposedPdfFolder()).filePath(m_document.proposedFileName());
        fileName = askSaveFileName(this, proposed);
    }
    if (fileName.isEmpty()) return;
    // A name without a .pdf suffix gets one, while "Report.PDF" is kept as it is.
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
    m_layout.stop();
    try {
        writePdf(m_document, fileName, m_job.progress);
        if (issued) issued(Issue::SavedFromPreview);
    } catch (const PrintCancelled&) {
        ui::Messages::information(
            QString("Saving \"%1\" was cancelled. No file was written.").arg(m_document.displayTitle()));
    } catch (const std::exception& e) {
        ui::Messages::error(QString::fromStdString(e.what()));
    }
    if (!m_document.pages.complete()) m_layout.start();
    m_view->viewport()->update();
}

void PreviewWindow::fail()
{
    m_layout.stop();
    // The view's own failure is used when none was recorded here, and a general error otherwise.
    if (!m_failure) m_failure = m_view->failure();
    if (!m_failure)
        m_failure = std::make_exception_ptr(
            PrintError(QString("The document \"%1\" could not be shown.").arg(m_document.displayTitle())));
    reject();
}

}  // namespace report
