// Producing each of the six certificates and letters to a PDF file (and the
// copy kept in the archive of issued documents), beside QPainter writing the
// same texts, pictures and lines to the same two PDF files directly.
#include "BenchSupport.h"

#include "data/DataModule.h"
#include "data/InstallationOpener.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/Table.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "reports/CertificatePrinting.h"

#include <unistd.h>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

// Every document handed to it goes to one PDF file.
class PdfFileDevice : public report::ReportDevice {
public:
    explicit PdfFileDevice(QString fileName) : m_fileName(std::move(fileName)) {}
    void output(const report::Document& document, const report::PrintJob&) override
    {
        report::writePdf(document, m_fileName);
    }

private:
    QString m_fileName;
};

// The floor: the same page drawn with plain QPainter calls, pictures read
// from their files, paragraphs wrapped by QPainter itself.
void writeDirectly(const report::Document& document, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageLayout(document.setup.pageLayout());
    QPainter p(&writer);
    const double perMm = writer.resolution() / 25.4;
    const QPointF origin(document.setup.marginsMm.left(), document.setup.marginsMm.top());
    auto px = [&](const QRectF& mm) { return QRectF((mm.topLeft() + origin) * perMm, mm.size() * perMm); };
    for (const report::PlacedItem& item : document.pages.first().items) {
        switch (item.kind) {
        case report::PlacedItem::Kind::Text: {
            QFont font(item.style.family);
            font.setPointSizeF(item.style.pointSize);
            font.setBold(item.style.bold);
            font.setUnderline(item.style.underline);
            p.setFont(font);
            p.setPen(item.style.colour);
            p.drawText(px(item.rectMm.adjusted(0, 0, 1, 1)), Qt::TextWordWrap, item.text);
            break;
        }
        case report::PlacedItem::Kind::Picture: p.drawImage(px(item.rectMm), QImage(item.picturePath)); break;
        case report::PlacedItem::Kind::Line:
            p.setPen(QPen(Qt::black, item.penWidthMm * perMm, item.penStyle));
            p.drawLine(QLineF((item.lineMm.p1() + origin) * perMm, (item.lineMm.p2() + origin) * perMm));
            break;
        }
    }
}

// The archive's copy is on the disk before it counts as kept.
void keptOnDisk(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) ::fsync(file.handle());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::Backend backend(argc, argv);
    ui::Application app(argc, argv);
    QTemporaryDir dir;
    backend.install(dir.path());

    DataModule driver;
    dmDriver = &driver;
    // On a server installation the settings name the server; the path is the file's otherwise.
    const OpeningOutcome opening = OpenDataFolder(driver, dir.filePath("data"), backend.databaseFile());
    if (!opening.opened()) {
        std::fprintf(stderr, "the installation cannot be opened: %s\n", qPrintable(opening.message));
        return 1;
    }
    db::Table* tests = driver.TestFile;
    tests->open();
    tests->append();
    const struct {
        const char* field;
        const char* value;
    } row[] = {{"FORENAME", "JOHN"}, {"SURNAME", "SMITH"}, {"NI_NO", "AB123456C"}, {"DVLA_NO", "SMITH801234J99AB"},
               {"TEST_TYPE", "K"},   {"RESULT", "Fail"},   {"RES_2", "Fail"},      {"RES_5", "Fail"},
               {"RES_12", "Fail"}};
    for (const auto& f : row) tests->fieldByName(f.field)->setAsString(f.value);
    tests->fieldByName("TEST_DATE")->setAsDate(QDate(2025, 3, 14));
    tests->post();

    const PrintedTest test = PrintedTest::fromRow(*tests);
    const CertificateContext context = CertificateContext::reprint({});  // to the printer: the device set below
    const struct {
        const char* name;
        void (*routine)(const PrintedTest&, const CertificateContext&);
    } documents[] = {{"SuitPass1", &PrintSuitPass},   {"SuitFail", &PrintSuitFail},    {"KnowPass", &PrintKnowPass},
                     {"KnowFail1", &PrintKnowFail_1}, {"KnowFail2", &PrintKnowFail_2}, {"KnowFail3", &PrintKnowFail_3}};
    const int repeats = Bench::sizeArgument(argc, argv, 20);
    const QString systemPdf = dir.filePath("system.pdf"), floorPdf = dir.filePath("floor.pdf");
    const QString floorKeptPdf = dir.filePath("floor-kept.pdf");
    Bench::heading(backend, QString("Certificates to PDF, best of %1").arg(repeats));
    for (const auto& d : documents) {
        report::Document laidOut;
        {
            report::RecordingDevice recording;
            d.routine(test, context);
            laidOut = recording.last().document;
        }
        PdfFileDevice toFile(systemPdf);
        report::setDevice(&toFile);
        const double system = Bench::bestOf(repeats, [&] { d.routine(test, context); });
        report::setDevice(nullptr);
        const double floor = Bench::bestOf(repeats, [&] {
            writeDirectly(laidOut, floorPdf);
            writeDirectly(laidOut, floorKeptPdf);
            keptOnDisk(floorKeptPdf);
        });
        Bench::report(QString("%1: fill, lay out, write the PDF and keep a copy").arg(d.name), system, floor, 1.5);
    }
    tests->close();
    dmDriver = nullptr;
    return 0;
}
