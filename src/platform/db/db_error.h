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
    // What the user is shown, as the engine or the procedure words it.
    QString description;
    // Where it failed: the statement, or the document being saved. Kept for
    // the work log and for the developer; never part of the user's message.
    QString context;
    // What refused the work. Statement: the work itself (a duplicate, bad
    // SQL, a missing row), which each window words in its own way. Book: the
    // book, whatever the work was: its user was removed, another program
    // holds it, its file was replaced, moved, damaged or cannot be written,
    // the day's document numbers are used up. Its description then says all
    // the user needs, and every window shows it as it stands
    // (common/error_text.h).
    enum class Cause { Statement, Book };
    Cause cause = Cause::Statement;
    // The engine's extended result code when the engine found the failure
    // (0 otherwise): a damaged book and a foreign file both have number
    // kFail, and only the damage is told in its own words (IsDamagedBook).
    int engineCode = 0;

    DbError() = default;
    DbError(int num, QString text, QString where = QString())
        : number(num), description(std::move(text)), context(std::move(where)) {}
    // A refusal of the book itself (Cause::Book).
    static DbError BookRefusal(QString text, QString where = QString());
    bool ByBook() const { return cause == Cause::Book; }
    const char* what() const noexcept override;
    // The same error with a context added in front of any it already has
    // ("document XS001: insert into ...").
    DbError WithContext(const QString& where) const;
    // "number description [context]", the form the work log keeps.
    QString LogText() const;

private:
    mutable QByteArray what_;
};
