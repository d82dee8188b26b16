#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

Messages::Handler g_handler;
QPointer<QMessageBox> g_openConfirmation;

QString displayed(const QString& text)
{
    QString shown = text;
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

bool show(Messages::Kind kind, const QString& text)
{
    if (g_handler) return g_handler(kind, text);
    QMessageBox box(QApplication::activeWindow());
    box.setText(displayed(text));
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case Messages::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle("Error");
        break;
    case Messages::Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle("Information");
        break;
    case Messages::Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle("Confirm");
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        g_openConfirmation = &box;
        return box.exec() == QMessageBox::Yes;
    case Messages::Kind::Plain: box.setWindowTitle("Corvane Knowledge System"); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return true;
}

}  // namespace

void Messages::setHandler(Handler handler) { g_handler = std::move(handler); }
void Messages::clearHandler() { g_handler = nullptr; }
void Messages::error(const QString& text) { show(Kind::Error, text); }
void Messages::information(const QString& text) { show(Kind::Information, text); }
bool Messages::confirm(const QString& text) { return show(Kind::Confirmation, text); }
void Messages::plain(const QString& text) { show(Kind::Plain, text); }

void Messages::withdrawConfirmation()
{
    if (g_openConfirmation) g_openConfirmation->done(QMessageBox::No);
}
