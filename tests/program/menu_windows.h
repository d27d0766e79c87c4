#pragma once
// The windows of the menu catalogue that this build can open: each menu key
// with the window class it dispatches to; and what the tests that go over
// every one of them share: their rows, the window opened as its menu item
// opens it and closed again. Needs the system database open (a TestBook) and
// the window makers registered.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "shell/dispatch.h"
#include "shell/prompt.h"
#include "support/window_driver.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTest>
#include <functional>

// A window: the menu key it is opened under (empty for none) and its class.
using MenuWindow = QPair<QString, QString>;

inline QList<MenuWindow> MenuCatalogueWindows() {
    QList<MenuWindow> out;
    Recordset rs =
        gSysConn->OpenRecordset(QStringLiteral("SELECT DISTINCT MenuKey FROM Menu WHERE MenuKey<>'' ORDER BY MenuKey"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = rs.Value(0).toString();
        const QString cls = DispatchWindowClass(key.at(0).toLower(), key);
        if (!cls.isEmpty() && WindowRegistry::HasMaker(cls)) out << qMakePair(key, cls);
    }
    return out;
}

// The rows of a test over those windows: a "menuKey" and a "className"
// column, a row for each window of the catalogue, named by its menu key, then
// one for each of others whose maker is registered (a window the main
// window's own menu opens, or one opened from another), named by its class.
// take, where given, picks the rows this run takes, asked once a row in that
// order (a shard's share).
inline void AddMenuWindowRows(const QList<MenuWindow>& others = {}, const std::function<bool()>& take = {}) {
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QString>("className");
    for (const auto& [key, cls] : MenuCatalogueWindows())
        if (!take || take()) QTest::newRow(qPrintable(key)) << key << cls;
    for (const auto& [key, cls] : others)
        if (WindowRegistry::HasMaker(cls) && (!take || take())) QTest::newRow(qPrintable(cls)) << key << cls;
}

// The window of the class opened as its menu item opens it: the menu key
// set, the window made by the registry, shown and made active, and what its
// showing queued done. nullptr when the registry makes none.
inline QWidget* OpenMenuWindow(const QString& menuKey, const QString& className) {
    gMenuKey = menuKey;
    QWidget* w = WindowRegistry::GetByName(className);
    if (!w) return nullptr;
    drive::Show(w);
    drive::Settle();
    return w;
}

// The window gone, whatever its closing asks, with every other window open
// and the please-wait box a window's work left up, so that the next window
// opened is made anew.
inline void CloseMenuWindow(QWidget* w) {
    const QPointer<QWidget> kept(w);
    if (w) w->close();
    delete kept.data();
    WindowRegistry::CloseAll();
    frmPrompt::pubShowMe(QString(), false, false, 0);
    drive::Settle();
}
