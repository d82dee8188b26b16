#pragma once
// The start form: the main form of the program and its four ways in.
#include <QPointer>
#include <QWidget>

class QPushButton;

class TLicensing : public QWidget {
    Q_OBJECT
public:
    explicit TLicensing(QWidget* parent = nullptr);

    QPushButton* BitBtn2;  // "Demo"
    QPushButton* BitBtn3;  // "&New Test"
    QPushButton* BitBtn1;  // "&Admin"
    QPushButton* btnExit;  // "E&xit"

    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void btnExitClick();

    // The start-up steps; false when the program has to end.
    bool RunStartUp();
    bool startUpDone() const { return m_startedUp; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_startedUp = false;
};

extern QPointer<TLicensing> Licensing;

// Where the start form's buttons lead; each is defined by the unit it opens.
void OpenDemoTest(QWidget* parent);
void OpenNewTest(QWidget* parent);
void OpenTestRecords(QWidget* parent);
