#include "reports/PeriodReportDialog.h"

#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/DateText.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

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
    Label2 = ui::FormKit::buddyLabel("Between", teStartDate, this, "Label2");
    Label3 = ui::FormKit::buddyLabel("and", teEndDate, this, "Label3");
    btnReport = ui::FormKit::makeButton("&Report", "btnReport", this);
    BitBtn1 = ui::FormKit::makeButton("&Cancel", "BitBtn1", this);

    // Pixel places in the client area: the heading, the line of dates, the buttons on the right.
    Label1->setGeometry(8, 8, 230, 17);
    m_buttons = {btnReport, BitBtn1};
    layButtons();
    layDateLine(btnReport->x() - 8);

    ui::FormKit::enterPressesFocusedButtonOnly(this);
    ui::FormKit::setTabChain({teStartDate, teEndDate, btnReport, BitBtn1});
    connect(btnReport, &QPushButton::clicked, this, [this] { btnReportClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &PeriodReportDialog::BitBtn1Click);
    ui::FormKit::onShow(this, [this] { FormShow(); });
}

// "Between", the start date, "and", the end date, from the left edge: each
// label as wide as its caption needs in the font in use, each box 73 pixels.
// A line that would run into the buttons has its labels printed smaller.
void PeriodReportDialog::layDateLine(int rightEdge)
{
    constexpr int Left = 8, Gap = 4, BoxWidth = 73;
    const auto captionWidth = [](const QLabel* label) {
        return label->fontMetrics().horizontalAdvance(label->text()) + 2;
    };
    const auto lineWidth = [&] { return captionWidth(Label2) + captionWidth(Label3) + 2 * BoxWidth + 3 * Gap; };
    while (Left + lineWidth() > rightEdge && Label2->font().pointSizeF() > 6) {
        for (QLabel* label : {Label2, Label3}) {
            QFont smaller = label->font();
            smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
            label->setFont(smaller);
        }
    }
    int x = Left;
    for (QWidget* w : QList<QWidget*>{Label2, teStartDate, Label3, teEndDate}) {
        auto* label = qobject_cast<QLabel*>(w);
        const int width = label ? captionWidth(label) : BoxWidth;
        if (label)
            w->setGeometry(x, 40, width, 17);
        else
            w->setGeometry(x, 36, width, 21);
        x += width + Gap;
    }
}

void PeriodReportDialog::addButton(QPushButton* button)
{
    m_buttons.insert(m_buttons.size() - 1, button);
    layButtons();
    layDateLine(btnReport->x() - 8);  // the column may have grown wider
}

// 36 pixels apart from the top right corner, 75 pixels wide, or as wide as
// the longest caption needs.
void PeriodReportDialog::layButtons()
{
    int buttonWidth = 75;
    for (const QPushButton* b : m_buttons)
        buttonWidth = std::max(buttonWidth, b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 16);
    const int left = width() - 8 - buttonWidth;
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons.at(i)->setGeometry(left, 8 + 36 * i, buttonWidth, 25);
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
            ui::Messages::error(DateText::invalidDateMessage(*text));
            return std::nullopt;
        }
        *date = *read;
    }
    return period;
}
