#pragma once
// The about box both controls show, and the 16-bit range their stored
// integer properties must fit.
#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace kvctl {

inline QString AboutTitle(const QString& applicationName) { return QStringLiteral("关于 ") + applicationName; }

inline QString AboutText(const QString& applicationName) {
    return applicationName + QStringLiteral("\r\n本控件是Korvana软件的组成部分。\r\n"
                                            "使用中如有问题，请与软件供应商联系。");
}

// The box of a control used on its own, outside the program: owned by the
// active window and never modal-blocking. The program routes the about box
// through its own dialog seam instead (see its start-up).
inline void ShowDefaultAboutBox(const QString& applicationName) {
    auto* box = new QMessageBox(QMessageBox::Information, AboutTitle(applicationName), AboutText(applicationName),
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

inline bool FitsInt16(qint64 v) { return v >= -32768 && v <= 32767; }

} // namespace kvctl
