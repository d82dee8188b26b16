#pragma once
// Small pieces shared by the administration forms.
#include <QKeyEvent>
#include <QList>
#include <QWidget>

// The keyboard order of a form, given once as a list.
inline void setTabChain(const QList<QWidget*>& widgets)
{
    for (int i = 1; i < widgets.size(); ++i) QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

// Enter presses a button only when that button has the focus (the button
// handles it itself); reaching the form, it must not press a button the user
// has not chosen, such as "&New" from the list.
inline bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
