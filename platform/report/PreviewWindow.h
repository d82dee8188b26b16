#pragma once
// The preview window: the pages of a document, one under the other, drawn
// as they come into view. It shows the first page as soon as it is laid out
// and lays out the others a few at a time between the user's keystrokes and
// clicks, so that a list of any length neither waits nor fills the memory.
// From it the document is printed or saved as a PDF file, and each page read
// as text. Keys: Page Up and Page Down, Home and End (with Ctrl in the page
// box), Ctrl++ and Ctrl+- zoom, Ctrl+0 fits the page, Ctrl+P prints, Ctrl+S
// saves, Ctrl+T reads the page as text.
#include "platform/report/Document.h"
#include "platform/report/ReportDevice.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <exception>
#include <functional>

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;

namespace report {

// The pages laid out so far, each drawn only while it is on the screen.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { Width, Page, None };
    PageView(const Document& document, QWidget* parent);

    int pageCount() const { return m_count; }  // laid out so far
    void setPageCount(int count);
    int currentPage() const;  // 0-based: the page at the top of the view
    void showPage(int index);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);  // 1.0: the page at its real size
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    std::exception_ptr failure() const { return m_failure; }

signals:
    void currentPageChanged(int index);
    // End: the last page, which may not be laid out yet.
    void lastPageWanted();
    // A page could not be laid out; the window closes and says why.
    void failed();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSizePx() const;
    double pageStepPx() const { return pageSizePx().height() + Gap; }
    void updateGeometryOfContents();
    void applyFit();
    const Page* pageAt(int index);

    static constexpr int Gap = 12;
    const Document& m_document;
    int m_count = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Page;  // opens with the whole page in view, as the print preview did
    int m_lastCurrent = -1;
    QMap<int, Page> m_shown;  // the pages last drawn: a few, not the document
    std::exception_ptr m_failure;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const Document& document, const PrintJob& job, QWidget* parent);
    ~PreviewWindow() override;

    // Printed or saved from the window: told how, after the output.
    std::function<void(Issue)> issued;
    // What stopped the window (an error laying out or drawing), to report
    // once it has gone; nothing may leave a slot towards Qt.
    std::exception_ptr failure() const { return m_failure; }

    PageView* pages() const { return m_view; }
    int currentPage() const { return m_view->currentPage() + 1; }
    bool allLaidOut() const { return m_document.pages.complete(); }
    // The name the print dialog proposes for a file.
    QString printDocumentName() const { return m_document.proposedFileName(); }

private:
    void layOutSome();
    void updateStatus();
    void goToEnd();
    void print();
    void saveAsPdf();
    void fail();
    QAction* addAction(const QString& text, const QString& objectName, const QKeySequence& shortcut,
                       const std::function<void()>& slot);

    const Document& m_document;
    PrintJob m_job;
    PageView* m_view;
    QToolBar* m_toolBar;
    QSpinBox* m_pageBox;
    QLabel* m_status;
    QTimer m_layout;
    bool m_wantEnd = false;
    std::exception_ptr m_failure;
};

// A printer set to the document's paper, positions from the sheet's corner,
// proposing the document's file name.
void setUpPrinter(QPrinter& printer, const Document& document);

// How the preview's Print asks where to print: the print dialog, unless
// replaced (tests answer it); false when the user declines.
using PrintQuestion = std::function<bool(QWidget* parent, QPrinter& printer)>;
void setPrintQuestion(PrintQuestion question);  // nullptr: the print dialog again

}  // namespace report
