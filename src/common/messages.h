#pragma once
// The messages of the program's string table that many windows share. Each
// text lives here once; a window adds only its own title, icon and buttons.
#include <QString>

namespace msg {
// The data is locked: 101, a line break, 102.
QString Locked();
// The delete question: 103, two line breaks, 104.
QString ConfirmDelete();
QString Title();           // 105 "提示"
QString EditAllowed();     // 106
QString RequiredMissing(); // 107
// A save or audit of a record another copy of the program changed or
// deleted since the window loaded it.
QString ChangedByOther(); // "数据已被其他用户修改，请重新打开后再修改！"
QString DeletedByOther(); // "数据已被其他用户删除！"
// The user may not open the window of a menu key.
QString NoRight();
// A write by a logged-in user the administrator has deleted meanwhile.
QString UserRemoved(); // "当前操作员已被删除，不能保存数据！请重新登录。"
// A document whose numbering rule, in date mode, has no serial of today
// left (a day has 999): "<document>的编号已经用完,无法保存!".
QString NumbersUsedUp(const QString& document);
// That of the stock movements (the rule "DAInOutNo"), whichever document
// writes one: "出入库单的编号已经用完,无法保存!".
QString MovementNumbersUsedUp();
// An amount beyond the book's range (common/amount_range.h):
// "金额超出范围，不能大于99,999,999,999.99！"
QString AmountOutOfRange();
// An opening figure (an opening balance, a partner's opening, opening stock)
// saved once the book is started, by this copy or another:
// "账套已经启用,期初数据不可以修改。"
QString BookStarted();
// A book opened that no change may be saved to (read-only, or found
// damaged): "本次登录只能查看数据，不能保存任何修改。"
QString ViewOnlyLogin();
// A code or name typed into a box that names nothing it offers, refused and
// asked again there: "“<typed>”不存在！".
QString NoSuchCode(const QString& typed);
// A line of a document's grid that holds values but not the code that makes
// it a line, named by its number and the heading of the code's column:
// "第<line>行未填写<heading>！".
QString LineWithoutCode(int line, const QString& heading);
// A text typed into a date box that reads as no date, refused and asked
// again there: "“<typed>”不是有效的日期！" (a text of more than 30
// characters named by its first 30 and "…").
QString NotADate(const QString& typed);
} // namespace msg
