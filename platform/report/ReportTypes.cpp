/*
 * Turns the paper size into a QPageLayout with zero margins, matching near sizes to a standard
 * paper size.
 */
#include "platform/report/ReportTypes.h"

#include <QPageSize>

namespace report {

QPageLayout PageSetup::pageLayout() const
{
    const QPageSize size(paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace report
