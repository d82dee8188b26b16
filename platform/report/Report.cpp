#include "platform/report/Report.h"

#include "platform/report/Layout.h"

namespace report {

Report::Report(const QString& name) : m_name(name) {}
Report::~Report() = default;

Document Report::layout()
{
    if (twoPass) {
        layOut(*this);
        if (endFirstPass) endFirstPass();
    }
    return layOut(*this);
}

void Report::print()
{
    const Document document = layout();
    PrintJob job;
    job.type = deviceType;
    job.fileName = outputFileName;
    job.previewFormCreate = previewFormCreate;
    currentDevice().output(document, job);
}

Element* Report::find(const QString& name) const
{
    for (const Band* band : {&pageHeader, &title, &detail, &summary})
        if (Element* e = band->find(name)) return e;
    return nullptr;
}

}  // namespace report
