#pragma once
// The province and city tree (cProvince): saving and deleting one area.
#include "common/loaded_rows.h"

#include <QString>

class Connection;

struct AreaRecord {
    QString code; // the full code (a city's begins with its province's code)
    QString name;
    QString superCode;
    QString superName;
    QString description;
    int level = 1;
};

// The code a save writes: with a superior, its code goes in front unless the
// code already begins with it and is longer; the result is cut to 50
// characters.
QString AreaSaveCode(const QString& code, const QString& superCode);

enum class AreaSaveResult { Saved, CodeExists };

// The stored row of an area that the window loads and saves back.
QVector<RowsRead> AreaRows(const QString& code);

// Writes the area in one transaction. A new area (isNew) whose code exists is
// refused. A changed area replaces its row; when a province's name changed,
// its cities take the new name as their SuperProvinceName in the same
// transaction. Throws DbError.
AreaSaveResult SaveAreaRecord(Connection& conn, AreaRecord& rec, bool isNew);

// The number of areas whose superior is the code.
int AreaChildCount(Connection& conn, const QString& code);
// Deletes the area's row (the caller checks for children first).
void DeleteAreaRecord(Connection& conn, const QString& code);
