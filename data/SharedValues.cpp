/*
 * Defines the values declared in SharedValues.h. These are the fixed names and RGB colours of the
 * 18 colour positions, the ColourTable that FillColourTable copies them into, the password
 * verifiers and their loaded flag, the form mode and two folders. A helper gives the first day of
 * the month before today's.
 */
#include "data/SharedValues.h"

#include "platform/db/Clock.h"

const std::array<NamedColour, 18> ColourNames = {{
    // clang-format off
    {"Aqua", QColor(0, 255, 255)},       {"Black", QColor(0, 0, 0)},
    {"Blue", QColor(0, 0, 255)},         {"Dark Grey", QColor(128, 128, 128)},
    {"Fuchsia", QColor(255, 0, 255)},    {"Grey", QColor(128, 128, 128)},
    {"Green", QColor(0, 128, 0)},        {"Lime", QColor(0, 255, 0)},
    // clang-format on
    {"Light Grey", QColor(192, 192, 192)},
    {"Maroon", QColor(128, 0, 0)},
    // clang-format off
    {"Navy Blue", QColor(0, 0, 128)},    {"Olive Green", QColor(128, 128, 0)},
    {"Purple", QColor(128, 0, 128)},     {"Red", QColor(255, 0, 0)},
    {"Silver", QColor(192, 192, 192)},   {"Teal", QColor(0, 128, 128)},
    {"White", QColor(255, 255, 255)},    {"Yellow", QColor(255, 255, 0)},
    // clang-format on
}};

std::array<QColor, 18> ColourTable;
QString FormMode;
QString AccessPassword;
QString FourthTestPassword;
QString SuitabilityOverridePassword;
bool PasswordsLoaded = false;
QString StartDirectory;
QString DataFolder;

void FillColourTable()
{
    // Until this runs, ColourTable holds default-constructed, invalid colours. Afterwards position
    // i holds the colour of ColourNames position i.
    for (size_t i = 0; i < ColourNames.size(); ++i) ColourTable[i] = ColourNames[i].colour;
}

bool IsColourPosition(int position) { return position >= 0 && position < int(ColourTable.size()); }

QDate FirstDayOfPreviousMonth()
{
    const QDate today = Clock::today();
    int year = today.year();
    int month = today.month() - 1;
    // In January the month becomes 0, so a day in January of year Y gives 1 December of year Y-1.
    if (month == 0) {
        month = 12;
        --year;
    }
    return QDate(year, month, 1);
}
