/*
 * Turns one stored test row into headed values, and builds the column list for a CSV of many rows.
 * fieldsInWords reads each column through helpers that record its name. After the known fields,
 * the result slots and any adjustments, it appends every Tests column not yet read, under its raw
 * column name. csvHeadings starts from both test types' headings in a fixed order and appends any
 * heading a test adds, so rows with different extras share one header.
 */
#include "privacy/HeldTestFields.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "data/Schema.h"
#include "platform/db/DateText.h"

#include <QSet>

namespace {

// A slot of a test type: the category it holds, or its number.
QString slotName(QChar testType, int slot)
{
    // Only S and K have named categories, and only up to their slot count. Any other type, or a
    // higher slot, is named by number: slot 12 of type 'X' is "Result slot 12".
    if ((testType == 'S' || testType == 'K') && slot <= Categories::slotCount(testType))
        return Categories::byLetter(Categories::letterFor(testType, slot)).summaryLabel;
    return QString("Result slot %1").arg(slot);
}

QString yesNo(const QString& stored)
{
    if (stored == "Y") return QStringLiteral("Yes");
    if (stored == "N") return QStringLiteral("No");
    // Any value other than "Y" or "N" is shown as stored.
    return stored;
}

QString numberText(const QVariant& value)
{
    // Null or empty gives "", so an empty field does not show as "0". A whole number goes through
    // qRound64 so it prints in full: 1234567.0 gives "1234567" rather than the exponent form of
    // QString::number(double).
    if (value.isNull() || value.toString().isEmpty()) return {};
    const double number = value.toDouble();
    return number == qRound64(number) ? QString::number(qRound64(number)) : QString::number(number);
}

QStringList headingsOfType(QChar testType)
{
    QStringList headings;
    // Three headings per slot, in the same order and words that fieldsInWords gives them.
    for (int slot = 1; slot <= Categories::slotCount(testType); ++slot)
        for (const char* part : {": score", ": pass mark", ": result"}) headings << slotName(testType, slot) + part;
    return headings;
}

const QStringList& leadingHeadings()
{
    static const QStringList headings{
        "Test number", "Test date", "Test type", "Surname", "Forename", "Date of birth", "National Insurance number",
        "DVLA number"};
    return headings;
}

const QStringList& closingHeadings()
{
    static const QStringList headings{"Result", "Start of a new course"};
    return headings;
}

}  // namespace

QString testTypeInWords(const QString& stored)
{
    if (stored == "S") return QStringLiteral("Suitability");
    if (stored == "K") return QStringLiteral("Knowledge");
    return stored;
}

QList<FieldInWords> fieldsInWords(const HeldTest& test, DatesAs dates)
{
    QSet<QString> shown;
    // Every read through text() or number() marks its column as shown. date() reads through
    // text(), so it marks too.
    const auto text = [&](const QString& column) {
        shown.insert(column);
        return test.value(column).toString();
    };
    const auto date = [&](const QString& column) {
        const QDate d = DateText::fromIso(text(column));
        // A date that does not parse is kept as stored, not dropped.
        if (!d.isValid()) return test.value(column).toString();
        return dates == DatesAs::Iso ? d.toString(Qt::ISODate) : DateText::format(d);
    };
    const auto number = [&](const QString& column) {
        shown.insert(column);
        return numberText(test.value(column));
    };
    QList<FieldInWords> fields{{"Test number", number(field::tests::UNIQUE_NO)},
                               {"Test date", date(field::tests::TEST_DATE)},
                               {"Test type", testTypeInWords(text(field::tests::TEST_TYPE))},
                               {"Surname", text(field::tests::SURNAME)},
                               {"Forename", text(field::tests::FORENAME)},
                               {"Date of birth", date(field::tests::DOB)},
                               {"National Insurance number", text(field::tests::NI_NO)},
                               {"DVLA number", text(field::tests::DVLA_NO)}};

    const QString typeText = test.value(field::tests::TEST_TYPE).toString();
    // A type that is not a single S or K has no slots of its own, so each of its slots is listed
    // only when it holds something.
    const QChar type = typeText.size() == 1 ? typeText.at(0) : QChar();
    const int typeSlots = (type == 'S' || type == 'K') ? Categories::slotCount(type) : 0;
    for (int slot = 1; slot <= 17; ++slot) {
        const QString score = number(Categories::resultField(field::tests::SCORE, slot));
        const QString pass = number(Categories::resultField(field::tests::PASS, slot));
        const QString result = text(Categories::resultField(field::tests::RES, slot));
        // A slot of another test type is listed only when it holds something.
        if (slot > typeSlots && score.isEmpty() && pass.isEmpty() && result.isEmpty()) continue;
        const QString name = slotName(type, slot);
        fields << FieldInWords{name + ": score", score} << FieldInWords{name + ": pass mark", pass}
               << FieldInWords{name + ": result", result};
    }
    fields << FieldInWords{"Result", text(field::tests::RESULT)}
           << FieldInWords{"Start of a new course", yesNo(text(field::tests::NEW_COURSE))};
    // The applicant's own copy holds the reason too: it is their data.
    if (test.adjustments)
        fields << FieldInWords{"Adjustments", test.adjustments->inWords()}
               << FieldInWords{"Reason for the adjustments", test.adjustments->reason};
    // Each Tests column not read above is appended under its column name, so a column the list
    // does not know still reaches the applicant.
    for (const db::ColumnDef& column : corvaneSchema().table(table::Tests)->columns)
        if (!shown.contains(column.name)) fields << FieldInWords{column.name, test.value(column.name).toString()};
    return fields;
}

QStringList csvHeadings(const QList<HeldTest>& tests)
{
    // A test with adjustments adds "Adjustments" and "Reason for the adjustments" after the
    // closing headings. A heading already present is never added twice.
    QStringList headings = leadingHeadings() + headingsOfType('S') + headingsOfType('K') + closingHeadings();
    for (const HeldTest& test : tests)
        for (const FieldInWords& field : fieldsInWords(test, DatesAs::Iso))
            if (!headings.contains(field.heading)) headings << field.heading;
    return headings;
}
