#include "data/ProgramVersion.h"

// CORVANE_VERSION is given to this one file by the build, so that a new
// version recompiles nothing else.
QString programVersion() { return QStringLiteral(CORVANE_VERSION); }
