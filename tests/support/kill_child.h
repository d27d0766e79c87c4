#pragma once
// Kill trials: this test's own executable run again as a child that does one
// operation and says, on its output, when it has reached the point to be
// killed at; the child is then killed with SIGKILL, as a crash or a power cut
// would stop the program.
#include <QByteArray>
#include <QMap>
#include <QString>

// Runs the test function `slot` of this executable in a child with the
// environment's variables plus `vars` (and the offscreen platform), and kills
// it as soon as its output holds `stopMark` (*stopped then true). The child's
// output; a child that runs longer than a minute is left to end by itself.
QByteArray RunChildUntil(const QString& slot, const QMap<QString, QString>& vars, const QByteArray& stopMark,
                         bool* stopped);

// In the child: logs in to the book at path (its system.dat beside it) as the
// administrator, as the login window would, with the book's settings and
// current period loaded.
void LogInAsChild(const QString& path);
