#include "platform/ui/CapitalsEdit.h"

#include "platform/db/Characters.h"

#include <QValidator>

namespace ui {

namespace {

// What a box takes: capitals or not, and at most so many whole characters.
// A change that would pass the limit is refused whole.
class BoxValidator : public QValidator {
public:
    using QValidator::QValidator;
    bool capitals = false;
    int limit = 0;

    State validate(QString& input, int&) const override
    {
        if (capitals) input = input.toUpper();
        return limit > 0 && Characters::count(input) > limit ? Invalid : Acceptable;
    }
};

BoxValidator* validatorOf(QLineEdit* edit)
{
    if (auto* existing = dynamic_cast<BoxValidator*>(const_cast<QValidator*>(edit->validator()))) return existing;
    auto* made = new BoxValidator(edit);
    edit->setValidator(made);
    return made;
}

}  // namespace

void CapitalsEdit::makeCapitals(QLineEdit* edit, bool on) { validatorOf(edit)->capitals = on; }

void CapitalsEdit::setCharacterLimit(QLineEdit* edit, int characters) { validatorOf(edit)->limit = characters; }

int CapitalsEdit::characterLimit(const QLineEdit* edit)
{
    const auto* validator = dynamic_cast<const BoxValidator*>(edit->validator());
    return validator ? validator->limit : 0;
}

}  // namespace ui
