#include "reports/PeriodReportDialog.h"

#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/DateText.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PeriodReportDialog::PeriodReportDialog(QWidget* parent, const QString& objectName, const QString& caption,
                                       const QString& heading, const QSize& clientArea)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(clientArea);

    teStartDate = new QLineEdit(this);
    teStartDate->setObjectName("teStartDate");
    teStartDate->setAccessibleName("Start date");
    teEndDate = new QLineEdit(this);
    teEndDate->setObjectName("teEndDate");
    teEndDate->setAccessibleName("End date");
    Label1 = new QLabel(heading, this);
    Label1->setObjectName("Label1");
    Label2 = FormKit::buddyLabel("Between", teStartDate, this, "Label2");
    Label3 = FormKit::buddyLabel("and", teEndDate, this, "Label3");
    btnReport = FormKit::makeButton("&Report", "btnReport", this);
    BitBtn1 = FormKit::makeButton("&Cancel", "BitBtn1", this);

    // Pixel places in the client area: the heading, the line of dates, the buttons on the right.
    const int buttonLeft = clientArea.width() - 83;
    const struct {
        QWidget* w;
        int left, top, width, height;
    } places[] = {// clang-format off
        {Label1, 8, 8, 230, 17},        {Label2, 8, 40, 48, 17},  {teStartDate, 56, 36, 73, 21},
        {Label3, 136, 40, 22, 17},      {teEndDate, 160, 36, 73, 21},
                  // clang-format on
                  {btnReport, buttonLeft, 8, 75, 25},
                  {BitBtn1, buttonLeft, 44, 75, 25}};
    for (const auto& p : places) p.w->setGeometry(p.left, p.top, p.width, p.height);

    FormKit::enterPressesFocusedButtonOnly(this);
    FormKit::setTabChain({teStartDate, teEndDate, btnReport, BitBtn1});
    connect(btnReport, &QPushButton::clicked, this, [this] { btnReportClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &PeriodReportDialog::BitBtn1Click);
    FormKit::onShow(this, [this] { FormShow(); });
}

void PeriodReportDialog::FormShow()
{
    teStartDate->setText(DateText::format(FirstDayOfPreviousMonth()));
    teEndDate->setText(DateText::format(Clock::today()));
}

void PeriodReportDialog::BitBtn1Click() { close(); }

std::optional<PeriodReportDialog::Period> PeriodReportDialog::typedPeriod() const
{
    Period period{teStartDate->text(), teEndDate->text(), {}, {}};
    for (auto [text, date] : {std::pair{&period.startText, &period.start}, std::pair{&period.endText, &period.end}}) {
        const std::optional<QDate> read = DateText::parse(*text);
        if (!read) {
            Messages::error(DateText::invalidDateMessage(*text));
            return std::nullopt;
        }
        *date = *read;
    }
    return period;
}
