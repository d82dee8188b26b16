// Makes the pictures of the user guide: every screen of the program in a set
// state on a demo installation, and the first page of every document, as PNG
// files. Everything that could vary between runs is fixed (the date, the
// running clock, the random draw, the font, the style, the screen), so that
// an unchanged program gives the same pictures byte for byte and a changed
// screen shows in review as a changed picture. Each window is taken at the
// size the program gives it on a desktop screen, under a strip with its
// caption, as the guide names windows by their captions.
//
//     scripts/guide-pictures.sh docs/pictures
//
// The demo installation stands in /srv/licensing, where a council's could, as
// its folder shows in the pictures; the script gives the run a /srv of its own.
// A screen that cannot be shown, an error message on the way, or a window or
// document that shows a temporary folder's path makes the tool end with status
// 1 and names the picture it was making.
#include "admin/ApplicantDataDialog.h"
#include "admin/ChangePasswordForm.h"
#include "admin/ColourForm.h"
#include "admin/ConfigurationForm.h"
#include "admin/DataHeldDialog.h"
#include "admin/QuestionBankBrowser.h"
#include "admin/QuestionForm.h"
#include "admin/TestRecordsForm.h"
#include "app/PasswordGate.h"
#include "app/StartForm.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "delivery/DemoTestForm.h"
#include "delivery/TestForm.h"
#include "install/Installer.h"
#include "maintain/InstallationBackup.h"
#include "maintain/MaintainedInstallation.h"
#include "platform/db/Clock.h"
#include "platform/db/Table.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/RandomSource.h"
#include "registration/AdjustmentsForm.h"
#include "registration/DisclaimerForm.h"
#include "registration/OverridePasswordForm.h"
#include "registration/TestDetailsForm.h"
#include "reports/PeriodReportDialog.h"
#include "road/TestRoad.h"

#include <unistd.h>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The day on which every test of the pictures is taken, and the draw's seed.
const QDate PictureDay(2025, 5, 14);
constexpr unsigned PictureSeed = 19;
// How long a window may take to appear, and the whole run.
constexpr int WindowWaitMs = 15000;
constexpr int WholeRunMs = 180000;
// Documents are drawn at this many dots per inch: small files, still readable.
constexpr double DocumentDpi = 60;
// PNG files are packed as tightly as zlib goes (Qt's quality 0).
constexpr int BestCompression = 0;

// Where the demo installation of the pictures is made: its paths show in the
// pictures (a question's picture file), so they read as a council's would.
const QString InstallationParent = "/srv/licensing";
const QString InstallationName = "knowledge";

// The screen of a usual desktop: a window is as large as the program makes
// it, never squeezed into the offscreen platform's small default screen.
const char* const DesktopScreen = R"({"screens": [{"name": "Desktop", "x": 0, "y": 0,
    "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

// The strip above each window that carries its caption.
constexpr int CaptionHeight = 24;
const QColor CaptionBackground(0x33, 0x4a, 0x6e);

namespace Passwords {
const QString Access = "ADMIN";
const QString Fourth = "FOURTH";
const QString Suitability = "SUIT";
}  // namespace Passwords

QDir g_out;
QString g_step;  // the picture being made, for every message about a failure
QStringList g_failures;

void fail(const QString& what)
{
    const QString line = QString("%1: %2").arg(g_step, what);
    std::fprintf(stderr, "guide_pictures: %s\n", qPrintable(line));
    g_failures << line;
}

// Every message is answered (a confirmation with Yes); an error is a failure,
// since no screen of the pictures should meet one.
void answerMessages()
{
    ui::Messages::setHandler([](ui::Messages::Kind kind, const QString& text) {
        if (kind == ui::Messages::Kind::Error) fail("error message \"" + text + "\"");
        return true;
    });
}

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A picture must not show where a throwaway installation lay: the guide's
// reader would take a temporary folder for the place of the data.
void refuseTemporaryPaths(const QStringList& texts)
{
    const QString temporary = QDir::cleanPath(QDir::tempPath()) + '/';
    for (const QString& text : texts)
        if (text.contains("/tmp/") || text.contains(temporary))
            fail("shows a temporary folder's path: \"" + text.left(200) + "\"");
}

// Every text that a window shows: captions, boxes, labels, buttons and the
// cells of its lists.
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            texts << line->text();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            texts << plain->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            texts << rich->toPlainText();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            texts << combo->currentText();
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                    texts << model->index(row, column, view->rootIndex()).data().toString();
        }
    }
    return texts;
}

// The window as the program draws it, under a strip with its caption.
void saveWidget(QWidget* widget, const QString& name)
{
    settle();
    refuseTemporaryPaths(shownTexts(widget));
    const QPixmap form = widget->grab();
    if (form.isNull()) {
        fail("the window could not be drawn");
        return;
    }
    QImage picture(form.width(), form.height() + CaptionHeight, QImage::Format_RGB32);
    picture.fill(CaptionBackground);
    {
        QPainter painter(&picture);
        const QRect strip(8, 0, form.width() - 16, CaptionHeight);
        // The guide names windows by their captions, so a long caption over a
        // small window is set smaller rather than cut.
        QFont font("Liberation Sans");
        for (const auto& [pixels, bold] : {std::pair{13, true}, {12, true}, {12, false}, {11, false}, {10, false}}) {
            font.setPixelSize(pixels);
            font.setBold(bold);
            if (QFontMetrics(font).horizontalAdvance(widget->windowTitle()) <= strip.width()) break;
        }
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(strip, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(widget->windowTitle(), Qt::ElideRight, strip.width()));
        painter.drawPixmap(0, CaptionHeight, form);
    }
    if (!picture.save(g_out.filePath(name + ".png"), "PNG", BestCompression)) fail("the picture could not be written");
}

// Lines of a terminal, as a command prints them, under the same strip.
void saveTerminal(const QStringList& lines, const QString& name)
{
    refuseTemporaryPaths(lines);
    QFont font("Liberation Mono");
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const int margin = 10;
    QImage picture(width + 2 * margin, CaptionHeight + 2 * margin + int(lines.size()) * metrics.lineSpacing(),
                   QImage::Format_RGB32);
    picture.fill(QColor(0x1e, 0x1e, 0x1e));
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, picture.width(), CaptionHeight, CaptionBackground);
        QFont caption("Liberation Sans");
        caption.setPixelSize(13);
        caption.setBold(true);
        painter.setFont(caption);
        painter.setPen(Qt::white);
        painter.drawText(QRect(8, 0, picture.width() - 16, CaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         "Terminal");
        painter.setFont(font);
        painter.setPen(QColor(0xe0, 0xe0, 0xe0));
        int baseline = CaptionHeight + margin + metrics.ascent();
        for (const QString& line : lines) {
            painter.drawText(margin, baseline, line);
            baseline += metrics.lineSpacing();
        }
    }
    if (!picture.save(g_out.filePath(name + ".png"), "PNG", BestCompression)) fail("the picture could not be written");
}

// Keeps every document handed to the printer, the preview or a file.
class DocumentCatcher : public report::ReportDevice {
public:
    DocumentCatcher() { report::setDevice(this); }
    ~DocumentCatcher() override { report::setDevice(nullptr); }
    // The report goes once output returns: its pages are kept now.
    void output(const report::Document& document, const report::PrintJob&) override { m_documents << document.kept(); }

    // The first page of the document printed last, drawn by the report
    // layer's own renderer, as a PNG file.
    void saveFirstPage(const QString& name)
    {
        if (m_documents.isEmpty() || m_documents.last().pages.isEmpty()) {
            fail("no document was printed");
            return;
        }
        const report::Document document = m_documents.takeLast();
        refuseTemporaryPaths(document.pages.first().texts());
        const QSizeF mm = document.setup.pageSizeMm();
        QImage page(qRound(mm.width() / 25.4 * DocumentDpi), qRound(mm.height() / 25.4 * DocumentDpi),
                    QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            report::renderPage(document.pages.first(), document.setup, painter, DocumentDpi, DocumentDpi);
        }
        if (!page.save(g_out.filePath(name + ".png"), "PNG", BestCompression)) fail("the picture could not be written");
    }
    void clear() { m_documents.clear(); }

private:
    QList<report::Document> m_documents;
};

// Runs `action` on the modal window that `matches` once it is in front. A
// window that does not appear in time is a failure; whatever window is then in
// front is closed, so that the run goes on. A window the action leaves open is
// closed without saving anything.
void whenModal(const QString& what, std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        *waited += 10;
        if (modal && matches(modal) && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> window = modal;
            try {
                action(modal);
            } catch (const std::exception& e) {
                fail(QString("%1 failed: %2").arg(what, QString::fromUtf8(e.what())));
            }
            if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible())
                dialog->QDialog::done(QDialog::Rejected);
        } else if (*waited > WindowWaitMs) {
            timer->stop();
            timer->deleteLater();
            fail(what + " did not appear");
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->QDialog::done(QDialog::Rejected);
        }
    });
    timer->start(10);
}

void whenForm(const QString& objectName, std::function<void(QWidget*)> action)
{
    whenModal(
        "the window " + objectName, [objectName](QWidget* w) { return w->objectName() == objectName; },
        std::move(action));
}

// The next message box: its picture, then `press`; `then` runs before the
// button is pressed, to wait for the box that follows.
void whenMessageBox(const QString& picture, QMessageBox::StandardButton press, std::function<void()> then = {})
{
    whenModal(
        "the message box " + picture, [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [picture, press, then](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            saveWidget(box, picture);
            if (then) then();
            if (QAbstractButton* button = box->button(press)) button->click();
        });
}

// Keys as a clerk types them, one character at a time.
void typeInto(QWidget* box, const QString& text)
{
    box->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

void choose(ui::RadioGroup* group, int item) { group->button(item)->click(); }

// ---- The configuration for the pictures ----------------------------------

// A knowledge paper of 20 questions in 20 minutes that still asks every
// category: Signage 5 (pass 4), Highway Code 4 (pass 3), one question on each
// town's routes and points of interest, and Conds, Law & Equality 2 (pass 1).
void configureTwentyQuestionPaper()
{
    struct Figures {
        int questions, pass, minutes;
    };
    const auto slotFigures = [](int slot) -> Figures {
        if (slot == 1) return {5, 4, 5};
        if (slot == 2) return {4, 3, 4};
        if (slot == 12) return {2, 1, 2};
        return {1, 1, 1};
    };
    db::Table& config = *dmDriver->KnowledgeConfigFile;
    config.open();
    config.edit();
    for (int slot = 1; slot <= 12; ++slot) {
        const Figures f = slotFigures(slot);
        config.fieldByName(Categories::configField('K', slot, field::config::QS))->setAsInteger(f.questions);
        config.fieldByName(Categories::configField('K', slot, field::config::PASS))->setAsInteger(f.pass);
        config.fieldByName(Categories::configField('K', slot, field::config::TIME))->setAsInteger(f.minutes);
    }
    config.post();
    config.close();
}

// ---- One applicant's test, through the real road ---------------------------

struct Applicant {
    QString surname, forename, dob, ni, dvla;
    bool suitability = false;
};

enum class Answers { AllRight, SignageWrong };

// Answers every question from the current one on, but question `leaveOpen`
// (0: none), then stops on the last.
void answerFromHere(TestForm* form, Answers answers, int leaveOpen = 0)
{
    const Paper& paper = form->paper();
    for (int i = form->CurrentQuestion; i <= paper.PaperTotal(); ++i) {
        if (i == leaveOpen) {
            if (i < paper.PaperTotal()) form->btnNext->click();
            continue;
        }
        const int correct = paper.question(i).CorrectAnswer;
        // Signage is the first category of this knowledge paper.
        const bool wrong = answers == Answers::SignageWrong && i <= paper.plan.slotEnd(1);
        bool ticked = false;
        for (int p = 1; p <= 4; ++p) ticked = ticked || form->answerBox(p)->isChecked();
        if (!ticked) form->answerBox(wrong ? correct % 4 + 1 : correct)->click();
        if (i < paper.PaperTotal()) form->btnNext->click();
    }
}

struct TestPictures {
    bool details = false;              // the details form, filled in
    bool suitabilityOverride = false;  // the override form on the way
    bool disclaimer = false;
    bool testForm = false;   // question 3, answer 2, the reminder
    bool finishing = false;  // the finishing question and the score as shown
};

void takeTest(QWidget* start, const Applicant& who, Answers answers, const TestPictures& pictures = {})
{
    whenForm("TNewKnowledgeTestForm", [=](QWidget* w) {
        auto* details = static_cast<TestDetailsForm*>(w);
        typeInto(details->DBEdit1, who.surname);
        typeInto(details->DBEdit2, who.forename);
        typeInto(details->DBEdit17, who.dob);
        typeInto(details->DBEdit4, who.ni);
        typeInto(details->DBEdit3, who.dvla);
        choose(details->DBRadioGroup1, who.suitability ? 0 : 1);
        choose(details->DBRadioGroup2, 1);
        details->DBEdit1->setFocus();
        if (pictures.details) {
            saveWidget(details, "test-details");
            // The adjustments as staff would choose them, then cancelled: this
            // test is taken without them.
            g_step = "adjustments";
            whenForm("TGetAdjustmentsPasswordForm", [](QWidget* w) {
                auto* gate = static_cast<OverridePasswordForm*>(w);
                whenForm("TAdjustmentsForm", [](QWidget* a) {
                    auto* form = static_cast<AdjustmentsForm*>(a);
                    choose(form->rgExtraTime, 2);
                    choose(form->rgTextSize, 1);
                    typeInto(form->edReason, "Dyslexia");
                    saveWidget(form, "adjustments");
                    form->btnCancel->click();
                });
                typeInto(gate->Edit1, Passwords::Access);
                gate->BitBtn1->click();
            });
            details->btnAdjustments->click();
            details->DBEdit1->setFocus();
        }

        if (pictures.suitabilityOverride)
            whenForm("TGetSuitabilityOverridePasswordForm", [](QWidget* w) {
                auto* form = static_cast<OverridePasswordForm*>(w);
                typeInto(form->Edit1, Passwords::Suitability);
                saveWidget(form, "override-suitability");
                form->BitBtn1->click();
            });
        whenForm("TTestDisclaimerForm", [=](QWidget* w) {
            auto* form = static_cast<DisclaimerForm*>(w);
            form->CheckBox1->click();
            if (pictures.disclaimer) saveWidget(form, "disclaimer");
            form->Button1->click();
        });
        whenForm("TActualTestForm", [=](QWidget* w) {
            auto* form = static_cast<TestForm*>(w);
            if (pictures.testForm) {
                for (int i = 1; i <= 2; ++i) {
                    form->answerBox(form->paper().question(i).CorrectAnswer)->click();
                    form->btnNext->click();
                }
                form->answerBox(2)->click();
                // One second past the reminder: 4:59 of the paper's minutes left.
                Clock::advanceMonotonicMs(qint64(form->MinutesLeft * 60 + form->SecondsLeft - 299) * 1000);
                form->Timer1Timer();
                saveWidget(form, "test-form");
            }
            // The finishing question then names a question left open.
            answerFromHere(form, answers, pictures.finishing ? form->paper().PaperTotal() : 0);
            if (pictures.finishing) {
                ui::Messages::clearHandler();
                whenMessageBox("finish-confirmation", QMessageBox::Yes,
                               [] { whenMessageBox("score-message", QMessageBox::Ok); });
            }
            form->btnFinished->click();
            answerMessages();
            if (!form->recorded()) fail("the test was not recorded");
        });
        details->btnUpdate->click();
    });
    OpenNewTest(start);
}

// A second knowledge test on the same day after a failure: the 14-day refusal
// as the clerk sees it.
void refusedTest(QWidget* start, const Applicant& who)
{
    whenForm("TNewKnowledgeTestForm", [=](QWidget* w) {
        auto* details = static_cast<TestDetailsForm*>(w);
        typeInto(details->DBEdit1, who.surname);
        typeInto(details->DBEdit2, who.forename);
        typeInto(details->DBEdit17, who.dob);
        typeInto(details->DBEdit4, who.ni);
        typeInto(details->DBEdit3, who.dvla);
        choose(details->DBRadioGroup1, 1);
        choose(details->DBRadioGroup2, 1);
        ui::Messages::clearHandler();
        whenMessageBox("refusal-14-days", QMessageBox::Ok);
        details->btnUpdate->click();
        answerMessages();
        details->btnCancel->click();
    });
    OpenNewTest(start);
}

// ---- The pictures, in the order of a day ---------------------------------

void step(const QString& name) { g_step = name; }

void startingPictures(StartForm* start)
{
    step("start-form");
    saveWidget(start, "start-form");

    step("password-gate");
    whenForm("TGetPasswordForm", [](QWidget* w) {
        auto* gate = static_cast<PasswordGate*>(w);
        typeInto(gate->Edit1, Passwords::Access);
        saveWidget(gate, "password-gate");
        gate->BitBtn2->click();
    });
    AskAccessPassword(start);

    step("demo-test");
    whenForm("TDemoTestForm", [](QWidget* w) { saveWidget(w, "demo-test"); });
    ShowDemoTest(start);
}

void settingsPictures(StartForm* start)
{
    step("configuration");
    whenForm("TKnowledgeConfigForm", [](QWidget* w) {
        auto* form = static_cast<ConfigurationForm*>(w);
        saveWidget(form, "configuration");
        step("colours");
        whenForm("TChangeColourForm", [](QWidget* colours) { saveWidget(colours, "colours"); });
        form->Button1->click();
        form->BitBtn4->click();
    });
    OpenConfiguration(start);

    step("change-password");
    whenForm("TChangePasswordForm", [](QWidget* w) {
        auto* form = static_cast<ChangePasswordForm*>(w);
        saveWidget(form, "change-password");
        form->btnCancel->click();
    });
    OpenChangeAccessPassword(start);
}

const Applicant Hartley{"HARTLEY", "Ruth", "03/09/78", "JK204517C", "HARTL709038R99KL", false};
const Applicant Okafor{"OKAFOR", "Daniel", "21/02/85", "NP551208B", "OKAFO802215D99MT", false};

void testPictures(StartForm* start, DocumentCatcher& documents)
{
    step("test-details");
    Applicant suitability = Hartley;
    suitability.suitability = true;
    takeTest(start, suitability, Answers::AllRight, {.details = true});
    step("certificate-suitability");
    documents.saveFirstPage("certificate-suitability");

    step("failure-letter");
    takeTest(start, Hartley, Answers::SignageWrong);
    documents.saveFirstPage("failure-letter");

    step("refusal-14-days");
    refusedTest(start, Hartley);

    step("test-form");
    takeTest(start, Okafor, Answers::AllRight,
             {.suitabilityOverride = true, .disclaimer = true, .testForm = true, .finishing = true});
    step("certificate");
    documents.saveFirstPage("certificate");
}

void recordsPictures(StartForm* start, DocumentCatcher& documents)
{
    step("test-records");
    OpenTestRecords(start);
    TestRecordsForm* records = TestRecordsForm::existing();
    if (!records) {
        fail("the test records form did not open");
        return;
    }
    typeInto(records->teSurname, "OKAFOR");
    saveWidget(records, "test-records");

    step("scores-summary");
    documents.clear();
    records->Button4->click();
    documents.saveFirstPage("scores-summary");

    step("answers-list");
    records->Button2->click();
    documents.saveFirstPage("answers-list");

    // A period report: its dialog with the default dates, then its first page.
    const auto periodReport = [&](const QString& picture, const QString& formName, QAction* menuItem) {
        step(picture);
        whenForm(formName, [picture](QWidget* w) {
            auto* dialog = static_cast<PeriodReportDialog*>(w);
            saveWidget(dialog, picture + "-dialog");
            dialog->btnReport->click();
        });
        menuItem->trigger();
        documents.saveFirstPage(picture);
    };
    periodReport("tests-by-date", "TKnowledgeReportForm", records->ByDate1);
    periodReport("question-analysis", "TQuestionReportForm", records->Question1);
    periodReport("question-statistics", "TQuestionStatisticsForm", records->QuestionStatistics1);

    step("question-bank");
    whenForm("TGetQuestionForm", [](QWidget* w) {
        auto* browser = static_cast<QuestionBankBrowser*>(w);
        choose(browser->RadioGroup1, 4);  // Signage: questions with pictures
        saveWidget(browser, "question-bank");
        step("question-form");
        whenForm("TQuestionForm", [](QWidget* form) {
            saveWidget(form, "question-form");
            static_cast<QuestionForm*>(form)->btnCancel->click();
        });
        browser->btnAmend->click();
        browser->btnCancel->click();
    });
    records->Questions1->trigger();

    step("applicant-data");
    whenForm("ApplicantDataDialog", [](QWidget* w) {
        auto* dialog = static_cast<ApplicantDataDialog*>(w);
        typeInto(dialog->edDvla, Okafor.dvla);
        dialog->btnFind->click();
        saveWidget(dialog, "applicant-data");
        dialog->btnClose->click();
    });
    records->ApplicantsData1->trigger();

    step("data-held");
    whenForm("DataHeldDialog", [](QWidget* w) {
        saveWidget(w, "data-held");
        static_cast<DataHeldDialog*>(w)->btnClose->click();
    });
    records->DataHeld1->trigger();

    records->close();
    settle();
}

// The evening's backup, as corvane-admin takes it in the working directory
// while the desks work on: the command and what it prints.
void backupPicture()
{
    step("backup");
    const QString target =
        QDir(InstallationParent).filePath("backups/knowledge-" + PictureDay.toString("yyyy-MM-dd") + ".tar");
    if (!QDir().mkpath(QFileInfo(target).path())) {
        fail("cannot make the folder of the backup");
        return;
    }
    QString printed;
    QTextStream out(&printed);
    try {
        backupInstallation(MaintainedInstallation::locate(QString()), target, out);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    out.flush();
    saveTerminal(QStringList{"$ corvane-admin backup " + target} + printed.trimmed().split('\n'), "backup");
}

}  // namespace

// The offscreen platform says at every window that it cannot pass size hints
// on; that is no news here.
QtMessageHandler g_standardOutput = nullptr;
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains("This plugin does not support") || text.startsWith("QStandardPaths:")) return;
    g_standardOutput(type, context, text);
}

int main(int argc, char** argv)
{
    // The same screens on every machine: offscreen on a desktop-sized screen,
    // British dates, one font and style.
    QTemporaryFile screen(QDir::tempPath() + "/guide-pictures-screen-XXXXXX.json");
    if (!screen.open() || screen.write(DesktopScreen) < 0 || !screen.flush()) {
        std::fprintf(stderr, "guide_pictures: cannot write the screen's description\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    qputenv("LC_ALL", "en_GB.UTF-8");
    qputenv("LANG", "en_GB.UTF-8");
    g_standardOutput = qInstallMessageHandler(quietPlatform);
    ui::Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: guide_pictures <output folder>\n");
        return 2;
    }
    QApplication::setStyle("Fusion");
    QApplication::setFont(QFont("Liberation Sans", 9));
    QApplication::setCursorFlashTime(0);  // a caret that never blinks is the same in every picture
    g_out = QDir(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (!g_out.mkpath(".")) {
        std::fprintf(stderr, "guide_pictures: cannot create %s\n", qPrintable(g_out.path()));
        return 1;
    }
    // A run that hangs on a window is a failure too.
    QTimer::singleShot(WholeRunMs, [] {
        std::fprintf(stderr, "guide_pictures: gave up after %d s while making %s\n", WholeRunMs / 1000,
                     qPrintable(g_step));
        std::_Exit(1);
    });

    Clock::setToday(PictureDay);
    Clock::setMonotonicMs(0);
    ui::RandomSource::setFixedSeed(PictureSeed);

    // The installation's folder shows in the pictures (a question's picture
    // file, the answers list), so it is the same in every run; one run at a
    // time uses it.
    step("the demo installation");
    if (!QDir(InstallationParent).mkpath(".") || !QFileInfo(InstallationParent).isWritable()) {
        fail(QString("cannot write to %1, where the demo installation of the pictures stands: run "
                     "scripts/guide-pictures.sh, which gives the run a /srv of its own, or run as a user "
                     "who may write there")
                 .arg(InstallationParent));
        return 1;
    }
    QLockFile oneRunAtATime(QDir(InstallationParent).filePath(InstallationName + ".lock"));
    oneRunAtATime.setStaleLockTime(0);
    if (!oneRunAtATime.tryLock(WholeRunMs)) {
        fail("another run holds " + oneRunAtATime.fileName());
        return 1;
    }
    QDir folder(QDir(InstallationParent).filePath(InstallationName));
    // A shared folder: only a real folder of this user's own is ever emptied,
    // never one that another user put there or a link to somewhere else.
    const QFileInfo existing(folder.path());
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isSymLink() || !existing.isDir() || existing.ownerId() != ::getuid()) {
            fail("will not use " + folder.path() + ": it is not a folder of this user's own");
            return 1;
        }
    }
    const auto removeFolder = qScopeGuard([&] { folder.removeRecursively(); });
    if (!folder.removeRecursively() || !folder.mkpath(".")) {
        fail("cannot prepare the folder " + folder.path());
        return 1;
    }
    InstallOptions options;
    options.dataFolder = folder.filePath("data");
    options.workingDir = folder.filePath("work");
    options.accessPassword = Passwords::Access;
    options.fourthTestPassword = Passwords::Fourth;
    options.suitabilityPassword = Passwords::Suitability;
    options.sampleBank = true;
    try {
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return 1;
    }

    answerMessages();
    DocumentCatcher documents;
    QDir::setCurrent(options.workingDir);
    DataModule driver;
    dmDriver = &driver;
    {
        StartForm start;  // the program's start-up runs when it is shown
        start.show();
        settle();
        // A form that throws while it is made ends its group of pictures, and the run fails.
        const auto guarded = [](const std::function<void()>& pictures) {
            try {
                pictures();
            } catch (const std::exception& e) {
                fail(QString::fromUtf8(e.what()));
            }
        };
        guarded([&] { startingPictures(&start); });
        guarded([&] { settingsPictures(&start); });
        guarded([&] {
            step("the 20-question configuration");
            configureTwentyQuestionPaper();
            testPictures(&start, documents);
        });
        guarded([&] { recordsPictures(&start, documents); });
        guarded([] { backupPicture(); });
    }
    dmDriver = nullptr;

    if (!g_failures.isEmpty()) {
        std::fprintf(stderr, "guide_pictures: %lld picture(s) could not be made\n", qint64(g_failures.size()));
        return 1;
    }
    std::printf("guide_pictures: pictures written to %s\n", qPrintable(g_out.path()));
    return 0;
}
