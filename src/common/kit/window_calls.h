#pragma once
// Windows open each other's documents through public entries (a list opens
// the document of a double-clicked row, the stock ledger opens the source of
// a movement). The opener often lives in a library that must not link the
// window it opens, so the entry is called by name: the window declares it
// Q_INVOKABLE and registers its maker, and the opener goes through here.
#include "common/kit/window_registry.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

// Loads (or finds) the window of the class, calls its entry with the
// arguments (Q_ARG(...) values), then shows it and brings it forward.
// Returns the window, or nullptr when the class has no maker or no such
// entry.
template <typename... Args>
QWidget* OpenWindowEntry(const QString& className, const char* entry, Args... args) {
    QWidget* window = WindowRegistry::GetByName(className);
    if (!window) return nullptr;
    if (!QMetaObject::invokeMethod(window, entry, Qt::DirectConnection, args...)) return nullptr;
    WindowRegistry::BringForward(window);
    return window;
}
