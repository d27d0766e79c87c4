#pragma once
// The sales regions (cRegion): saving and deleting one region.
#include "common/loaded_rows.h"

#include <QString>

class Connection;

struct RegionRecord {
    QString code;
    QString name;
    QString superCode;
    QString superName;
    QString description;
    bool lowest = false;
};

// The code rule: the superior's code goes in front unless the code already
// begins with it and is longer.
QString RegionCode(const QString& code, const QString& superCode);

enum class RegionSaveResult { Saved, CodeExists };

// The stored row of a region that the window loads and saves back.
QVector<RowsRead> RegionRows(const QString& code);

// A new region (isNew) is saved at level baseLevel + 1 (baseLevel the
// superior's level, 0 for a top region) and refused when its code exists. A
// changed region keeps its level baseLevel and replaces its row; when its
// name changed, the rows directly under it take the new SuperRegionName. The
// superior stops being a base-level region. Throws DbError.
RegionSaveResult SaveRegionRecord(Connection& conn, RegionRecord& rec, int baseLevel, bool isNew,
                                  const QString& oldName = QString());

int RegionChildCount(Connection& conn, const QString& code);
void DeleteRegionRecord(Connection& conn, const QString& code);
