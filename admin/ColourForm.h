#pragma once
// The colour form: chooses by name the text and background colours in which
// the test form shows the selected answer. It writes into the configuration
// row that the configuration form holds in edit state, and stores nothing itself.
#include "platform/ui/FormKit.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class ColourForm : public QDialog, public ui::SingleInstance<ColourForm> {
    Q_OBJECT
public:
    explicit ColourForm(QWidget* parent = nullptr);

    QPlainTextEdit* UnselectedSample;  // "Unselected Answer"
    QPlainTextEdit* SelectedSample;    // "Selected Answer"
    QListWidget* ListBox1;             // "Text Colour"
    QListWidget* ListBox2;             // "Background Colour"
    QLabel* ContrastLabel;             // how well the selected answer reads
    QPushButton* BitBtn1;              // "OK"
    QPushButton* BitBtn2;              // Cancel

    void FormShow();
    void ListBox1Click();
    void ListBox2Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void paintSelectedSample();
    void showContrast(const QColor& text, const QColor& background);
};
