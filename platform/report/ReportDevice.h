#pragma once
// Where laid-out pages go: the preview window, the workstation's default
// printer (no dialog) or a PDF file. The device in use can be replaced, so
// that tests capture the pages instead of opening a window or a printer.
#include "platform/report/Document.h"

#include <QPrinterInfo>
#include <functional>
#include <stdexcept>

class QWidget;

namespace report {

enum class DeviceType { Screen, Printer, File };

struct PrintJob {
    DeviceType type = DeviceType::Screen;
    QString fileName;  // DeviceType::File
    std::function<void(QWidget*)> previewFormCreate;
};

// A document that could not be printed; its text says why.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class ReportDevice {
public:
    virtual ~ReportDevice() = default;
    virtual void output(const Document& document, const PrintJob& job) = 0;
};

// The real devices.
class SystemDevice : public ReportDevice {
public:
    void output(const Document& document, const PrintJob& job) override;
    static QString noPrinterMessage();

protected:
    virtual QPrinterInfo defaultPrinter() const;

private:
    void preview(const Document& document, const PrintJob& job);
    void print(const Document& document);
};

// The device reports print to; the system's unless replaced.
ReportDevice& currentDevice();
void setDevice(ReportDevice* device);  // nullptr: the system's again

// Installs itself while it lives and keeps every document handed to it.
class RecordingDevice : public ReportDevice {
public:
    RecordingDevice();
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
