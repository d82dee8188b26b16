#pragma once
// The demo test: three fixed practice questions on the same screen as a real
// test, under a two-minute countdown, marked with a one-line message. It draws
// nothing from the bank, stores nothing and prints nothing.
#include "delivery/TestScreen.h"
#include "platform/ui/FormKit.h"

class DemoTestForm : public TestScreen, public ui::SingleInstance<DemoTestForm> {
    Q_OBJECT
public:
    // The colours of the selected answer are the configuration's; nothing else
    // is, but for the adjustments of an applicant who tries them first.
    DemoTestForm(int selectedTextColour, int selectedBackColour, QWidget* parent = nullptr);
    DemoTestForm(int selectedTextColour, int selectedBackColour, const Adjustments& adjustments,
                 QWidget* parent = nullptr);

    QPlainTextEdit* MemoA1;
    QPlainTextEdit* MemoA2;
    QPlainTextEdit* MemoA3;
    QPlainTextEdit* MemoA4;

    void MemoA1Click();
    void MemoA2Click();
    void MemoA3Click();
    void MemoA4Click();

    void MarkTest() override;

    // The fixed paper: the answers stand at the same positions every time.
    static Paper DemoPaper();

protected:
    QString questionLine() const override;
    QString applicantCaption() const override;
    QString picturePath(const QString& pictureFile) const override;
};

// "Demo" on the start form (no adjustments), or "Try in the demo" of the
// adjustments on the test details form: reads the two colours and shows the
// demo on a backdrop that hides every other window of the program meanwhile.
void ShowDemoTest(QWidget* parent, const Adjustments& adjustments = {});
