#pragma once
// The colour form: chooses by name the text and background colours in which
// the test form shows the selected answer. It writes into the configuration
// row that the configuration form holds in edit state, and stores nothing itself.
#include <QDialog>
#include <QPointer>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TChangeColourForm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeColourForm(QWidget* parent = nullptr);

    QPlainTextEdit* UnselectedSample;  // "Unselected Answer"
    QPlainTextEdit* SelectedSample;    // "Selected Answer"
    QListWidget* ListBox1;             // "Text Colour"
    QListWidget* ListBox2;             // "Background Colour"
    QPushButton* BitBtn1;              // "OK"
    QPushButton* BitBtn2;              // Cancel

    void FormShow();
    void ListBox1Click();
    void ListBox2Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintSelectedSample();
    bool m_shown = false;
};

extern QPointer<TChangeColourForm> ChangeColourForm;
