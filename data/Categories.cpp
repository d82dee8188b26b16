/*
 * Holds the fixed table of the sixteen categories and the lookups built on it. build creates the
 * list once, in the canonical order, and all keeps it. byLetter finds an entry through position
 * and indexes that list, so the list order must match CanonicalOrder. The test-type lookups use
 * fixed letter strings, and the field-name helpers put field names together from a prefix, a slot
 * and a kind.
 */
#include "data/Categories.h"

#include "data/Fields.h"

#include <stdexcept>

namespace Categories {
namespace {

// The score line is always " for " plus the configuration row, and the shortage message is built
// from shortageName.
Category make(char letter, char type, int slot, const QString& bank, const QString& config, const QString& summary,
              const QString& failure, const QString& shortageName)
{
    return {QChar(letter), QChar(type), slot,
            bank,          config,      " for " + config,
            summary,       failure,     "Sorry, there are not enough " + shortageName + " questions..."};
}

QList<Category> build()
{
    // The order must follow CanonicalOrder, because byLetter uses position − 1 as the index. Slots
    // count from 1 within each test type.
    return {
        make('A', 'S', 1, "Suit Money", "Money", "Money", "", "Suitability Money"),
        make('B', 'S', 2, "Suit Literacy", "Literacy", "Literacy", "", "Suitability Literacy"),
        make('C', 'S', 3, "Suit Dates && Times", "Dates && Times", "Dates & Times", "", "Suitability Dates && Times"),
        make('D', 'S', 4, "Suit A-Z", "A-Z", "A-Z", "", "Suitability A-Z"),
        make('E', 'K', 1, "Signage", "Signage", "Signage", "Signage", "Signage"),
        make('F', 'K', 2, "Highway Code", "Highway Code", "Highway Code", "Highway Code", "Highway Code"),
        make('G', 'K', 3, "Routes - Brackmere", "Routes - Brackmere", "Routes - Brackmere", "Brackmere Routes",
             "Routes - Brackmere"),
        make('H', 'K', 4, "Routes - Yarrowfleet", "Routes - Yarrowfleet", "Routes - Yarrowfleet", "Yarrowfleet Routes",
             "Routes - Yarrowfleet"),
        make('I', 'K', 5, "Routes - Ostwick", "Routes - Ostwick", "Routes - Ostwick", "Ostwick Routes",
             "Routes - Ostwick"),
        make('J', 'K', 6, "Routes - Fennacre", "Routes - Fennacre", "Routes - Fennacre", "Fennacre Routes",
             "Routes - Fennacre"),
        make('K', 'K', 7, "Routes - Stennholt", "Routes - Stennholt", "Routes - Stennholt", "Stennholt Routes",
             "Routes - Stennholt"),
        make('L', 'K', 8, "PoI - Brackmere", "PoI - Brackmere", "Points of Interest - Brackmere", "Brackmere PoI",
             "PoI - Brackmere"),
        make('M', 'K', 9, "PoI - Ostwick", "PoI - Ostwick", "Points of Interest - Ostwick", "Ostwick PoI",
             "PoI - Ostwick"),
        make('N', 'K', 10, "PoI - Stennholt", "PoI - Stennholt", "Points of Interest - Stennholt", "Stennholt PoI",
             "PoI - Stennholt"),
        make('O', 'K', 11, "PoI - Yarrowfleet", "PoI - Yarrowfleet", "Points of Interest - Yarrowfleet",
             "Yarrowfleet PoI", "PoI - Yarrowfleet"),
        make('P', 'K', 12, "Conds, Law && Equality", "Conds, Law && Equality", "Conds, Law & Equality",
             "Conditions, Law & Equality", "Conds, Law && Equality"),
    };
}

}  // namespace

const QList<Category>& all()
{
    // This is a function-local static, built on the first call and shared after that.
    static const QList<Category> table = build();
    return table;
}

// The text must be exactly one character long; an empty or longer string is refused.
bool isCategoryLetter(const QString& text) { return text.size() == 1 && CanonicalOrder.contains(text.at(0)); }

// indexOf gives -1 for any other character, which becomes 0.
int position(QChar letter) { return CanonicalOrder.indexOf(letter) + 1; }

const Category& byLetter(QChar letter)
{
    const int p = position(letter);
    if (p == 0) throw std::out_of_range("not a category letter");
    return all().at(p - 1);
}

QChar testTypeOf(QChar letter) { return byLetter(letter).testType; }
// Any type other than 'S' is treated as 'K', and slotCount does the same.
QString lettersOf(QChar testType) { return testType == 'S' ? QStringLiteral("ABCD") : QStringLiteral("EFGHIJKLMNOP"); }
int slotOf(QChar letter) { return byLetter(letter).slot; }
int slotCount(QChar testType) { return testType == 'S' ? 4 : 12; }

QChar letterFor(QChar testType, int slot)
{
    const QString letters = lettersOf(testType);
    // The slot is 1-based within the type: ('K', 3) gives "G", which matches G's entry in the
    // table.
    if (slot < 1 || slot > letters.size()) throw std::out_of_range("no such result slot");
    return letters.at(slot - 1);
}

QString configField(QChar testType, int slot, const QString& kind)
{
    // 'S' takes the field::config::SU prefix and every other type takes K, followed by the slot
    // and the kind.
    return QString("%1_%2_%3").arg(testType == 'S' ? field::config::SU : field::config::K).arg(slot).arg(kind);
}

// For example, kind "X" and slot 5 give "X_5".
QString resultField(const QString& kind, int slot) { return QString("%1_%2").arg(kind).arg(slot); }

}  // namespace Categories
