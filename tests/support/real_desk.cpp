#include "support/real_desk.h"

#include "support/busy_cores.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <vector>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

QRect RectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString Desk::Start(const QString& folder, bool pinyin) {
    folder_ = folder;
    reply_.clear();
    // KV_REAL_LOAD: the whole run on a busy machine, from the first start on.
    Load::KeepBusyIfAsked();
    // The server and the program go when this test goes, however it ends.
    for (QProcess* p : {&xvfb_, &wm_, &ibus_, &prog_, &clip_})
        p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // KV_REAL_DISPLAY: the display's number, where a machine shared by
    // several desks gives each its own; else the server takes a free one.
    const QByteArray fixed = qgetenv("KV_REAL_DISPLAY");
    QStringList args{
        QStringLiteral("-displayfd"),   QStringLiteral("1"),         QStringLiteral("-screen"), QStringLiteral("0"),
        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")};
    if (!fixed.isEmpty()) args.prepend(QStringLiteral(":") + QString::fromLatin1(fixed));
    xvfb_.start(QStringLiteral("Xvfb"), args);
    if (!xvfb_.waitForStarted(kHangMs)) return QStringLiteral("Xvfb does not start (package xvfb)");
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < kHangMs && xvfb_.state() == QProcess::Running) {
        xvfb_.waitForReadyRead(200);
        number += xvfb_.readAllStandardOutput();
    }
    if (!number.contains('\n')) return QStringLiteral("Xvfb gave no display");
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is missing (package xdotool)");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    xdoEnv_ = env;
    if (const QString trouble = StartWindowManager(); !trouble.isEmpty()) return trouble;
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
    if (!prog_.waitForStarted(kHangMs)) return QStringLiteral("korvana does not start");
    mark_ = 0;
    return QString();
}

void Desk::Stop() {
    if (qEnvironmentVariableIsSet("KV_REAL_VERBOSE") && asked_.count)
        std::fprintf(
            stderr, "desk: %d answers in %.1f s, %d window manager rounds in %.1f s, %d xdotool runs in %.1f s\n",
            asked_.count, asked_.ms / 1000.0, synced_.count, synced_.ms / 1000.0, typed_.count, typed_.ms / 1000.0);
    asked_ = synced_ = typed_ = Spent{};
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
    StopClipboard();
    if (xcb_) {
        xcb_disconnect(xcb_);
        xcb_ = nullptr;
    }
    if (wm_.state() != QProcess::NotRunning) {
        wm_.terminate();
        if (!wm_.waitForFinished(3000)) wm_.kill();
        wm_.waitForFinished(3000);
    }
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(3000)) xvfb_.kill();
    }
}

QString Desk::PinyinMissing() {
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

QString Desk::Ending() {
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
        .arg(prog_.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("normally"), tail);
}

QByteArray Desk::Ask(const QByteArray& request, int timeoutMs) {
    if (!Alive()) return QByteArray();
    prog_.write(request + '\n');
    QElapsedTimer t;
    t.start();
    ++asked_.count;
    while (!reply_.contains('\n')) {
        if (!Alive()) return QByteArray();
        if (t.elapsed() > timeoutMs) {
            std::fprintf(stderr, "desk: no answer to \"%s\" in %d s\n", request.constData(), timeoutMs / 1000);
            return QByteArray();
        }
        prog_.waitForReadyRead(100);
        reply_ += prog_.readAllStandardOutput();
    }
    asked_.ms += t.elapsed();
    const int end = reply_.indexOf('\n');
    QByteArray line = reply_.left(end);
    reply_.remove(0, end + 1);
    return line;
}

// The probe is asked by another way than the keys come: the program may
// read the question before the keys sent ahead of it, and answer with the
// state before them. So the desk first writes a new mark on the root window,
// which reaches the program after everything the server sent it before, and
// the probe answers once the program has had the mark and done the work it
// found (see shell/probe.h).
QJsonObject Desk::State() {
    if (!xcb_ || xcb_connection_has_error(xcb_)) return QJsonObject();
    const quint32 mark = ++mark_;
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root,
                        markAtom_, XCB_ATOM_CARDINAL, 32, 1, &mark);
    xcb_flush(xcb_);
    return QJsonDocument::fromJson(Ask("state " + QByteArray::number(mark))).object();
}

// What the program did in answer may bring the window manager in (a window
// shown is framed, placed and given the keyboard), and that the program in
// its turn: the state is asked again once the window manager has done all
// it was sent, until two answers in a row are alike.
QJsonObject Desk::Settled() {
    QJsonObject last = State();
    for (int i = 0; i < 50 && Alive(); ++i) {
        Sync();
        const QJsonObject now = State();
        if (now == last) return now;
        last = now;
    }
    return last;
}

QJsonObject Desk::WaitFor(const std::function<bool(const QJsonObject&)>& shown, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    QJsonObject state = Settled();
    while (!shown(state) && Alive() && t.elapsed() < timeoutMs) {
        // Only the program's own clock moves it on (a note that closes by
        // itself): look again in a while.
        QThread::msleep(50);
        state = Settled();
    }
    return state;
}

qint64 Desk::CpuMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(prog_.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name in brackets: utime and stime are
    // the 12th and 13th of them, in clock ticks.
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13) return -1;
    return (f[11].toLongLong() + f[12].toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

bool Desk::Shot(const QString& path) { return Ask("shot " + path.toUtf8()) == "ok"; }

QList<quint32> Desk::Stacking() {
    QList<quint32> out;
    if (!xcb_ || xcb_connection_has_error(xcb_)) return out;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(xcb_, xcb_intern_atom(xcb_, 0, uint16_t(strlen(name)), name), nullptr);
    if (!atom) return out;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(xcb_, xcb_get_property(xcb_, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    free(atom);
    if (!r) return out;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / int(sizeof(xcb_window_t)); ++i) out << ids[i];
    free(r);
    return out;
}

quint32 Desk::KeyboardWindow() {
    if (!xcb_ || xcb_connection_has_error(xcb_)) return 0;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr);
    const quint32 at = r ? r->focus : 0;
    free(r);
    return at;
}

void Desk::Xdo(const QStringList& args) {
    if (const qsizetype at = args.indexOf(QStringLiteral("type")); at >= 0) GiveKeys(args.mid(at + 1).join(QString()));
    Sync();
    QProcess xdo;
    xdo.setProcessEnvironment(xdoEnv_);
    QElapsedTimer t;
    t.start();
    xdo.start(QStringLiteral("xdotool"), args);
    if (!xdo.waitForFinished(kHangMs)) {
        xdo.kill();
        xdo.waitForFinished();
    }
    ++typed_.count;
    typed_.ms += t.elapsed();
    Sync();
}

// Every character of text that no key of the server's keyboard gives (中 in
// "XaB9'中Q") gets a spare key of its own for the rest of the run. xdotool
// would give one a spare key only for the moment it types it and take it back
// at once: each change of the keyboard has the window manager and the
// program fetch the keyboard again, which takes the window manager a third of
// a second on a busy machine, and the program, fetching it late, now and then
// finds the key taken back and the character lost. Given here, a character
// changes the keyboard once, and xdotool types it by its key as any other.
void Desk::GiveKeys(const QString& text) {
    if (!xcb_ || xcb_connection_has_error(xcb_)) return;
    const xcb_setup_t* setup = xcb_get_setup(xcb_);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        xcb_, xcb_get_keyboard_mapping(xcb_, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map) return;
    const int per = map->keysyms_per_keycode;
    std::vector<xcb_keysym_t> syms(xcb_get_keyboard_mapping_keysyms(map),
                                   xcb_get_keyboard_mapping_keysyms(map) + count * per);
    free(map);
    bool changed = false;
    for (const char32_t c : text.toUcs4()) {
        // The keyboard's symbol of a character: Latin-1 as it is, the rest of
        // Unicode with the flag 0x01000000.
        const xcb_keysym_t sym = c < 0x100 ? xcb_keysym_t(c) : xcb_keysym_t(0x01000000 | c);
        if (c < 0x20 || std::find(syms.begin(), syms.end(), sym) != syms.end()) continue;
        int spare = -1;
        for (int k = 0; k < count && spare < 0; ++k)
            if (std::all_of(syms.begin() + k * per, syms.begin() + (k + 1) * per,
                            [](xcb_keysym_t s) { return s == 0; }))
                spare = k;
        if (spare < 0) return;
        // The same character with Shift or without.
        std::fill(syms.begin() + spare * per, syms.begin() + spare * per + qMin(per, 2), sym);
        xcb_change_keyboard_mapping(xcb_, 1, xcb_keycode_t(first + spare), uint8_t(per), &syms[size_t(spare * per)]);
        changed = true;
    }
    if (!changed) return;
    xcb_flush(xcb_);
    // The program has the new keys before the first is typed.
    State();
}

// The window manager takes a click through a grab of its own before the
// program gets it (a click into a window activates and raises it) and hands
// it on in its turn, which may come some hundred milliseconds later on a busy
// machine; keys typed meanwhile would reach the program before the click,
// and a state read then is the one before it. Likewise a window the program
// has just shown gets the keyboard from the window manager in its turn. So
// before and after xdotool the desk asks the window manager something it
// answers in its turn, the frame a window of the desk's own (which never
// shows) would have, and awaits the answer: what went before has been dealt
// with.
bool Desk::Sync(int timeoutMs) {
    if (!xcb_ || xcb_connection_has_error(xcb_)) return false;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = asker_;
    ask.type = askAtom_;
    xcb_send_event(xcb_, 0, xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(xcb_);
    QElapsedTimer t;
    t.start();
    ++synced_.count;
    const auto tally = qScopeGuard([&] { synced_.ms += t.elapsed(); });
    while (t.elapsed() < timeoutMs) {
        pollfd fd{xcb_get_file_descriptor(xcb_), POLLIN, 0};
        poll(&fd, 1, int(qMax<qint64>(1, timeoutMs - t.elapsed())));
        bool answered = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(xcb_)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == answerAtom_)
                answered = true;
            free(e);
        }
        if (answered) return true;
        if (xcb_connection_has_error(xcb_)) return false;
    }
    return false;
}

void Desk::Click(const QRect& r, const QString& text) {
    Xdo({QStringLiteral("mousemove"), QString::number(r.center().x()), QString::number(r.center().y()),
         QStringLiteral("click"), QStringLiteral("1")});
    if (!text.isEmpty()) Type(text, 6);
}
// A character the keyboard lacks, named as xdotool names it ("U8BB0"), gets
// a key of its own first, as typed text does (GiveKeys): xdotool would borrow
// a key for it and give it back before a program a few milliseconds behind
// has read the key, which then carries nothing. So at every pace, one key at
// a time as well as a burst.
void Desk::GiveNamedKeys(const QStringList& keys) {
    QString lacking;
    static const QRegularExpression kUnicodeKey(QStringLiteral("^U([0-9A-Fa-f]{4,6})$"));
    for (const QString& k : keys)
        if (const QRegularExpressionMatch m = kUnicodeKey.match(k); m.hasMatch())
            lacking += QString::fromUcs4(std::u32string(1, char32_t(m.captured(1).toUInt(nullptr, 16))).c_str(), 1);
    if (!lacking.isEmpty()) GiveKeys(lacking);
}

void Desk::Key(const QString& key) {
    GiveNamedKeys({key});
    Xdo({QStringLiteral("key"), key});
}
void Desk::Burst(const QStringList& keys, bool holdStill, int delayMs) {
    const qint64 pid = prog_.processId();
    if (pid <= 0) return;
    GiveNamedKeys(keys);
    const QStringList run =
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(holdStill ? 0 : delayMs)} + keys;
    if (!holdStill) return Xdo(run);
    // The window manager has dealt with what went before; then the program
    // stops, the keys go to the window that has the keyboard, and it goes on.
    Sync();
    ::kill(pid_t(pid), SIGSTOP);
    const auto goOn = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
    Xdo(run);
}
void Desk::Type(const QString& text, int delayMs) {
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text});
}

void Desk::StopClipboard() {
    if (clip_.state() == QProcess::NotRunning) return;
    clip_.terminate();
    if (!clip_.waitForFinished(3000)) clip_.kill();
    clip_.waitForFinished(3000);
}

bool Desk::SetClipboard(const QString& text) {
    StopClipboard();
    clip_.setProcessEnvironment(xdoEnv_);
    // -quiet keeps xclip in the foreground, serving the text, until it is stopped.
    clip_.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-quiet")});
    if (!clip_.waitForStarted(kHangMs)) return false;
    clip_.write(text.toUtf8());
    clip_.waitForBytesWritten(3000);
    clip_.closeWriteChannel();
    // It owns the clipboard once it has read its input: the clipboard read
    // back tells.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kHangMs && clip_.state() == QProcess::Running) {
        QProcess out;
        out.setProcessEnvironment(xdoEnv_);
        out.start(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        out.waitForFinished(kHangMs);
        if (QString::fromUtf8(out.readAllStandardOutput()) == text) return true;
        QThread::msleep(50);
    }
    return false;
}

// The desktop's window manager on the server, as a user's session has one:
// it frames the program's windows, places them and gives the keyboard to
// the window it activates. openbox, with the system's own settings and none
// of the machine's user (its settings, caches and data in the program's
// folder), without a session manager or a session bus. It is up once it
// answers (Sync).
QString Desk::StartWindowManager() {
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return QStringLiteral("openbox is missing (package openbox)");
    QProcessEnvironment env = xdoEnv_;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_ + QStringLiteral("/wm/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder_ + QStringLiteral("/wm/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder_ + QStringLiteral("/wm/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_);
    env.remove(QStringLiteral("SESSION_MANAGER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    wm_.setProcessEnvironment(env);
    wm_.setStandardErrorFile(folder_ + QStringLiteral("/openbox.txt"));
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!wm_.waitForStarted(kHangMs)) return QStringLiteral("openbox does not start");
    // The desk's own line to the server, and a window of its own that never
    // shows, to ask the window manager through.
    xcb_ = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(xcb_)) return QStringLiteral("no connection to the X server %1").arg(display_);
    const auto intern = [this](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(xcb_, xcb_intern_atom(xcb_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    askAtom_ = intern("_NET_REQUEST_FRAME_EXTENTS");
    markAtom_ = intern("_KORVANA_PROBE_MARK");
    answerAtom_ = intern("_NET_FRAME_EXTENTS");
    asker_ = xcb_generate_id(xcb_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(xcb_, 0, asker_, xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kHangMs && wm_.state() == QProcess::Running)
        if (Sync(500)) return QString();
    QFile err(folder_ + QStringLiteral("/openbox.txt"));
    const QString said = err.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(err.readAll()).right(800) : QString();
    return QStringLiteral("the window manager (openbox) did not come up on %1 (%2); it said: %3")
        .arg(display_,
             wm_.state() == QProcess::Running ? QStringLiteral("no answer after %1 s").arg(kHangMs / 1000)
                                              : QStringLiteral("it ended with exit %1").arg(wm_.exitCode()),
             said);
}

// The input method's daemon on the server, with its settings and caches
// in the program's folder and kept in memory, on no session bus: nothing
// of the machine's user is read or changed, and nothing stays behind. Its
// engine is set to pinyin before the program starts.
QString Desk::StartPinyin(QProcessEnvironment& env) {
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
    if (!ibus_.waitForStarted(kHangMs)) return QStringLiteral("ibus-daemon does not start");
    QElapsedTimer t;
    t.start();
    // Setting the engine answers a failure even when it succeeds: the
    // engine in use tells.
    while (t.elapsed() < kHangMs && ibus_.state() == QProcess::Running) {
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
QByteArray Desk::Ibus(const QStringList& args) {
    QProcess ibus;
    ibus.setProcessEnvironment(ibusEnv_);
    ibus.start(QStringLiteral("ibus"), args);
    if (!ibus.waitForFinished(kHangMs)) {
        ibus.kill();
        ibus.waitForFinished();
    }
    return ibus.readAllStandardOutput().trimmed();
}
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

QJsonObject ModalWindow(const QJsonObject& state) {
    // A message stands in front of the window that asked it, wherever the
    // list of windows has it.
    QJsonObject found, message;
    for (const QJsonValue& w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("cls")].toString() != u"frmMain" && w[QStringLiteral("cls")].toString() != u"frmHelp") {
            found = w.toObject();
            if (found.contains(QStringLiteral("text"))) message = found;
        }
    return message.isEmpty() ? found : message;
}

void DeskUser::Report() {
    if (faults_.isEmpty()) return;
    std::fprintf(stderr, "%s\n", qPrintable(faults_.join(u'\n')));
    QFAIL(qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults_.size()).arg(faults_.first().left(300))));
}

void DeskUser::Note(const QString& line) {
    if (qEnvironmentVariableIsSet("KV_REAL_VERBOSE"))
        std::fprintf(stderr, "%7.1f %s\n", clock_.elapsed() / 1000.0, qPrintable(line));
    log_ << line;
    if (log_.size() > 40) log_.removeFirst();
}
bool DeskUser::Lost() {
    if (desk_.Alive()) return false;
    if (!lost_) faults_ << desk_.Ending() + QStringLiteral("\nafter:\n") + log_.join(u'\n');
    lost_ = true;
    return true;
}

bool Passing(const QJsonObject& state) {
    for (const QJsonValue& w : state[QStringLiteral("windows")].toArray())
        if (w[u"cls"].toString() == u"frmPrompt" || w[u"cls"].toString() == u"frmSplash") return true;
    return false;
}

QJsonObject DeskUser::Calm() {
    return desk_.WaitFor([](const QJsonObject& st) { return !Passing(st); });
}

QJsonObject DeskUser::ClearModals(QJsonObject state, const QString& context) {
    int stubborn = 0;
    for (int round = 0; round < 16 && desk_.Alive(); ++round) {
        // What goes by itself is waited for, not answered.
        if (Passing(state)) state = Calm();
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
            // A drop-down closes by itself once the pointer has been away
            // from it a while.
            desk_.Xdo({QStringLiteral("mousemove"), QStringLiteral("2"), QStringLiteral("1020")});
            desk_.WaitFor([&](const QJsonObject& st) { return ModalWindow(st) != modal; });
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

void DeskUser::Shoot(const QString& name) {
    const QString path = QStringLiteral("%1/%2-%3.png").arg(shots_).arg(++shotNo_, 3, 10, QLatin1Char('0')).arg(name);
    if (!desk_.Shot(path) && desk_.Alive()) faults_ << QStringLiteral("no picture of ") + name;
}

void DeskUser::CloseAll() {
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

QJsonObject DeskUser::OpenMenu(const QString& menuText) {
    const QJsonObject state = desk_.Settled();
    for (const QJsonValue& m : state[QStringLiteral("menubar")].toArray()) {
        if (m[QStringLiteral("text")].toString() != menuText) continue;
        desk_.Click(RectOf(m[QStringLiteral("rect")]));
        return desk_.Settled();
    }
    return QJsonObject();
}

void DeskUser::ClickNav(const QString& groupKey, const QString& itemKey) {
    QJsonObject state = desk_.Settled();
    for (const QJsonValue& g : state[u"nav"][u"groups"].toArray())
        if (g[QStringLiteral("key")].toString() == groupKey) desk_.Click(RectOf(g[QStringLiteral("rect")]));
    state = desk_.Settled();
    for (const QJsonValue& i : state[u"nav"][u"items"].toArray())
        if (i[QStringLiteral("key")].toString() == itemKey) desk_.Click(RectOf(i[QStringLiteral("rect")]));
}

QJsonObject DeskUser::StartAtStartPage(QTemporaryDir& dir, bool pinyin,
                                       const std::function<void(const QString& book)>& prepare) {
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

    QJsonObject state;
    [&] {
        state = desk_.WaitFor(
            [](const QJsonObject& st) { return !FindWindow(st, QStringLiteral("frmWelcome")).isEmpty(); });
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        const QJsonObject welcome = FindWindow(state, QStringLiteral("frmWelcome"));
        if (welcome.isEmpty()) Shoot(QStringLiteral("no-start-page"));
        QVERIFY2(!welcome.isEmpty(),
                 qPrintable(QStringLiteral("the start page did not show; the program shows: ") +
                            QString::fromUtf8(QJsonDocument(state[u"windows"].toArray()).toJson(QJsonDocument::Compact))
                                .left(600)));
        Shoot(QStringLiteral("frmWelcome"));
    }();
    return QTest::currentTestFailed() ? QJsonObject() : state;
}

QJsonObject DeskUser::StartOnSampleBook(QTemporaryDir& dir, bool pinyin,
                                        const std::function<void(const QString& book)>& prepare) {
    QJsonObject state = StartAtStartPage(dir, pinyin, prepare);
    if (QTest::currentTestFailed()) return QJsonObject();
    // The start page's sample book.
    [&] {
        const QJsonObject welcome = FindWindow(state, QStringLiteral("frmWelcome"));
        const QJsonObject sample =
            FindButton(welcome[QStringLiteral("buttons")].toArray(), {QStringLiteral("样本账套")});
        QVERIFY(!sample.isEmpty());
        desk_.Click(RectOf(sample[QStringLiteral("rect")]));
        state = ClearModals(Calm(), QStringLiteral("start"));
        QVERIFY2(!state[QStringLiteral("menubar")].toArray().isEmpty(), "the main window has no menus");
        Shoot(QStringLiteral("frmMain"));
    }();
    return state;
}

QJsonObject DeskUser::OpenByMenu(const QString& itemText, const QString& cls) {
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
QString DeskUser::TypeUntil(const QRect& at, const QString& text, const QString& expected,
                            const std::function<QString()>& read, bool replace, const QString& after) {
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

QJsonObject ControlNamed(const QJsonObject& front, const QString& name) {
    for (const QJsonValue& c : front[QStringLiteral("controls")].toArray())
        if (c[QStringLiteral("name")].toString() == name) return c.toObject();
    return QJsonObject();
}

QJsonObject CellOf(const QJsonObject& grid, int row, int col) {
    for (const QJsonValue& c : grid[QStringLiteral("cells")].toArray())
        if (c[QStringLiteral("r")].toInt() == row && c[QStringLiteral("c")].toInt() == col) return c.toObject();
    return QJsonObject();
}
