/*
 * Points the program's global connections and login at a private copy of the shipped sample data,
 * so a ShotBook has to exist before a window that reads them is built, and then saves such windows
 * as pictures.
 */
#include "support/shots.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

void SettleEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

ShotBook::ShotBook(int argc, char** argv, const QString& prefix) : prefix_(prefix) {
    folder_ = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder_);
    const QString book = dir_.filePath(QStringLiteral("sample.kv"));
    const QString sys = dir_.filePath(QStringLiteral("system.dat"));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Sample.kv"), book);
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    // QFile::copy carries the source's permissions over, so a read-only shipped file would give a
    // copy that cannot be written.
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(book);
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gBookPath = book;
    LoadBookSettings();
    LoadCurrentPeriod();
}

ShotBook::~ShotBook() {
    // Released here because dir_, a member, removes the folder with both files after this body.
    gConn.reset();
    gSysConn.reset();
}

void ShotBook::Shoot(QWidget* window, const QString& name) const {
    window->show();
    window->raise();
    window->activateWindow();
    SettleEvents();
    const QString file = prefix_.isEmpty() ? name : prefix_ + u'-' + name;
    window->grab().save(folder_ + u'/' + file + QStringLiteral(".png"));
}
