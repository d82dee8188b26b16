#pragma once
// Where laid-out pages go: the preview window, the workstation's default
// printer (no dialog) or a PDF file. The device in use can be replaced, so
// that tests capture the pages instead of opening a window or a printer.
// The preview window bears the document's title and saves it as a PDF file
// under the name that the title proposes.
#include "platform/report/Document.h"

#include <QPrinterInfo>
#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace report {

class Progress;

enum class DeviceType { Screen, Printer, File };

// How a document reached paper, a file or a screen: what an archive of
// issued documents records, and keeps a copy for.
enum class Issue {
    Printed,             // on the default printer
    PrintedFromPreview,  // "Print" in the preview window
    SavedFromPreview,    // "Save as PDF" in the preview window
    Saved,               // written to a PDF file
    Shown,               // on the screen, in the preview window
};
QString issueInWords(Issue how);

struct PrintJob {
    DeviceType type = DeviceType::Screen;
    QString fileName;  // DeviceType::File
    std::function<void(QWidget*)> previewFormCreate;
    Progress* progress = nullptr;  // shows long painting and lets the user stop it
    // Told each time the pages have reached a printer, a file or the screen
    // whole (after the output, never before it, and never when it failed);
    // a preview counts as shown only when nothing was printed or saved from it.
    std::function<void(Issue)> issued;
};

// A document that could not be printed; its text says why.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The document handed to output() may lay out its pages as they are read,
// from a report that is there only while output() runs: a device that keeps
// it keeps Document::kept().
class ReportDevice {
public:
    virtual ~ReportDevice() = default;
    virtual void output(const Document& document, const PrintJob& job) = 0;
};

// The real devices. A cancel by the user throws PrintCancelled.
class SystemDevice : public ReportDevice {
public:
    void output(const Document& document, const PrintJob& job) override;
    static QString noPrinterMessage();

protected:
    virtual QPrinterInfo defaultPrinter() const;

private:
    void preview(const Document& document, const PrintJob& job);
    void print(const Document& document, Progress* progress);
};

// Asks where to save a PDF file, proposing `proposedPath`; empty when the user
// declines. The preview window asks through it; tests answer it.
using SaveFileQuestion = std::function<QString(QWidget* parent, const QString& proposedPath)>;
void setSaveFileQuestion(SaveFileQuestion question);  // nullptr: the file dialog again
QString askSaveFileName(QWidget* parent, const QString& proposedPath);
// The folder in which a PDF file is first proposed: the user's documents.
QString proposedPdfFolder();

// The device reports print to; the system's unless replaced.
ReportDevice& currentDevice();
void setDevice(ReportDevice* device);  // nullptr: the system's again

// Installs itself while it lives and keeps every document handed to it; each
// counts as issued as `issueAs` says (by default: printed on a printer, shown
// on the screen).
class RecordingDevice : public ReportDevice {
public:
    RecordingDevice();
    std::optional<Issue> issueAs;
    ~RecordingDevice() override;
    struct Printed {
        Document document;
        PrintJob job;
    };
    QList<Printed> printed;
    void output(const Document& document, const PrintJob& job) override;
    const Printed& last() const;

private:
    ReportDevice* m_previous;
};

}  // namespace report
