#pragma once
// Passwords are kept only as salted, slow verifiers. What a user types is
// compared exactly (after it has been turned into capitals by the box).
// An empty verifier stands for an empty password.
#include <QString>

namespace Passwords {
QString makeVerifier(const QString& password);
bool matches(const QString& verifier, const QString& typed);
}  // namespace Passwords
