#include "platform/db/engine_error.h"

#include "platform/db/db_error.h"

#include <sqlite3.h>

QString EngineErrorText(int resultCode, const QString& engineText) {
    QString said;
    // The file was replaced or moved while the book was open (another copy
    // restored over it by renaming a file into its place, or it was moved
    // away): what this connection writes would reach no book any more.
    if (resultCode == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("账套文件在使用中被替换或移走了，本次修改没有保存，请重新打开账套（") + engineText +
               QStringLiteral("）");
    switch (resultCode & 0xff) {
        case SQLITE_FULL: said = QStringLiteral("磁盘空间不足，数据没有写入，请清理磁盘后再试"); break;
        case SQLITE_READONLY:
            said = QStringLiteral("账套文件是只读的，不能写入，请检查账套文件及其所在文件夹的写入权限");
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: said = QStringLiteral("账套文件已损坏，请用备份进行数据还原"); break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: said = QStringLiteral("账套正被另一个程序使用，暂时不能写入，请稍后再试"); break;
        case SQLITE_IOERR: said = QStringLiteral("读写账套文件时出错，请检查磁盘"); break;
        case SQLITE_CANTOPEN:
            said = QStringLiteral("不能打开或建立文件，请检查文件所在的文件夹是否存在、能否写入");
            break;
        default: return engineText;
    }
    return said + QStringLiteral("（") + engineText + QStringLiteral("）");
}

bool IsBookCondition(int resultCode) {
    switch (resultCode & 0xff) {
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN: return true;
        default: return false;
    }
}
bool IsDamagedBook(const DbError& error) {
    const int code = error.engineCode & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool IsBookBusy(const DbError& error) {
    const int code = error.engineCode & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool IsConstraintRefusal(const DbError& error) { return (error.engineCode & 0xff) == SQLITE_CONSTRAINT; }
