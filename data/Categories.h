#pragma once
// The sixteen question categories, their test types, result slots and every
// wording under which they are shown. Every other unit asks this table.
#include <QChar>
#include <QList>
#include <QString>

namespace Categories {

inline const QString CanonicalOrder = QStringLiteral("ABCDEFGHIJKLMNOP");

struct Category {
    QChar letter;
    QChar testType;           // 'S' or 'K'
    int slot;                 // 1..4 for 'S', 1..12 for 'K'
    QString bankCaption;      // question bank lists (a doubled ampersand shows one)
    QString configRow;        // configuration form row
    QString scoreLine;        // score message, after the score
    QString summaryLabel;     // score summary report
    QString failureName;      // failure letter list; empty for suitability
    QString shortageMessage;  // not enough questions in the bank
};

const QList<Category>& all();
bool isCategoryLetter(const QString& text);  // exactly one of "A".."P"
const Category& byLetter(QChar letter);      // throws std::out_of_range for others
int position(QChar letter);                  // 1..16 in the canonical order, 0 for others

// The test type of a letter, and the letters of a test type in order.
QChar testTypeOf(QChar letter);
QString lettersOf(QChar testType);  // "ABCD" for 'S', "EFGHIJKLMNOP" otherwise
int slotOf(QChar letter);
QChar letterFor(QChar testType, int slot);
int slotCount(QChar testType);  // 4 or 12

// Field names: kind is field::config::QS, PASS or TIME; result kind
// field::tests::SCORE, PASS or RES (data/Fields.h).
QString configField(QChar testType, int slot, const QString& kind);
QString resultField(const QString& kind, int slot);

}  // namespace Categories
