// A window the program shows over its main window comes up in front of it,
// active, with the keyboard in its first control, every time, and on a busy
// machine too (see support/real_desk.h): the window manager stacks it on
// top, the server's keyboard is in it, and the keys typed at once land in
// it. The new-book wizard from the start page (a fresh start of the program
// each time) and from the file menu (opened and closed again), and the login
// from the start page's 打开账套, each a few times while the test keeps every
// core of the machine busy (support/busy_cores.h); KV_FRONT_RUNS sets how
// many times. The pictures go to build/shots/windows_in_front (or
// $KV_SHOTS_DIR).
#include "support/busy_cores.h"
#include "support/real_desk.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

int Runs() {
    const int asked = qEnvironmentVariableIntValue("KV_FRONT_RUNS");
    return asked > 0 ? asked : 3;
}

QJsonObject Front(const QJsonObject& state) { return state[QStringLiteral("front")].toObject(); }

} // namespace

class TestWindowsInFront : public QObject, protected DeskUser {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Load> load_;
    int opened_ = 0;

    void Fault(const QString& what) { faults_ << what; }

    // The program at its start page, on a fresh folder.
    bool AtStartPage() {
        dir_ = std::make_unique<QTemporaryDir>();
        return !StartAtStartPage(*dir_).isEmpty() && desk_.Alive();
    }

    // A start page button clicked by its word.
    bool PressOnStartPage(const QString& word) {
        const QJsonObject welcome = FindWindow(desk_.Settled(), QStringLiteral("frmWelcome"));
        const QJsonObject b = FindButton(welcome[u"buttons"].toArray(), {word});
        if (b.isEmpty()) {
            Fault(QStringLiteral("the start page has no button %1").arg(word));
            return false;
        }
        desk_.Click(RectOf(b[u"rect"]));
        return true;
    }

    // The window cls, just opened, is in front with the keyboard on control
    // (a box, a lookup box or a button): the window manager stacks it on top
    // of every window, the server's keyboard is in it, the program has it
    // active and its control holds the keyboard. A fault tells what is not.
    bool ExpectInFront(const QString& how, const QString& cls, const QString& control) {
        const QJsonObject state = Calm();
        const QString run = QStringLiteral("%1, time %2").arg(how).arg(++opened_);
        const QJsonObject window = FindWindow(state, cls);
        if (window.isEmpty()) {
            Fault(QStringLiteral("%1: %2 did not open").arg(run, cls));
            return false;
        }
        QStringList wrong;
        const quint32 xid = quint32(window[u"xid"].toDouble());
        const QList<quint32> stacked = desk_.Stacking();
        if (stacked.isEmpty() || stacked.last() != xid) wrong << QStringLiteral("another window is stacked over it");
        if (desk_.KeyboardWindow() != xid) wrong << QStringLiteral("the server's keyboard is elsewhere");
        if (!window[u"active"].toBool()) wrong << QStringLiteral("the program has another window active");
        const QJsonObject focus = state[u"focus"].toObject();
        if (focus[u"window"].toString() != cls ||
            (focus[u"name"].toString() != control && focus[u"box"].toString() != control))
            wrong << QStringLiteral("the keyboard is on %1 %2 in %3, not on %4")
                         .arg(focus[u"cls"].toString(), focus[u"name"].toString(), focus[u"window"].toString(),
                              control);
        if (wrong.isEmpty()) return true;
        Shoot(QStringLiteral("behind-%1").arg(opened_));
        Fault(QStringLiteral("%1: %2 is not in front with the keyboard: %3")
                  .arg(run, cls, wrong.join(QStringLiteral("; "))));
        return false;
    }

    // The wizard in front takes the keys typed at once: Space presses 下一步,
    // and the company's name typed lands in its box.
    void TypeIntoWizard(const QString& how) {
        desk_.Key(QStringLiteral("space"));
        desk_.Type(QStringLiteral("ab"));
        const QJsonObject state = Calm();
        QString typed;
        for (const QJsonValue& c : Front(state)[u"controls"].toArray())
            if (c[u"name"].toString() == u"txtCompanyName") typed = c[u"text"].toString();
        if (typed != u"ab")
            Fault(QStringLiteral("%1, time %2: Space and \"ab\" typed into the wizard left the company's name \"%3\"")
                      .arg(how)
                      .arg(opened_)
                      .arg(typed));
    }

    // The wizard closed by its 取消.
    void CloseWizard() {
        const QJsonObject b = FindButton(Front(desk_.Settled())[u"buttons"].toArray(), {QStringLiteral("取消")});
        if (!b.isEmpty()) desk_.Click(RectOf(b[u"rect"]));
        ClearModals(desk_.Settled(), QStringLiteral("the wizard closed"));
    }

    // The file menu's 新建套账 clicked; false when it is not there.
    bool NewBookFromTheMenu() {
        for (const QJsonValue& m : desk_.Settled()[u"menubar"].toArray()) {
            if (!m[u"text"].toString().startsWith(u"文件")) continue;
            for (const QJsonValue& a : OpenMenu(m[u"text"].toString())[u"popup"].toArray())
                if (a[u"name"].toString() == u"mnuNewBookName") {
                    desk_.Click(RectOf(a[u"rect"]));
                    return true;
                }
        }
        return false;
    }

private slots:
    void initTestCase() {
        shots_ = qEnvironmentVariable("KV_SHOTS_DIR", QStringLiteral(KV_BIN_DIR "/../shots/windows_in_front"));
        QDir(shots_).removeRecursively();
        QVERIFY(QDir().mkpath(shots_));
        clock_.start();
        load_ = std::make_unique<Load>();
        qInfo("every core kept busy by %d spinners; %d times each", load_->Spinners(), Runs());
    }
    void init() { opened_ = 0; }
    void cleanupTestCase() {
        desk_.Stop();
        load_.reset();
        qInfo("%.1f s; pictures in %s", clock_.elapsed() / 1000.0, qPrintable(shots_));
    }

    // 新建账套 on the start page: the wizard in front of the main window, the
    // keyboard on 下一步.
    void wizardFromTheStartPage() {
        for (int i = 0; i < Runs(); ++i) {
            if (!AtStartPage()) return;
            if (!PressOnStartPage(QStringLiteral("新建账套"))) break;
            if (ExpectInFront(QStringLiteral("from the start page"), QStringLiteral("frmMNew"),
                              QStringLiteral("kvbNext")))
                TypeIntoWizard(QStringLiteral("from the start page"));
            if (Lost()) break;
        }
        desk_.Stop();
        Report();
    }

    // 新建套账 of the file menu, over the main window without a book: the
    // same, opened and closed again.
    void wizardFromTheFileMenu() {
        if (!AtStartPage() || !PressOnStartPage(QStringLiteral("新建账套"))) return Report();
        CloseWizard();
        for (int i = 0; i < Runs(); ++i) {
            if (!NewBookFromTheMenu()) {
                Fault(QStringLiteral("新建套账 is not in the file menu"));
                break;
            }
            if (ExpectInFront(QStringLiteral("from the file menu"), QStringLiteral("frmMNew"),
                              QStringLiteral("kvbNext")))
                TypeIntoWizard(QStringLiteral("from the file menu"));
            if (Lost()) break;
            CloseWizard();
        }
        desk_.Stop();
        Report();
    }

    // 打开账套 on the start page: the login in front, the keyboard in 账套.
    void loginFromTheStartPage() {
        for (int i = 0; i < Runs(); ++i) {
            if (!AtStartPage()) return;
            if (!PressOnStartPage(QStringLiteral("打开账套"))) break;
            ExpectInFront(QStringLiteral("from the start page"), QStringLiteral("frmLogin"),
                          QStringLiteral("kvtBookName"));
            if (Lost()) break;
        }
        desk_.Stop();
        Report();
    }
};

QTEST_MAIN(TestWindowsInFront)
#include "test_windows_in_front.moc"
