/*
 * Counts and cuts text by code points: a high surrogate followed by a low one is a single
 * character, and an unpaired surrogate counts as one of its own.
 */
#include "platform/db/Characters.h"

namespace Characters {

qsizetype count(const QString& text)
{
    qsizetype characters = 0;
    // "a😀" has 3 UTF-16 units and counts as 2.
    for (qsizetype i = 0; i < text.size(); ++i, ++characters)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    return characters;
}

QString left(const QString& text, qsizetype characters)
{
    // Units are never fewer than characters, so text this short is already whole.
    if (text.size() <= characters) return text;
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < characters && units < text.size(); ++taken) {
        const bool pair =
            text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        // left("😀b", 1) takes 2 units; a zero or negative count gives an empty string.
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace Characters
