#pragma once
// The about box both controls show, and the 16-bit range their stored
// integer properties must fit.
#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace kvctl {

// Owned by the active window, as the control's window normally is; never modal-blocking.
inline void ShowDefaultAboutBox(const QString& applicationName)
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("关于 ") + applicationName,
                                applicationName + QStringLiteral("\r\n本控件是Korvana软件的组成部分。\r\n"
                                                                 "使用中如有问题，请与软件供应商联系。"),
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

inline bool FitsInt16(qint64 v) { return v >= -32768 && v <= 32767; }

} // namespace kvctl
