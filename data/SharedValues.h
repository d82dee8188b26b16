#pragma once
// The handful of values that live in memory for the whole run.
#include <QColor>
#include <QDate>
#include <QString>
#include <array>

// Colours of the selected answer, by position 0..17.
struct NamedColour {
    const char* name;
    QColor colour;
};
extern const std::array<NamedColour, 18> ColourNames;
extern std::array<QColor, 18> ColourTable;
void FillColourTable();
// The colour at a stored position; positions outside 0..17 are never looked up.
bool IsColourPosition(int position);

extern QString FormMode;  // "New", "Edit" or "Delete"
// Verifiers of the three passwords, never the passwords themselves: the
// last ones read. Every gate reads the verifier as stored at the moment it
// checks (DataModule::PasswordAccepted).
extern QString AccessPassword;
extern QString FourthTestPassword;
extern QString SuitabilityOverridePassword;
// Set only once all three have been read; until then every gate refuses.
extern bool PasswordsLoaded;
extern QString StartDirectory;
extern QString DataFolder;  // from the location file

QDate FirstDayOfPreviousMonth();
