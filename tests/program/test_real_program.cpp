// The real program under a real keyboard and mouse: korvana runs on an X
// server of its own (Xvfb, the xcb platform, not offscreen) on a copy of the
// program folder, and every key and click reaches it through the window
// system as a user's would (xdotool). The start page opens the sample book;
// then every window the menus and the navigation bar name is opened in turn,
// photographed, checked to sit inside the work area at no less than its
// designed size, typed into (mixed case, digits, Chinese and an apostrophe in
// every text box and in the cells of the first row of every grid) and closed
// again, answering whatever it asks. The program must be alive at the end.
//
// The program tells where its windows and controls are through its probe
// (KORVANA_PROBE), which only reports; everything is done from outside.
// The pictures go to build/shots/real_program (or $KV_SHOTS_DIR).
#include "platform/db/connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <functional>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// Typed into every box and cell: the second capital letter once brought the
// program down in a grid cell, so there are several.
const QString kTyped = QStringLiteral("XaB9'中Q");

// Menu items that do not open a window of their own (they act on the book or
// the program, open the desktop's browser or the help viewer, or switch a
// setting) or that leave the book (another book, a restore).
const QSet<QString> kSkippedItems = {
    QStringLiteral("mnuOpenBookName"),   QStringLiteral("mnuFileBackupTo"), QStringLiteral("mnuFileRestore"),
    QStringLiteral("mnuChangeOperator"), QStringLiteral("mnuFileQuit"),     QStringLiteral("mnuStart"),
    QStringLiteral("mnuExit"),           QStringLiteral("mnuDisplay"),      QStringLiteral("mnuHelpContent"),
    QStringLiteral("mnuHelpIndex"),      QStringLiteral("mnuHelpSearch"),   QStringLiteral("mnuHelpConnect"),
};

QRect RectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The program on its own X server, and the hands that work it.
class Desk {
public:
    ~Desk() { Stop(); }

    // With pinyin, a pinyin input method of the desktop's own (ibus and its
    // libpinyin engine) runs on the server and the program speaks to it.
    QString Start(const QString& folder, bool pinyin = false) {
        folder_ = folder;
        reply_.clear();
        // The server and the program go when this test goes, however it ends.
        for (QProcess* p : {&xvfb_, &ibus_, &prog_})
            p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb_.waitForStarted(5000)) return QStringLiteral("Xvfb does not start (package xvfb)");
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 10000) {
            xvfb_.waitForReadyRead(200);
            number += xvfb_.readAllStandardOutput();
        }
        if (!number.contains('\n')) return QStringLiteral("Xvfb gave no display");
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return QStringLiteral("xdotool is missing (package xdotool)");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KORVANA_PROBE"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        env.remove(QStringLiteral("QT_IM_MODULE"));
        if (pinyin) {
            const QString trouble = StartPinyin(env);
            if (!trouble.isEmpty()) return trouble;
        }
        xdoEnv_ = env;
        prog_.setProcessEnvironment(env);
        prog_.setWorkingDirectory(folder);
        prog_.setStandardErrorFile(folder + QStringLiteral("/stderr.txt"));
        // A crash leaves a core file for Ending() to read the stack from.
        const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &core);
        prog_.start(folder + QStringLiteral("/korvana"), {});
        if (!prog_.waitForStarted(5000)) return QStringLiteral("korvana does not start");
        return QString();
    }

    void Stop() {
        if (prog_.state() != QProcess::NotRunning) {
            prog_.kill();
            prog_.waitForFinished(5000);
        }
        if (ibus_.state() != QProcess::NotRunning) {
            // Asked to, the daemon takes its engine and its settings store with it.
            Ibus({QStringLiteral("exit")});
            if (!ibus_.waitForFinished(3000)) ibus_.kill();
            ibus_.waitForFinished(3000);
        }
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            if (!xvfb_.waitForFinished(3000)) xvfb_.kill();
        }
    }

    // What a pinyin input method needs and this machine lacks; empty when
    // it has all of it.
    static QString PinyinMissing() {
        const QStringList libexec{QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/ibus")};
        if (QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("ibus")).isEmpty())
            return QStringLiteral("ibus is not installed (package ibus)");
        if (QStandardPaths::findExecutable(QStringLiteral("ibus-memconf"), libexec).isEmpty())
            return QStringLiteral("ibus has no settings store of its own (ibus-memconf, package ibus)");
        if (QStandardPaths::findExecutable(QStringLiteral("ibus-engine-libpinyin"), libexec).isEmpty())
            return QStringLiteral("ibus has no pinyin engine (package ibus-libpinyin)");
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforminputcontexts/libibusplatforminputcontextplugin.so")))
            return QStringLiteral("Qt has no ibus plugin here");
        return QString();
    }

    bool Alive() const { return prog_.state() == QProcess::Running; }
    QString Ending() {
        QFile err(folder_ + QStringLiteral("/stderr.txt"));
        QString tail;
        if (err.open(QIODevice::ReadOnly)) tail = QString::fromUtf8(err.readAll()).right(1500);
        // Where it died, when the system left a core file and gdb is there.
        const QStringList cores = QDir(folder_).entryList({QStringLiteral("core*")}, QDir::Files);
        if (!cores.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) {
            QProcess gdb;
            gdb.start(QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("bt 40"),
                                              folder_ + QStringLiteral("/korvana"), folder_ + u'/' + cores.first()});
            gdb.waitForFinished(60000);
            const QString bt = QString::fromLocal8Bit(gdb.readAllStandardOutput());
            tail += QStringLiteral("\n") + bt.mid(qMax(0, int(bt.indexOf(QStringLiteral("\n#0")))));
        }
        return QStringLiteral("the program ended (exit %1, %2); its last words:\n%3")
            .arg(prog_.exitCode())
            .arg(prog_.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("normally"),
                 tail);
    }

    // One request to the probe; an empty object when the program does not
    // answer within the time (a hang) or is gone.
    QByteArray Ask(const QByteArray& request, int timeoutMs = 20000) {
        if (!Alive()) return QByteArray();
        prog_.write(request + '\n');
        QElapsedTimer t;
        t.start();
        while (!reply_.contains('\n')) {
            if (!Alive() || t.elapsed() > timeoutMs) return QByteArray();
            prog_.waitForReadyRead(100);
            reply_ += prog_.readAllStandardOutput();
        }
        const int end = reply_.indexOf('\n');
        QByteArray line = reply_.left(end);
        reply_.remove(0, end + 1);
        return line;
    }

    QJsonObject State() { return QJsonDocument::fromJson(Ask("state")).object(); }

    // The state once the program has dealt with what it was sent: two
    // answers in a row alike.
    QJsonObject Settled() {
        QJsonObject last = State();
        for (int i = 0; i < 40 && Alive(); ++i) {
            QThread::msleep(25);
            const QJsonObject now = State();
            if (now == last) return now;
            last = now;
        }
        return last;
    }

    bool Shot(const QString& path) { return Ask("shot " + path.toUtf8()) == "ok"; }

    void Xdo(const QStringList& args) {
        QProcess xdo;
        xdo.setProcessEnvironment(xdoEnv_);
        xdo.start(QStringLiteral("xdotool"), args);
        xdo.waitForFinished(10000);
    }
    // A click in the middle of r, and then, when given, text typed key by key
    // (one run of xdotool: the X server queues it all in order).
    void Click(const QRect& r, const QString& text = QString()) {
        QStringList args{QStringLiteral("mousemove"), QString::number(r.center().x()), QString::number(r.center().y()),
                         QStringLiteral("click"), QStringLiteral("1")};
        if (!text.isEmpty()) args << QStringLiteral("type") << QStringLiteral("--delay") << QStringLiteral("6") << text;
        Xdo(args);
    }
    void Key(const QString& key) { Xdo({QStringLiteral("key"), key}); }

private:
    // The input method's daemon on the server, with its settings and caches
    // in the program's folder and kept in memory, on no session bus: nothing
    // of the machine's user is read or changed, and nothing stays behind. Its
    // engine is set to pinyin before the program starts.
    QString StartPinyin(QProcessEnvironment& env) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_ + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), folder_ + QStringLiteral("/cache"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1/no-bus").arg(folder_));
        env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
        ibusEnv_ = env;
        ibus_.setProcessEnvironment(env);
        ibus_.setStandardErrorFile(folder_ + QStringLiteral("/ibus.txt"));
        const QString memconf = QStandardPaths::findExecutable(
            QStringLiteral("ibus-memconf"), {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/ibus")});
        ibus_.start(QStringLiteral("ibus-daemon"),
                    {QStringLiteral("--panel=disable"), QStringLiteral("--emoji-extension=disable"),
                     QStringLiteral("--config=") + memconf});
        if (!ibus_.waitForStarted(5000)) return QStringLiteral("ibus-daemon does not start");
        QElapsedTimer t;
        t.start();
        // Setting the engine answers a failure even when it succeeds: the
        // engine in use tells.
        while (t.elapsed() < 30000 && ibus_.state() == QProcess::Running) {
            if (Ibus({QStringLiteral("address")}).isEmpty()) {
                QThread::msleep(100);
                continue;
            }
            Ibus({QStringLiteral("engine"), QStringLiteral("libpinyin")});
            if (Ibus({QStringLiteral("engine")}) == "libpinyin") return QString();
        }
        return QStringLiteral("ibus took no pinyin engine (ibus engine libpinyin)");
    }
    // What the input method's command line answers, trimmed.
    QByteArray Ibus(const QStringList& args) {
        QProcess ibus;
        ibus.setProcessEnvironment(ibusEnv_);
        ibus.start(QStringLiteral("ibus"), args);
        if (!ibus.waitForFinished(20000)) {
            ibus.kill();
            ibus.waitForFinished();
        }
        return ibus.readAllStandardOutput().trimmed();
    }

    QString folder_;
    QString display_;
    QProcess xvfb_;
    QProcess ibus_;
    QProcessEnvironment ibusEnv_;
    QProcess prog_;
    QProcessEnvironment xdoEnv_;
    QByteArray reply_;
};

QJsonObject FindWindow(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue& w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("cls")].toString() == cls) return w.toObject();
    return QJsonObject();
}

QJsonObject FindButton(const QJsonArray& buttons, const QStringList& texts) {
    for (const QString& text : texts)
        for (const QJsonValue& b : buttons)
            if (b[QStringLiteral("text")].toString().remove(u'&').trimmed() == text &&
                b[QStringLiteral("enabled")].toBool(true))
                return b.toObject();
    return QJsonObject();
}

QJsonObject FindSub(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue& s : state[QStringLiteral("subs")].toArray())
        if (s[QStringLiteral("cls")].toString() == cls) return s.toObject();
    return QJsonObject();
}

// The modal window in front of the main window, if any (a message box, a
// picker, a dialog).
QJsonObject ModalWindow(const QJsonObject& state) {
    QJsonObject found;
    for (const QJsonValue& w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("cls")].toString() != u"frmMain" && w[QStringLiteral("cls")].toString() != u"frmHelp")
            found = w.toObject();
    return found;
}

} // namespace

class TestRealProgram : public QObject {
    Q_OBJECT

    Desk desk_;
    QString shots_;
    QStringList faults_;
    QStringList log_;
    QSet<QString> seen_;
    int shotNo_ = 0;
    bool lost_ = false;
    QElapsedTimer clock_;

    // The faults in full (a test message is cut short), then the verdict.
    void Report() {
        if (faults_.isEmpty()) return;
        std::fprintf(stderr, "%s\n", qPrintable(faults_.join(u'\n')));
        QFAIL(
            qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults_.size()).arg(faults_.first().left(300))));
    }

    void Note(const QString& line) {
        if (qEnvironmentVariableIsSet("KV_REAL_VERBOSE"))
            std::fprintf(stderr, "%7.1f %s\n", clock_.elapsed() / 1000.0, qPrintable(line));
        log_ << line;
        if (log_.size() > 40) log_.removeFirst();
    }
    bool Lost() {
        if (desk_.Alive()) return false;
        if (!lost_) faults_ << desk_.Ending() + QStringLiteral("\nafter:\n") + log_.join(u'\n');
        lost_ = true;
        return true;
    }

    // Answers or closes whatever stands in front of the main window, the way
    // a user gets rid of it: a question with its "否" or "取消" (so nothing
    // is saved by accident), a note with "确定", a window with its "退出";
    // a drop-down list without buttons with Escape, with Enter, which picks
    // its current row, or at last by taking the pointer away from it (it
    // closes by itself then). Returns the state after.
    QJsonObject ClearModals(QJsonObject state, const QString& context) {
        int stubborn = 0;
        for (int round = 0; round < 16 && desk_.Alive(); ++round) {
            const QJsonObject modal = ModalWindow(state);
            if (modal.isEmpty()) return state;
            const QString cls = modal[QStringLiteral("cls")].toString();
            const QJsonArray buttons = modal[QStringLiteral("buttons")].toArray();
            const bool message = modal.contains(QStringLiteral("text"));
            Note(message ? QStringLiteral("%1: message \"%2\"").arg(context, modal[QStringLiteral("text")].toString())
                         : QStringLiteral("%1: window %2").arg(context, cls));
            const QJsonObject b =
                FindButton(buttons, {QStringLiteral("否"), QStringLiteral("取消"), QStringLiteral("退出"),
                                     QStringLiteral("关闭"), QStringLiteral("确定"), QStringLiteral("OK")});
            if (!b.isEmpty() && (message || stubborn < 3)) {
                desk_.Click(RectOf(b[QStringLiteral("rect")]));
                ++stubborn;
            } else if (stubborn < 4) {
                desk_.Key(QStringLiteral("Escape"));
                stubborn = 4;
            } else if (stubborn == 4) {
                desk_.Key(QStringLiteral("Return"));
                stubborn = 5;
            } else if (stubborn == 5) {
                desk_.Xdo({QStringLiteral("mousemove"), QStringLiteral("2"), QStringLiteral("1020")});
                for (int i = 0; i < 30 && ModalWindow(desk_.State()) == modal; ++i) QThread::msleep(200);
                stubborn = 6;
            } else {
                break;
            }
            state = desk_.Settled();
            if (ModalWindow(state).value(u"cls").toString() != cls) stubborn = 0;
        }
        if (!ModalWindow(state).isEmpty() && desk_.Alive()) {
            const QString cls = ModalWindow(state).value(u"cls").toString();
            faults_ << QStringLiteral("%1: could not get rid of %2").arg(context, cls);
            Shoot(QStringLiteral("stuck-") + cls);
        }
        return state;
    }

    void Shoot(const QString& name) {
        const QString path =
            QStringLiteral("%1/%2-%3.png").arg(shots_).arg(++shotNo_, 3, 10, QLatin1Char('0')).arg(name);
        if (!desk_.Shot(path) && desk_.Alive()) faults_ << QStringLiteral("no picture of ") + name;
    }

    // The frame of a work window lies inside the work area and shows the
    // whole window at no less than the size it is made for.
    void CheckPlace(const QJsonObject& state, const QJsonObject& sub) {
        const QString cls = sub[QStringLiteral("cls")].toString();
        const QRect work = RectOf(state[QStringLiteral("work")]);
        const QRect frame = RectOf(sub[QStringLiteral("frame")]);
        const QSize shown = RectOf(sub[QStringLiteral("inner")]).intersected(frame).size();
        const QJsonArray designed = sub[QStringLiteral("designed")].toArray();
        // No work window is made smaller than this: a frame below it has collapsed.
        const QSize least(240, 160);
        if (!work.contains(frame))
            faults_ << QStringLiteral("%1: its frame %2 lies outside the work area %3")
                           .arg(cls, Describe(frame), Describe(work));
        const QSize made(qMax(least.width(), designed[0].toInt()), qMax(least.height(), designed[1].toInt()));
        if (shown.width() < made.width() || shown.height() < made.height())
            faults_ << QStringLiteral("%1: its frame %2 shows %3x%4 of it, made for at least %5x%6")
                           .arg(cls, Describe(frame))
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(made.width())
                           .arg(made.height());
    }

    // Types into one place and deals with what follows; false when the
    // window went away meanwhile.
    bool TypeInto(const QString& cls, const QRect& at, bool cell, const QString& what) {
        Note(QStringLiteral("%1: typing into %2").arg(cls, what));
        desk_.Click(at, kTyped);
        if (cell) desk_.Key(QStringLiteral("Tab"));
        if (Lost()) return false;
        QJsonObject state = desk_.Settled();
        if (state.isEmpty()) {
            if (!Lost()) faults_ << QStringLiteral("%1: no answer after typing into %2").arg(cls, what);
            return false;
        }
        state = ClearModals(state, cls);
        return desk_.Alive() && !FindSub(state, cls).isEmpty();
    }

    // Everything done to one window that has just opened in the work area.
    void Exercise(const QString& cls, const QString& route) {
        QJsonObject state = desk_.Settled();
        const QJsonObject sub = FindSub(state, cls);
        Shoot(cls);
        CheckPlace(state, sub);
        const QJsonObject front = state[QStringLiteral("front")].toObject();
        if (front[QStringLiteral("cls")].toString() != cls) {
            faults_ << QStringLiteral("%1 (%2) did not come to the front").arg(cls, route);
            return CloseAll();
        }
        const QJsonArray controls = front[QStringLiteral("controls")].toArray();
        for (const QJsonValue& c : controls) {
            const QString name = c[QStringLiteral("name")].toString();
            bool open = true;
            if (c[QStringLiteral("k")].toString() == u"text") {
                open = TypeInto(cls, RectOf(c[QStringLiteral("rect")]), false, name);
            } else if (c[QStringLiteral("editable")].toBool()) {
                for (const QJsonValue& cell : c[QStringLiteral("cells")].toArray()) {
                    open = TypeInto(cls, RectOf(cell[QStringLiteral("rect")]), true,
                                    QStringLiteral("%1(%2,%3)")
                                        .arg(name)
                                        .arg(cell[QStringLiteral("r")].toInt())
                                        .arg(cell[QStringLiteral("c")].toInt()));
                    if (!open) break;
                }
            }
            if (!open) break;
        }
        CloseAll();
    }

    // Closes every work window, the one in front first, with its "退出" or,
    // where that is not to be seen, the close box of its frame, answering
    // what closing asks.
    void CloseAll() {
        QHash<QString, int> attempts;
        for (int round = 0; round < 12 && desk_.Alive(); ++round) {
            QJsonObject state = ClearModals(desk_.Settled(), QStringLiteral("closing"));
            const QJsonArray subs = state[QStringLiteral("subs")].toArray();
            if (subs.isEmpty()) return;
            const QJsonObject front = state[QStringLiteral("front")].toObject();
            QJsonObject sub = FindSub(state, front[QStringLiteral("cls")].toString());
            if (sub.isEmpty()) sub = subs.last().toObject();
            const QString cls = sub[QStringLiteral("cls")].toString();
            if (++attempts[cls] > 3) {
                faults_ << cls + QStringLiteral(" does not close");
                return;
            }
            Note(QStringLiteral("%1: closing").arg(cls));
            const QJsonObject exit = FindButton(front[QStringLiteral("buttons")].toArray(), {QStringLiteral("退出")});
            const QRect frame = RectOf(sub[QStringLiteral("frame")]);
            if (front[QStringLiteral("cls")].toString() == cls && !exit.isEmpty() &&
                frame.contains(RectOf(exit[QStringLiteral("rect")])))
                desk_.Click(RectOf(exit[QStringLiteral("rect")]));
            else
                desk_.Click(RectOf(sub[QStringLiteral("close")]));
        }
    }

    // After a menu item or tree node was clicked: what opened, if anything.
    void AfterOpening(const QJsonObject& before, const QString& route) {
        QJsonObject state = desk_.Settled();
        if (Lost()) return;
        QSet<QString> had;
        for (const QJsonValue& s : before[QStringLiteral("subs")].toArray()) had << s[QStringLiteral("cls")].toString();
        QString opened;
        for (const QJsonValue& s : state[QStringLiteral("subs")].toArray())
            if (!had.contains(s[QStringLiteral("cls")].toString())) opened = s[QStringLiteral("cls")].toString();
        if (opened.isEmpty()) {
            // A window run modally, a message, or nothing at all.
            const QJsonObject modal = ModalWindow(state);
            if (!modal.isEmpty()) {
                const QString cls = modal[QStringLiteral("cls")].toString();
                if (!seen_.contains(cls) && !modal.contains(QStringLiteral("text"))) {
                    seen_ << cls;
                    Shoot(cls);
                    const QJsonArray controls = state[QStringLiteral("front")][QStringLiteral("controls")].toArray();
                    for (const QJsonValue& c : controls) {
                        if (c[QStringLiteral("k")].toString() != u"text") continue;
                        Note(QStringLiteral("%1: typing into %2").arg(cls, c[QStringLiteral("name")].toString()));
                        desk_.Click(RectOf(c[QStringLiteral("rect")]), kTyped);
                        if (Lost()) return;
                    }
                }
                ClearModals(desk_.Settled(), route);
            }
            return;
        }
        Note(QStringLiteral("%1 opened %2").arg(route, opened));
        if (seen_.contains(opened)) {
            CloseAll();
            return;
        }
        seen_ << opened;
        Exercise(opened, route);
    }

    QJsonObject OpenMenu(const QString& menuText) {
        const QJsonObject state = desk_.Settled();
        for (const QJsonValue& m : state[QStringLiteral("menubar")].toArray()) {
            if (m[QStringLiteral("text")].toString() != menuText) continue;
            desk_.Click(RectOf(m[QStringLiteral("rect")]));
            return desk_.Settled();
        }
        return QJsonObject();
    }

    void ClickNav(const QString& groupKey, const QString& itemKey) {
        QJsonObject state = desk_.Settled();
        for (const QJsonValue& g : state[u"nav"][u"groups"].toArray())
            if (g[QStringLiteral("key")].toString() == groupKey) desk_.Click(RectOf(g[QStringLiteral("rect")]));
        state = desk_.Settled();
        for (const QJsonValue& i : state[u"nav"][u"items"].toArray())
            if (i[QStringLiteral("key")].toString() == itemKey) desk_.Click(RectOf(i[QStringLiteral("rect")]));
    }

    // Starts the program in a program folder of its own (so the run changes
    // no shipped file) and opens the start page's sample book; the state
    // after, or a failed test.
    QJsonObject StartOnSampleBook(QTemporaryDir& dir, bool pinyin = false,
                                  const std::function<void(const QString& book)>& prepare = {}) {
        desk_.Stop();
        faults_.clear();
        lost_ = false;
        [&] {
            QVERIFY(dir.isValid());
            QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
            QFile::setPermissions(dir.path(), own);
            const QDir bin(QStringLiteral(KV_BIN_DIR));
            for (const QFileInfo& f : bin.entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(f.absoluteFilePath(), dir.filePath(f.fileName())));
            QDir(dir.path()).mkpath(QStringLiteral("help"));
            for (const QFileInfo& f : QDir(bin.filePath(QStringLiteral("help"))).entryInfoList(QDir::Files))
                QFile::copy(f.absoluteFilePath(), dir.filePath(QStringLiteral("help/") + f.fileName()));
            if (prepare) prepare(dir.filePath(QStringLiteral("Sample.kv")));
            const QString trouble = desk_.Start(dir.path(), pinyin);
            QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        }();
        if (QTest::currentTestFailed()) return QJsonObject();

        // The start page, then its sample book.
        QJsonObject state;
        [&] {
            QJsonObject welcome;
            for (int i = 0; i < 100 && welcome.isEmpty(); ++i) {
                QThread::msleep(100);
                state = desk_.State();
                welcome = FindWindow(state, QStringLiteral("frmWelcome"));
                QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
            }
            QVERIFY2(!welcome.isEmpty(), "the start page did not show");
            Shoot(QStringLiteral("frmWelcome"));
            const QJsonObject sample =
                FindButton(welcome[QStringLiteral("buttons")].toArray(), {QStringLiteral("样本账套")});
            QVERIFY(!sample.isEmpty());
            desk_.Click(RectOf(sample[QStringLiteral("rect")]));
            state = ClearModals(desk_.Settled(), QStringLiteral("start"));
            QVERIFY2(!state[QStringLiteral("menubar")].toArray().isEmpty(), "the main window has no menus");
            Shoot(QStringLiteral("frmMain"));
        }();
        return state;
    }

    // Opens the work window of a menu item by its text; the window's entry
    // in the state, empty when it did not open.
    QJsonObject OpenByMenu(const QString& itemText, const QString& cls) {
        for (const QJsonValue& m : desk_.Settled()[QStringLiteral("menubar")].toArray()) {
            const QJsonObject open = OpenMenu(m[QStringLiteral("text")].toString());
            for (const QJsonValue& a : open[QStringLiteral("popup")].toArray()) {
                if (a[QStringLiteral("text")].toString() != itemText) continue;
                desk_.Click(RectOf(a[QStringLiteral("rect")]));
                const QJsonObject state = ClearModals(desk_.Settled(), itemText);
                return state[QStringLiteral("front")][QStringLiteral("cls")].toString() == cls
                           ? state[QStringLiteral("front")].toObject()
                           : QJsonObject();
            }
            desk_.Key(QStringLiteral("Escape"));
        }
        return QJsonObject();
    }

    // Types text into a place as a user would: a click, and once the program
    // has dealt with it (a box left may look something up) the keys, then
    // what reads the result back. xdotool types a character without a key
    // by giving a spare key that character for the moment it presses it,
    // and the program fetches the keyboard's keys when it hears of the
    // change: now and then it finds the key given back already and the
    // character never arrives, whatever the program does with it. So the
    // typing is tried again, three times at most; a program that drops the
    // character drops it every time. With replace, Ctrl+A first selects
    // what the box holds; after, the keys that end the typing (Tab).
    QString TypeUntil(const QRect& at, const QString& text, const QString& expected,
                      const std::function<QString()>& read, bool replace = false, const QString& after = QString()) {
        QString got;
        for (int attempt = 0; attempt < 3; ++attempt) {
            desk_.Click(at);
            desk_.Settled();
            if (replace) desk_.Key(QStringLiteral("ctrl+a"));
            desk_.Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
            if (!after.isEmpty()) desk_.Key(after);
            got = read();
            if (got == expected) break;
            Note(QStringLiteral("typed %1, read %2").arg(text, got));
        }
        return got;
    }

    static QJsonObject ControlNamed(const QJsonObject& front, const QString& name) {
        for (const QJsonValue& c : front[QStringLiteral("controls")].toArray())
            if (c[QStringLiteral("name")].toString() == name) return c.toObject();
        return QJsonObject();
    }

    static QJsonObject CellOf(const QJsonObject& grid, int row, int col) {
        for (const QJsonValue& c : grid[QStringLiteral("cells")].toArray())
            if (c[QStringLiteral("r")].toInt() == row && c[QStringLiteral("c")].toInt() == col) return c.toObject();
        return QJsonObject();
    }

private slots:
    // The pictures of every case go to one folder, emptied by the first case.
    void initTestCase() {
        shots_ = qEnvironmentVariable("KV_SHOTS_DIR", QStringLiteral(KV_BIN_DIR "/../shots/real_program"));
        QVERIFY(QDir().mkpath(shots_));
    }

    void everyWindowUnderRealInput() {
        clock_.start();
        QDir(shots_).removeRecursively();
        QVERIFY(QDir().mkpath(shots_));

        QTemporaryDir dir;
        QJsonObject state = StartOnSampleBook(dir);
        if (QTest::currentTestFailed()) return;

        // Every item of the menus that opens a window.
        QList<QPair<QString, QString>> items; // menu text, item name
        for (const QJsonValue& m : state[QStringLiteral("menubar")].toArray()) {
            const QString menu = m[QStringLiteral("text")].toString();
            if (menu.startsWith(u"窗口")) continue; // the window menu arranges, it opens nothing
            const QJsonObject open = OpenMenu(menu);
            for (const QJsonValue& a : open[QStringLiteral("popup")].toArray()) {
                const QString name = a[QStringLiteral("name")].toString();
                if (a[QStringLiteral("separator")].toBool() || !a[QStringLiteral("enabled")].toBool() ||
                    a[QStringLiteral("checkable")].toBool() || kSkippedItems.contains(name))
                    continue;
                items << qMakePair(menu, name);
            }
            desk_.Key(QStringLiteral("Escape"));
        }
        QVERIFY2(items.size() > 40, qPrintable(QString::number(items.size())));
        for (const auto& [menu, name] : items) {
            if (Lost()) break;
            const QJsonObject before = desk_.Settled();
            const QJsonObject open = OpenMenu(menu);
            bool clicked = false;
            for (const QJsonValue& a : open[QStringLiteral("popup")].toArray()) {
                if (a[QStringLiteral("name")].toString() != name) continue;
                Note(QStringLiteral("menu %1 / %2").arg(menu, a[QStringLiteral("text")].toString()));
                desk_.Click(RectOf(a[QStringLiteral("rect")]));
                clicked = true;
                break;
            }
            if (!clicked) {
                desk_.Key(QStringLiteral("Escape"));
                faults_ << QStringLiteral("the menu item %1 of %2 is not there").arg(name, menu);
                continue;
            }
            AfterOpening(before, QStringLiteral("menu ") + name);
        }

        if (Lost()) return Report();

        // Every node of the navigation tree, group by group and item by item.
        state = desk_.Settled();
        QList<QPair<QString, QString>> navItems; // group key, item key
        for (const QJsonValue& g : state[u"nav"][u"groups"].toArray()) {
            desk_.Click(RectOf(g[QStringLiteral("rect")]));
            const QJsonObject inGroup = desk_.Settled();
            for (const QJsonValue& i : inGroup[u"nav"][u"items"].toArray())
                navItems << qMakePair(g[QStringLiteral("key")].toString(), i[QStringLiteral("key")].toString());
        }
        QVERIFY(!navItems.isEmpty());
        QSet<QString> keysDone;
        for (const auto& [group, item] : navItems) {
            if (Lost()) break;
            ClickNav(group, item);
            const QJsonArray nodes = desk_.Settled()[u"nav"][u"tree"].toArray();
            for (const QJsonValue& n : nodes) {
                const QString key = n[QStringLiteral("key")].toString();
                // A window met already through the menus or another node is not opened again.
                if (!n[QStringLiteral("leaf")].toBool() || key.isEmpty() || keysDone.contains(key) ||
                    seen_.contains(n[QStringLiteral("cls")].toString()))
                    continue;
                keysDone << key;
                if (Lost()) break;
                const auto showsNode = [&key](const QJsonObject& st) {
                    for (const QJsonValue& again : st[u"nav"][u"tree"].toArray())
                        if (again[QStringLiteral("key")].toString() == key) return true;
                    return false;
                };
                QJsonObject before = desk_.Settled();
                if (!showsNode(before)) {
                    ClickNav(group, item);
                    before = desk_.Settled();
                }
                for (const QJsonValue& again : before[u"nav"][u"tree"].toArray())
                    if (again[QStringLiteral("key")].toString() == key) {
                        Note(QStringLiteral("tree %1").arg(key));
                        desk_.Click(RectOf(again[QStringLiteral("rect")]));
                    }
                AfterOpening(before, QStringLiteral("tree ") + key);
            }
        }

        qInfo("%d windows in %.1f s; pictures in %s", int(seen_.size()), clock_.elapsed() / 1000.0, qPrintable(shots_));
        Lost();
        Report();
    }

    // A user of "自定义组" who takes over by 更换用户 (Ctrl+G) from the
    // administrator sees the navigation of its own rights: the tree the
    // administrator opened is gone, the bar holds the user's module alone,
    // and its item lists only the window the user reads.
    void restrictedUserAfterChangeOfUser() {
        QTemporaryDir dir;
        StartOnSampleBook(dir, false, [](const QString& book) {
            Connection conn;
            conn.Open(book);
            conn.Execute(
                QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('clerk', '自定义组', 'pw')"));
            conn.Execute(
                QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable, "
                               "IsEditable, IsAddNew, IsDeletable) SELECT 'clerk', MenuID, MenuName, MenuKey, "
                               "MenuIco, 1, 0, 0, 0 FROM guserform WHERE UserName='System' AND MenuID IN "
                               "('A', 'AB', 'ABA')"));
            conn.Close();
        });
        if (QTest::currentTestFailed()) return;

        ClickNav(QStringLiteral("A"), QStringLiteral("AB"));
        QJsonObject state = desk_.Settled();
        QStringList tree;
        for (const QJsonValue& n : state[u"nav"][u"tree"].toArray()) tree << n[u"key"].toString();
        QVERIFY2(tree.contains(QStringLiteral("sCashSale")), qPrintable(tree.join(u' ')));
        Shoot(QStringLiteral("administrator-tree"));

        desk_.Key(QStringLiteral("ctrl+g"));
        state = desk_.Settled();
        QVERIFY2(!FindWindow(state, QStringLiteral("frmMChgUser")).isEmpty(), "更换用户 did not open");
        desk_.Key(QStringLiteral("ctrl+a"));
        desk_.Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("clerk")});
        desk_.Key(QStringLiteral("Return"));
        desk_.Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("pw")});
        desk_.Key(QStringLiteral("Return"));
        state = desk_.Settled();
        QVERIFY2(FindWindow(state, QStringLiteral("frmMChgUser")).isEmpty(), "更换用户 did not take the user");
        QVERIFY2(state[u"nav"][u"tree"].toArray().isEmpty(), "the administrator's tree is still shown");
        QStringList groups;
        for (const QJsonValue& g : state[u"nav"][u"groups"].toArray()) groups << g[u"key"].toString();
        QCOMPARE(groups, QStringList{QStringLiteral("A")});
        Shoot(QStringLiteral("restricted-after-change-of-user"));

        ClickNav(QStringLiteral("A"), QStringLiteral("AB"));
        state = desk_.Settled();
        tree.clear();
        for (const QJsonValue& n : state[u"nav"][u"tree"].toArray()) tree << n[u"key"].toString();
        QCOMPARE(tree, (QStringList{QStringLiteral("Root"), QStringLiteral("sOrder")}));
        Shoot(QStringLiteral("restricted-tree"));
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
    }

    // Chinese typed through the window system (xdotool maps each character
    // to a key of its own, with no input method) goes into a grid cell,
    // before the cell is edited and while it is, and into the text boxes.
    void chineseTypedIntoACellAndTextBoxes() {
        QTemporaryDir dir;
        StartOnSampleBook(dir);
        if (QTest::currentTestFailed()) return;

        // The voucher's 摘要, the first column of its lines.
        QJsonObject voucher = OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher"));
        QVERIFY2(!voucher.isEmpty(), "the voucher window did not open");
        const QJsonObject summary = CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0);
        QVERIFY(!summary.isEmpty());
        // Leaving the number box of a new voucher the first time starts the
        // voucher again and puts the focus on its word: a second click. The
        // first character reaches the cell before its edit opens.
        desk_.Click(RectOf(summary[QStringLiteral("rect")]));
        desk_.Settled();
        const QString typed = QStringLiteral("中AbCdEF'文x9");
        QCOMPARE(
            TypeUntil(
                RectOf(summary[QStringLiteral("rect")]), typed, typed,
                [&] {
                    const QJsonObject front = desk_.Settled()[QStringLiteral("front")].toObject();
                    return CellOf(ControlNamed(front, QStringLiteral("vsF1")), 1, 0)[QStringLiteral("text")].toString();
                },
                false, QStringLiteral("Tab")),
            typed);
        Shoot(QStringLiteral("chinese-in-voucher"));
        CloseAll();

        // A plain text box and a lookup box of the purchase order, which
        // refuses the apostrophe in every field.
        QJsonObject order = OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder"));
        QVERIFY2(!order.isEmpty(), "the purchase order window did not open");
        for (const QString& name : {QStringLiteral("txtNote"), QStringLiteral("kvtPOrderNo")}) {
            const QString shown = QStringLiteral("中AbC文x9");
            QCOMPARE(TypeUntil(
                         RectOf(ControlNamed(order, name)[QStringLiteral("rect")]), QStringLiteral("中AbC'文x9"), shown,
                         [&] {
                             order = ClearModals(desk_.Settled(), name)[QStringLiteral("front")].toObject();
                             return ControlNamed(order, name)[QStringLiteral("text")].toString();
                         },
                         true),
                     shown);
        }
        Shoot(QStringLiteral("chinese-in-order"));
        CloseAll();
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));
    }

    // A long line pasted with Ctrl+V into a box without a limit, through the
    // window system: the line is made in the program itself, a short text
    // copied and pasted after itself until it is 8,192 characters long; then
    // the whole line pasted over the box's text. The window answers again at
    // once, with the whole line in the box.
    void aLongPasteAnswersAtOnce() {
        QTemporaryDir dir;
        StartOnSampleBook(dir);
        if (QTest::currentTestFailed()) return;
        QJsonObject chooser = OpenByMenu(QStringLiteral("销售报表"), QStringLiteral("frmSfixreport"));
        QVERIFY2(!chooser.isEmpty(), "销售报表 did not open");
        const QRect box = RectOf(ControlNamed(chooser, QStringLiteral("kvtStartdate"))[u"rect"]);
        const auto shown = [&] {
            return ControlNamed(desk_.Settled()[u"front"].toObject(), QStringLiteral("kvtStartdate"))[u"text"]
                .toString();
        };
        QCOMPARE(TypeUntil(box, QStringLiteral("9现"), QStringLiteral("9现"), shown, true), QStringLiteral("9现"));
        for (int round = 0; round < 12; ++round) {
            desk_.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("End"),
                       QStringLiteral("ctrl+v")});
            desk_.Settled();
        }
        const QString line = shown();
        QCOMPARE(line.size(), 8192);
        desk_.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        desk_.Settled();
        QElapsedTimer took;
        took.start();
        desk_.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
        const QString pasted = shown();
        const qint64 ms = took.elapsed();
        Note(QStringLiteral("8,192 characters pasted in %1 ms").arg(ms));
        Shoot(QStringLiteral("long-paste"));
        QCOMPARE(pasted, line);
        QVERIFY2(ms < 2000, qPrintable(QStringLiteral("8,192 characters pasted in %1 ms").arg(ms)));
        CloseAll();
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));
    }

    // Chinese composed with a pinyin input method (ibus and its libpinyin
    // engine, as on a Chinese desktop): the letters go to the input method,
    // which shows them composed in the place typed into and hands over the
    // characters chosen (space takes the first candidate, a digit the one of
    // its number). In a grid cell not yet edited, the first letter opens the
    // cell's edit and the composing goes on in it: the composing lost
    // there leaves another word ("各国" for "hongguo") or nothing in the cell.
    void chineseComposedWithAnInputMethod() {
        const QString missing = Desk::PinyinMissing();
        if (!missing.isEmpty()) QSKIP(qPrintable(QStringLiteral("no pinyin input method to type with: ") + missing));
        QTemporaryDir dir;
        StartOnSampleBook(dir, true);
        if (QTest::currentTestFailed()) return;

        const auto compose = [this](const QString& shot) {
            desk_.Xdo(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("zhongguo")});
            desk_.Settled();
            Shoot(shot);
            desk_.Key(QStringLiteral("space"));
            desk_.Xdo(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("renmin1")});
        };
        const QString word = QStringLiteral("中国人民");

        QJsonObject voucher = OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher"));
        QVERIFY2(!voucher.isEmpty(), "the voucher window did not open");
        const QRect summary = RectOf(CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0)[u"rect"]);
        QVERIFY(!summary.isEmpty());
        // The first click leaves the new voucher's number box (which starts
        // the voucher again); the second puts the focus on the summary.
        desk_.Click(summary);
        desk_.Settled();
        desk_.Click(summary);
        desk_.Settled();
        compose(QStringLiteral("pinyin-composing-in-voucher"));
        desk_.Key(QStringLiteral("Tab"));
        voucher = desk_.Settled()[u"front"].toObject();
        QCOMPARE(CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0)[u"text"].toString(), word);
        Shoot(QStringLiteral("pinyin-in-voucher"));
        CloseAll();

        QJsonObject order = OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder"));
        QVERIFY2(!order.isEmpty(), "the purchase order window did not open");
        desk_.Click(RectOf(ControlNamed(order, QStringLiteral("txtNote"))[u"rect"]));
        desk_.Settled();
        compose(QStringLiteral("pinyin-composing-in-order"));
        order = ClearModals(desk_.Settled(), QStringLiteral("txtNote"))[u"front"].toObject();
        QCOMPARE(ControlNamed(order, QStringLiteral("txtNote"))[u"text"].toString(), word);
        Shoot(QStringLiteral("pinyin-in-order"));
        CloseAll();
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestRealProgram)
#include "test_real_program.moc"
