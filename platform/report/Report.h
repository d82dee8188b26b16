#pragma once
// A report: a page, four bands, the rows it prints and the device it prints
// to. Laying it out runs the band events and gives the pages; printing lays
// it out and hands the pages to the device.
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/ReportDevice.h"

#include <functional>
#include <memory>

class QWidget;

namespace report {

class Report {
public:
    explicit Report(const QString& name);
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name() const { return m_name; }
    PageSetup page;
    Band pageHeader{BandKind::PageHeader};
    Band title{BandKind::Title};
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};

    // Without data the detail band prints once.
    void setData(std::unique_ptr<DataPipeline> data) { m_data = std::move(data); }
    DataPipeline* data() const { return m_data.get(); }

    // Two passes: the whole report is laid out once, `endFirstPass` runs, and
    // the second layout gives the pages. Band events run in both passes.
    bool twoPass = false;
    std::function<void()> endFirstPass;

    DeviceType deviceType = DeviceType::Screen;
    QString outputFileName;  // for DeviceType::File
    // Runs when the preview window has been made, before it shows.
    std::function<void(QWidget*)> previewFormCreate;

    Document layout();
    void print();

    // An element of any band by name; nullptr when none.
    Element* find(const QString& name) const;
    template <class T>
    T* findAs(const QString& name) const { return dynamic_cast<T*>(find(name)); }

private:
    QString m_name;
    std::unique_ptr<DataPipeline> m_data;
};

}  // namespace report
