#pragma once
// A report: a page, four bands, the rows it prints and the device it prints
// to. Laying it out runs the band events and gives the pages; printing hands
// the device a document whose pages are laid out as the device takes them,
// showing progress on long work.
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/ReportDevice.h"

#include <functional>
#include <memory>

class QWidget;

namespace report {

class Progress;
class PrintCancelled;

class Report {
public:
    explicit Report(const QString& name);
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The template's own name, for the program; the user never sees it.
    QString name() const { return m_name; }
    // What the document is and for whom ("Answers - SMITH John - 2026-03-12"):
    // the preview window's title and, as a file name, the PDF file proposed.
    QString documentTitle;
    PageSetup page;
    Band pageHeader{BandKind::PageHeader};
    Band title{BandKind::Title};
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};

    // Without data the detail band prints once.
    void setData(std::unique_ptr<DataPipeline> data) { m_data = std::move(data); }
    DataPipeline* data() const { return m_data.get(); }

    // Two passes: a first pass runs over every row, keeping its figures but no
    // page, `endFirstPass` runs, and the second pass gives the pages. Band
    // events run in both passes; inFirstPass() says which is running. On the
    // screen the first pass runs alongside the second, after page 1 is shown
    // and before the summary is laid out, so an event counts only while
    // inFirstPass(). A page of the second pass may be laid out again from the
    // row it began with (the preview paging back), so a band's events fill it
    // from its row alone.
    bool twoPass = false;
    std::function<void()> endFirstPass;
    bool inFirstPass() const { return m_inFirstPass; }
    void setInFirstPass(bool first) { m_inFirstPass = first; }  // by the layout, as it steps each pass

    DeviceType deviceType = DeviceType::Screen;
    QString outputFileName;  // for DeviceType::File
    // Runs when the preview window has been made, before it shows.
    std::function<void(QWidget*)> previewFormCreate;
    // Runs with the laid-out pages each time they have reached a printer, a
    // file or the screen (see Issue), so that a copy of exactly what was
    // issued can be kept; never when the output failed.
    std::function<void(const Document&, Issue)> onIssued;

    // Every page, laid out now and kept. With a progress, a cancel by the
    // user throws PrintCancelled.
    Document layout(Progress* progress = nullptr);
    // False when the user cancelled the work; that is then said in a message
    // and nothing is printed.
    bool print();
    // What the user is told when the work for `device` is cancelled: only
    // work on its way to a printer is "printing".
    static QString cancelledMessage(const QString& title, const PrintCancelled& cancelled, DeviceType device);

    // An element of any band by name; nullptr when none.
    Element* find(const QString& name) const;
    template <class T>
    T* findAs(const QString& name) const
    {
        return dynamic_cast<T*>(find(name));
    }

private:
    // A picture whose file is there but cannot be read is left out, and the
    // user is told which and why: a missing one may be meant, a broken one
    // never is.
    void tellUnreadablePictures() const;
    QString m_name;
    std::unique_ptr<DataPipeline> m_data;
    bool m_inFirstPass = false;
};

}  // namespace report
