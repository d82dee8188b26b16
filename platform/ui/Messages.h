#pragma once
// Every message the system shows goes through here, so that tests can read
// and answer them. A carriage return in a text is shown as a line break.
#include <QString>
#include <functional>

namespace Messages {

enum class Kind { Error, Information, Confirmation, Plain };

// Returns the answer to a confirmation (true: Yes); ignored for other kinds.
using Handler = std::function<bool(Kind kind, const QString& text)>;
void setHandler(Handler handler);  // tests
void clearHandler();

void error(const QString& text);
void information(const QString& text);
bool confirm(const QString& text);  // Yes / No
// Closes the confirmation on screen, if any, as if "No" had been pressed: for
// a question that an event made pointless while it was open (a test that its
// countdown ended meanwhile).
void withdrawConfirmation();
void plain(const QString& text);  // text and OK, no icon

}  // namespace Messages
