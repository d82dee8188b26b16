/*
 * Turns dates into the workstation's short-format text and back, and reads stored ISO dates.
 * format caches both the widened format and each date it writes, per thread. parse splits the text
 * into digit groups and assigns them in the order the locale's short format gives, windowing
 * two-digit years. fromIso reads the fixed "yyyy-MM-dd" shape digit by digit and hands anything
 * else to Qt's ISO parser.
 */
#include "platform/db/DateText.h"

#include "platform/db/Clock.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString shortFormat() { return QLocale::system().dateFormat(QLocale::ShortFormat); }

// The order in which day, month and year stand in the short format, e.g. "dmy".
QString fieldOrder(const QString& format)
{
    QString order;
    // Only the first d, M and y count, so "dd.MM.yyyy" gives "dmy"; a format lacking any of the
    // three falls back to "dmy".
    for (QChar c : format) {
        const QChar k = c == 'd' ? 'd' : c == 'M' ? 'm' : c == 'y' ? 'y' : QChar();
        if (!k.isNull() && !order.contains(k)) order += k;
    }
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

}  // namespace

namespace DateText {

QString format(const QDate& date)
{
    if (!date.isValid()) return {};
    // Always show four-digit years, whatever the locale's short form says.
    // The workstation's format is read once: long lists format a date on every line.
    static const QString f = [] {
        QString shortForm = shortFormat();
        if (!shortForm.contains("yyyy")) shortForm.replace(QRegularExpression("y+"), "yyyy");
        return shortForm;
    }();
    static const QLocale system = QLocale::system();
    // Lists print the same few hundred dates over and over.
    thread_local QHash<qint64, QString> written;
    const auto known = written.constFind(date.toJulianDay());
    if (known != written.cend()) return *known;
    // The cache is dropped whole at 100000 entries, which bounds each thread's memory.
    if (written.size() >= 100000) written.clear();
    return *written.insert(date.toJulianDay(), system.toString(date, f));
}

int windowYear(int twoDigitYear, int currentYear)
{
    // With current year 2024: base 1974; "30" gives 1974 - 74 + 30 = 1930, below base, so 2030;
    // "80" gives 1980. Years run 1974 to 2073.
    const int base = currentYear - 50;
    int year = base - base % 100 + twoDigitYear;
    if (year < base) year += 100;
    return year;
}

std::optional<QDate> parse(const QString& text)
{
    const QStringList parts = text.trimmed().split(QRegularExpression("[^0-9]+"), Qt::SkipEmptyParts);
    // Two groups mean day and month only, and the year stays the current one.
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    // Any letter rejects the text, so "1 Jan" is not read.
    if (text.trimmed().contains(QRegularExpression("[^0-9 ./\\-]"))) return std::nullopt;
    const QString order = fieldOrder(shortFormat());
    int day = 0, month = 0, year = Clock::today().year();
    int yearDigits = 4;
    int p = 0;
    for (QChar k : order) {
        if (k == 'y' && parts.size() == 2) continue;  // day and month only: this year
        if (p >= parts.size()) return std::nullopt;
        const QString& part = parts.at(p++);
        const int value = part.toInt();
        if (k == 'd')
            day = value;
        else if (k == 'm')
            month = value;
        else {
            year = value;
            // The group's length decides windowing: "24" is windowed, while "0024" stays year 24.
            yearDigits = part.size();
        }
    }
    if (yearDigits <= 2) year = windowYear(year, Clock::today().year());
    if (year > 9999) return std::nullopt;  // dates are stored with four-digit years
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QDate fromIso(const QString& stored)
{
    const auto digits = [&stored](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = stored.at(i);
            if (c < u'0' || c > u'9') return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    // A non-digit in a field makes digits return -1, and the text goes to the general parser
    // instead.
    if (stored.size() == 10 && stored.at(4) == u'-' && stored.at(7) == u'-') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0) return QDate(year, month, day);
    }
    return QDate::fromString(stored, Qt::ISODate);
}

QString invalidDateMessage(const QString& text) { return QString("'%1' is not a valid date").arg(text); }

}  // namespace DateText
