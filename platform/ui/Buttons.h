#pragma once
// A push button with its described name and a name for assistive tools.
#include <QPushButton>

inline QPushButton* makeButton(const QString& caption, const QString& name, const QString& accessibleName,
                               QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessibleName);
    return b;
}
