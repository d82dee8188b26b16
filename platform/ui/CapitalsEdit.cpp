#include "platform/ui/CapitalsEdit.h"

#include <QValidator>

namespace {

class CapitalsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

void CapitalsEdit::makeCapitals(QLineEdit* edit) { edit->setValidator(new CapitalsValidator(edit)); }

void CapitalsEdit::makePassword(QLineEdit* edit)
{
    makeCapitals(edit);
    edit->setMaxLength(10);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet("lineedit-password-character: 42");  // "*"
}
