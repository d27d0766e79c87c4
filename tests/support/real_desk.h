#pragma once
// The real program under a real keyboard and mouse: korvana runs on an X
// server of its own (Xvfb, the xcb platform, not offscreen) on a copy of the
// program folder, under a window manager (openbox) that frames, places and
// activates its windows as a desktop does, and every key and click reaches
// it through the window system as a user's would (xdotool). The program tells where its windows
// and controls are, which control has the keyboard and what boxes and cells
// hold through its probe (KORVANA_PROBE, shell/probe.h), which only reports;
// everything is done from outside.
//
// With KV_REAL_LOAD=1 in the environment the test keeps every core of the
// machine busy from the first start of the program to its own end (see
// support/busy_cores.h), as a busy office computer is: keys and answers of
// the window system then come late and in slices, as they do there.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QTemporaryDir;
struct xcb_connection_t;

// The program on its own X server, and the hands that work it.
class Desk {
public:
    // How long the desk waits for the program, the server or a tool before
    // it takes them for hung: far beyond what a busy machine makes of any
    // step, since every wait is for something shown, never for a time.
    static constexpr int kHangMs = 120000;

    ~Desk() { Stop(); }

    // Starts the server, its window manager and the program in folder (a
    // program folder of its own); an empty text, or what is missing. With pinyin, a pinyin input
    // method of the desktop's own (ibus and its libpinyin engine) runs on the
    // server and the program speaks to it.
    QString Start(const QString& folder, bool pinyin = false);
    void Stop();

    // What a pinyin input method needs and this machine lacks; empty when
    // it has all of it.
    static QString PinyinMissing();

    bool Alive() const { return prog_.state() == QProcess::Running; }
    // How the program ended: its exit, the tail of its error output and,
    // after a crash with a core file, where it died.
    QString Ending();

    // One request to the probe; an empty answer when the program does not
    // answer within the time (a hang) or is gone.
    QByteArray Ask(const QByteArray& request, int timeoutMs = kHangMs);
    // The state once the program has dealt with every key and click sent
    // before and with the work they started (see the .cpp).
    QJsonObject State();
    // The state once the program and the window manager have dealt with
    // what was sent and with each other: two answers in a row alike.
    QJsonObject Settled();
    // The settled state once it shows what is awaited, for what the program
    // does by its own clock (a note that closes itself, a drop-down that
    // closes once the pointer has left it); the last state when it did not
    // come within timeoutMs.
    QJsonObject WaitFor(const std::function<bool(const QJsonObject&)>& shown, int timeoutMs = kHangMs);
    // The processor time the program has used so far, in milliseconds.
    qint64 CpuMs() const;
    bool Shot(const QString& path);
    // The windows the window manager shows, bottom to top, by their X window
    // ids (its _NET_CLIENT_LIST_STACKING; the probe's "xid" of a window), and
    // the window the server's keyboard is in (0 for none).
    QList<quint32> Stacking();
    quint32 KeyboardWindow();

    // One run of xdotool, once the window manager has dealt with what went
    // before; it returns once the window manager has dealt with the run too
    // (Sync).
    void Xdo(const QStringList& args);
    // A click in the middle of r, and then, when given, text typed key by
    // key, once the window manager has handed the click on (keys typed at
    // once would reach the program before the click).
    void Click(const QRect& r, const QString& text = QString());
    void Key(const QString& key);
    // Keys (xdotool's names) typed as one burst, delayMs between them (none:
    // as fast as the server takes them); held still (a busy machine), the
    // program meets them only once every one of them is queued.
    void Burst(const QStringList& keys, bool holdStill = true, int delayMs = 0);
    // Text typed key by key, delayMs between the keys.
    void Type(const QString& text, int delayMs = 40);
    // Puts text on the desktop's clipboard, as another program that copied it
    // (xclip, which serves it until the next text or the end of the desk).
    bool SetClipboard(const QString& text);

private:
    QString StartWindowManager();
    void StopClipboard();
    // True once the window manager has dealt with everything sent to it
    // before (see the .cpp); false when it does not answer in the time.
    bool Sync(int timeoutMs = kHangMs);
    // Keys of their own for the characters of text the keyboard lacks.
    void GiveKeys(const QString& text);
    // The same for the characters named among keys as xdotool names them.
    void GiveNamedKeys(const QStringList& keys);
    QString StartPinyin(QProcessEnvironment& env);
    QByteArray Ibus(const QStringList& args);

    QString folder_;
    QString display_;
    QProcess xvfb_;
    QProcess wm_;
    QProcess clip_;
    QProcess ibus_;
    QProcessEnvironment ibusEnv_;
    QProcess prog_;
    QProcessEnvironment xdoEnv_;
    // The desk's own connection to the server, and its window that asks the
    // window manager (Sync).
    xcb_connection_t* xcb_ = nullptr;
    quint32 asker_ = 0;
    quint32 askAtom_ = 0;
    quint32 answerAtom_ = 0;
    // The probe's marks (State).
    quint32 markAtom_ = 0;
    quint32 mark_ = 0;
    QByteArray reply_;
    // Where the desk's time went, for KV_REAL_VERBOSE: the probe's answers,
    // the window manager's and xdotool's runs (count, milliseconds).
    struct Spent {
        int count = 0;
        qint64 ms = 0;
    };
    Spent asked_, synced_, typed_;
};

// Reading the probe's answers.
QRect RectOf(const QJsonValue& v);
QString Describe(const QRect& r);
QJsonObject FindWindow(const QJsonObject& state, const QString& cls);
// The first enabled button showing one of texts (tried in their order).
QJsonObject FindButton(const QJsonArray& buttons, const QStringList& texts);
// The work window of the class cls.
QJsonObject FindSub(const QJsonObject& state, const QString& cls);
// The modal window in front of the main window, if any (a message box, a
// picker, a dialog).
QJsonObject ModalWindow(const QJsonObject& state);
// Whether a window shows that the program closes by its own clock (the
// please-wait note of a save, the splash of a book opening).
bool Passing(const QJsonObject& state);
// A control of the window in front by its name.
QJsonObject ControlNamed(const QJsonObject& front, const QString& name);
// A cell of a grid's first shown body row.
QJsonObject CellOf(const QJsonObject& grid, int row, int col);

// A user at the desk: opens the sample book and windows by the menus,
// answers or closes what stands in the way, takes pictures, and keeps the
// faults met and the last steps taken for the report.
class DeskUser {
protected:
    // The faults in full (a test message is cut short), then the verdict.
    void Report();
    // One step, for the report of a program that went away (printed as it
    // goes with KV_REAL_VERBOSE).
    void Note(const QString& line);
    // True when the program is gone; the first time, its end is a fault.
    bool Lost();

    // Answers or closes whatever stands in front of the main window, the way
    // a user gets rid of it: a question with its "否" or "取消" (so nothing
    // is saved by accident), a note with "确定", a window with its "退出";
    // a drop-down list without buttons with Escape, with Enter, which picks
    // its current row, or at last by taking the pointer away from it (it
    // closes by itself then). Returns the state after.
    QJsonObject ClearModals(QJsonObject state, const QString& context);
    // The settled state once no window shows that goes by itself (Passing).
    QJsonObject Calm();
    // A picture of the screen into the pictures' folder, numbered in order.
    void Shoot(const QString& name);
    // Closes every work window, the one in front first, with its "退出" or,
    // where that is not to be seen, the close box of its frame, answering
    // what closing asks.
    void CloseAll();
    QJsonObject OpenMenu(const QString& menuText);
    void ClickNav(const QString& groupKey, const QString& itemKey);
    // Starts the program in a program folder of its own (so the run changes
    // no shipped file) and waits for its start page; the state then, or a
    // failed test. prepare may change the sample book before.
    QJsonObject StartAtStartPage(QTemporaryDir& dir, bool pinyin = false,
                                 const std::function<void(const QString& book)>& prepare = {});
    // The same, and the start page's sample book opened; the state after.
    QJsonObject StartOnSampleBook(QTemporaryDir& dir, bool pinyin = false,
                                  const std::function<void(const QString& book)>& prepare = {});
    // Opens the work window of a menu item by its text; the window's entry
    // in the state, empty when it did not open.
    QJsonObject OpenByMenu(const QString& itemText, const QString& cls);
    // Types text into a place as a user would (see the .cpp for why it may
    // try again); returns what read gives after.
    QString TypeUntil(const QRect& at, const QString& text, const QString& expected,
                      const std::function<QString()>& read, bool replace = false, const QString& after = QString());

    Desk desk_;
    QString shots_;
    QStringList faults_;
    QStringList log_;
    int shotNo_ = 0;
    bool lost_ = false;
    QElapsedTimer clock_;
};
