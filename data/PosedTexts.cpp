/*
 * Cuts a posed question and a chosen answer to the widths the schema gives Test_Ans's QUESTION and
 * ANSWER columns. A question with a picture is written as "Sign " and the file name instead of its
 * text.
 */
#include "data/PosedTexts.h"

#include "data/Fields.h"
#include "data/Schema.h"
#include "platform/db/Characters.h"

#include <stdexcept>

namespace PosedTexts {
namespace {

int answerRowWidth(const QString& column)
{
    const db::TableDef* table = corvaneSchema().table(table::Test_Ans);
    const db::ColumnDef* def = table ? table->column(column) : nullptr;
    if (!def) throw std::logic_error("Test_Ans has no column " + column.toStdString());
    return def->width;
}

}  // namespace

QString question(const QString& questionText, const QString& pictureFile)
{
    // The width is looked up on the first call only. If the lookup throws, the static is left
    // uninitialised, so the next call tries again.
    static const int width = answerRowWidth(field::answers::QUESTION);
    return Characters::left(pictureFile.isEmpty() ? questionText : "Sign " + pictureFile, width);
}

QString answer(const QString& answerText)
{
    static const int width = answerRowWidth(field::answers::ANSWER);
    return Characters::left(answerText, width);
}

}  // namespace PosedTexts
