#include "kill_child.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

QByteArray RunChildUntil(const QString& slot, const QMap<QString, QString>& vars, const QByteArray& stopMark,
                         bool* stopped) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) env.insert(it.key(), it.value());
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
        if (out.contains(stopMark)) {
            *stopped = true;
            ::kill(pid_t(child.processId()), SIGKILL);
            break;
        }
    }
    child.waitForFinished(10000);
    out += child.readAllStandardOutput();
    return out;
}
