#pragma once
// The road signs of the sample bank's signage questions, drawn by this
// program with simple shapes so that the project ships no copied artwork.
#include <QImage>
#include <QStringList>

namespace SignPictures {
QStringList names();               // e.g. "no_entry", "give_way"
QImage draw(const QString& name);  // throws std::out_of_range for an unknown name
// What the sign shows, in words that do not give its meaning away.
QString description(const QString& name);
}  // namespace SignPictures
