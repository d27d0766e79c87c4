#pragma once
// Database errors carry the old engine's error numbers, because windows branch
// on them and show them to the user ("错误号: " number "  错误描述: " text).
#include <QString>
#include <exception>

struct DbError : std::exception {
    // &H80004005: the file is no database, or the engine refused the operation.
    static constexpr int kFail = int(0x80004005u);
    // &H80040E14: bad SQL text or a missing table or column.
    static constexpr int kSyntax = int(0x80040E14u);

    int number = kFail;
    QString description;

    DbError() = default;
    DbError(int num, QString text) : number(num), description(std::move(text)) {}
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};
