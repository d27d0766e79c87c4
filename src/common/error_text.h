#pragma once
// The ways the program words a database error to the user. Windows that
// report a failed read or save use these, so the texts stay the same
// everywhere. A refusal of the book itself (DbError::ByBook: the user
// removed, the book busy, its file replaced, moved or damaged, the day's
// numbers used up) is decided here once: it is shown as it stands, never
// under an error number or a window's own message. (A period closed by
// another copy is no error: the writers refuse with its text.)
#include "platform/db/db_error.h"

#include <QString>

// The text of a failure: the book's own refusal as it stands, otherwise the
// window's own text for it (its message for a duplicate number, a record in
// use, or its wrapper of the description).
inline QString FailureText(const DbError& e, const QString& ownText) { return e.ByBook() ? e.description : ownText; }

// "错误号: <number>  错误描述: <description>"
inline QString ErrorNumberText(const DbError& e) {
    return FailureText(e, QStringLiteral("错误号: ") + QString::number(e.number) + QStringLiteral("  错误描述: ") +
                              e.description);
}

// "错误描述：<description>错误号码：<number>"
inline QString ErrorDescriptionText(const DbError& e) {
    return FailureText(e, QStringLiteral("错误描述：") + e.description + QStringLiteral("错误号码：") +
                              QString::number(e.number));
}
