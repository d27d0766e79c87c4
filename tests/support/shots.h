#pragma once
// Pictures of windows for looking at them. A shots program runs under
// xvfb-run with the folder to write into; it works on a copy of the sample
// book as the System user and saves each window it shows as
// <folder>/<prefix>-<name>.png.
#include <QString>
#include <QTemporaryDir>

class QWidget;

// Lets pending events run, so a window is drawn as it is shown.
void SettleEvents();

class ShotBook {
public:
    // Makes the folder (argv[1], else the current one), copies Sample.kv and
    // system.dat, opens them as gConn and gSysConn, logs System in and loads
    // the book's settings and current period.
    ShotBook(int argc, char** argv, const QString& prefix);
    ~ShotBook();

    const QString& Folder() const { return folder_; }
    // Shows the window (raised and active), lets it draw and saves it.
    void Shoot(QWidget* window, const QString& name) const;

private:
    QTemporaryDir dir_;
    QString folder_;
    QString prefix_;
};
