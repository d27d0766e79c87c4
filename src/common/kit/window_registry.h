#pragma once
// One default instance per window class, as the windows expect of each other:
// the instance is made on first use, found again while it is loaded, and
// released when the window closes (a window used again after closing is made
// anew). The main window counts loaded work windows for its window limit.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class WindowRegistry {
public:
    // The loaded instance of T, made (not shown) when there is none; nullptr,
    // after the message, when the user may not open it (MayOpen).
    template <class T>
    static T* Get() {
        if (!MayOpen(QString::fromLatin1(T::staticMetaObject.className()))) return nullptr;
        if (T* found = Find<T>()) return found;
        T* made = new T();
        Register(made, QString::fromLatin1(T::staticMetaObject.className()));
        return made;
    }

    // The loaded instance of T, or nullptr.
    template <class T>
    static T* Find() {
        return qobject_cast<T*>(Find(QString::fromLatin1(T::staticMetaObject.className())));
    }

    static QWidget* Find(const QString& className);
    static bool IsLoaded(const QString& className) { return Find(className) != nullptr; }

    // Makers by class name: a window registers how it is made, in its own
    // file, so openers that know only its name (menu keys) can load it.
    using Maker = std::function<QWidget*()>;
    static void RegisterMaker(const QString& className, Maker maker);
    static bool HasMaker(const QString& className);
    // The loaded instance of the class, or one made (not shown) by its maker;
    // nullptr when the class is not loaded and has no maker, and, after the
    // message, when the user may not open it (MayOpen).
    static QWidget* GetByName(const QString& className);

    // The menu key a window of the class works under, whoever opens it (a
    // menu, the tree, a list, a report, a picker): its toolbar words by the
    // user's rights and its help context are those of this key, and only a
    // user who may open this key opens the window. A class without a key of
    // its own works under the key its opener passes to InitForm.
    static void SetMenuKey(const QString& className, const QString& menuKey);
    static QString MenuKey(const QString& className);
    // The key of a window: the one it was given for a task of its own (the
    // voucher window opened to audit sets its property "kvMenuKey"), else
    // its class's; fallback for a window of a class without a key.
    static QString MenuKeyOf(const QWidget* window, const QString& fallback = QString());
    // The door of every window: true for a class without a key and for a
    // user who may open the key (CanOpenMenu); otherwise the user is told
    // "此用户没有权限" and nothing opens. menuKey, when given, stands for the
    // class's own.
    static bool MayOpen(const QString& className, const QString& menuKey = QString());

    // Keeps an instance made elsewhere as the default one of its class.
    static void Register(QWidget* window, const QString& className);

    // Several instances of one class: a loaded window of the class whose
    // caption (window title) is the caption given, or nullptr; and a further
    // instance made by the class's maker, kept beside the default one and
    // counted among the loaded windows (nullptr when the class has no maker,
    // or when the user may not open it).
    static QWidget* FindByCaption(const QString& className, const QString& caption);
    static QWidget* MakeFurther(const QString& className);
    // Keeps an instance made elsewhere as a further one of its class.
    static void RegisterFurther(QWidget* window, const QString& className);
    // The loaded windows of the class, the default one included.
    static QList<QWidget*> Instances(const QString& className);

    // Shows the window, restores it from minimised, raises and activates it;
    // a window not yet in the main window's work area is put there first
    // (work_area.h). It gives the keyboard back, when it closes, to the
    // control it was brought forward from: from, or when none is given the
    // control that has the keyboard now (a question asked on the way leaves
    // the keyboard nowhere until its window is active again: the caller
    // then names the control it was asked from).
    static void BringForward(QWidget* window, QWidget* from = nullptr);

    // Windows loaded now, in the order they were made (a window that has
    // closed and waits to be deleted is gone already).
    static QList<QWidget*> Loaded();
    static int LoadedCount();

    // Closes and releases every loaded window (leaving a book, tests).
    static void CloseAll();

private:
    static QHash<QString, QPointer<QWidget>>& table();
    static QList<QPointer<QWidget>>& order();
    static QHash<QString, Maker>& makers();
    static QHash<QString, QString>& menuKeys();
};
