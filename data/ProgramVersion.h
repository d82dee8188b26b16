#pragma once
// The version of the programs, as the build names it (the project's VERSION).
#include <QString>

QString programVersion();
