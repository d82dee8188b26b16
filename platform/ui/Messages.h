#pragma once
// Every message the system shows goes through here, so that tests can read
// and answer them. A carriage return in a text is shown as a line break, and
// a comma with no blank after it may end a line on screen (a list such as
// "1,2,3,…,60" is one word), though the text itself stays as it is.
#include <QString>
#include <functional>

namespace ui::Messages {

enum class Kind { Error, Information, Confirmation, Plain };

// Returns the answer to a confirmation (true: Yes); ignored for other kinds.
using Handler = std::function<bool(Kind kind, const QString& text)>;
void setHandler(Handler handler);  // tests
void clearHandler();

void error(const QString& text);
void information(const QString& text);
bool confirm(const QString& text);  // Yes / No
// Yes / No with No the default: a question whose Yes cannot be undone, so
// that a stray Enter answers No.
bool confirmIrreversible(const QString& text);
// Closes every box on screen, a confirmation as if "No" had been pressed and
// any other as if "OK" had: for boxes that an event made pointless while they
// were open (a test that its countdown ended meanwhile).
void withdrawOpenBoxes();
// The text as a box shows it.
QString displayed(const QString& text);
void plain(const QString& text);  // text and OK, no icon

}  // namespace ui::Messages
