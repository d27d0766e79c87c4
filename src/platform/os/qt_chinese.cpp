#include "platform/os/qt_chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtChinese(const QString& folder) {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    if (!QCoreApplication::instance()) return false;
    // Dates, month and day names in Qt's dialogs and calendar. The program's
    // own texts never take the default locale: it formats them itself.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // qtbase holds the texts of the widgets and dialogs; the print support's
    // dialogs are among them.
    auto* texts = new QTranslator(QCoreApplication::instance());
    if (!texts->load(QStringLiteral("qtbase_zh_CN"), from) || !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    installed = texts;
    return true;
}
