/*
 * Runs the test executable again as a child process, collects its standard output and kills it
 * once a given mark appears there. The second function is for the child's side: it clears the
 * login state, opens the two databases and fills the login globals before the settings and period
 * are loaded.
 */
#include "kill_child.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

QByteArray RunChildUntil(const QString& slot, const QMap<QString, QString>& vars, const QByteArray& stopMark,
                         bool* stopped) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) env.insert(it.key(), it.value());
    // Set after the caller's variables, so it wins over an entry of the same name in vars.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {slot});
    QByteArray out;
    *stopped = false;
    QElapsedTimer clock;
    clock.start();
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        child.waitForReadyRead(20);
        out += child.readAllStandardOutput();
        // The whole output so far is searched, so a mark split between two reads is still found.
        if (out.contains(stopMark)) {
            *stopped = true;
            ::kill(pid_t(child.processId()), SIGKILL);
            break;
        }
    }
    child.waitForFinished(10000);
    // Picks up what the child wrote between the last read and its end.
    out += child.readAllStandardOutput();
    return out;
}

void LogInAsChild(const QString& path) {
    ResetLoginState();
    const QString folder = QFileInfo(path).path();
    gConn = std::make_shared<Connection>();
    gConn->Open(path);
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(folder + QStringLiteral("/system.dat"));
    SetProgramFolder(folder);
    gBookPath = path;
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    LoadBookSettings();
    LoadCurrentPeriod();
}
