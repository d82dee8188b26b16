#pragma once
// Text widths in whole characters, as the columns count them: a character
// outside the basic plane (an emoji) is one character though it takes two
// UTF-16 units, and a cut never leaves half of it behind.
#include <QString>

namespace Characters {

qsizetype count(const QString& text);
// The first `characters` characters of `text`, whole.
QString left(const QString& text, qsizetype characters);

}  // namespace Characters
