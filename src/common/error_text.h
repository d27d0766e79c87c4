#pragma once
// The two ways the program words a database error to the user. Windows that
// report a failed read or save use one of these, so the texts stay the same
// everywhere.
#include "platform/db/db_error.h"

#include <QString>

// "错误号: <number>  错误描述: <description>"
inline QString ErrorNumberText(const DbError& e) {
    return QStringLiteral("错误号: ") + QString::number(e.number) + QStringLiteral("  错误描述: ") + e.description;
}

// "错误描述：<description>错误号码：<number>"
inline QString ErrorDescriptionText(const DbError& e) {
    return QStringLiteral("错误描述：") + e.description + QStringLiteral("错误号码：") + QString::number(e.number);
}
