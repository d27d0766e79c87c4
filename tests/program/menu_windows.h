#pragma once
// The windows of the menu catalogue that this build can open: each menu key
// with the window class it dispatches to. Needs the system database open (a
// TestBook) and the window makers registered.
#include "common/kit/window_registry.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "shell/dispatch.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

inline QList<QPair<QString, QString>> MenuCatalogueWindows() {
    QList<QPair<QString, QString>> out;
    Recordset rs =
        gSysConn->OpenRecordset(QStringLiteral("SELECT DISTINCT MenuKey FROM Menu WHERE MenuKey<>'' ORDER BY MenuKey"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = rs.Value(0).toString();
        const QString cls = DispatchWindowClass(key.at(0).toLower(), key);
        if (!cls.isEmpty() && WindowRegistry::HasMaker(cls)) out << qMakePair(key, cls);
    }
    return out;
}

// The rows of a test over those windows: a "menuKey" and a "className" column.
inline void AddMenuWindowRows() {
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QString>("className");
    for (const auto& [key, cls] : MenuCatalogueWindows()) QTest::newRow(qPrintable(key)) << key << cls;
}
