// The text a database error shows when it escapes as a plain std::exception.
#include "platform/db/db_error.h"

// The UTF-8 bytes are built on the first call and kept in the object, since the returned pointer
// must stay valid after the call. Changing description later does not change a text already built.
const char* DbError::what() const noexcept {
    if (what_.isEmpty()) what_ = description.toUtf8();
    return what_.constData();
}

DbError DbError::BookRefusal(QString text, QString where) {
    DbError e(kFail, std::move(text), std::move(where));
    e.cause = Cause::Book;
    return e;
}

DbError DbError::WithContext(const QString& where) const {
    DbError e(number, description, context.isEmpty() ? where : where + QStringLiteral(": ") + context);
    // The constructor takes neither cause nor engineCode, so both are copied here; otherwise
    // ByBook and IsDamagedBook would answer differently for the wrapped error.
    e.cause = cause;
    e.engineCode = engineCode;
    return e;
}

QString DbError::LogText() const {
    QString text = QString::number(number) + u' ' + description;
    if (!context.isEmpty()) text += QStringLiteral(" [") + context + u']';
    return text;
}
