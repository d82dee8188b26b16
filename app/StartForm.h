#pragma once
// The start form: the main form of the program and its four ways in.
#include "platform/ui/FormKit.h"

#include <QWidget>

class QPushButton;

class StartForm : public QWidget, public ui::SingleInstance<StartForm> {
    Q_OBJECT
public:
    explicit StartForm(QWidget* parent = nullptr);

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

private:
    // The start-up steps; false when the program has to end.
    bool RunStartUp();
};
