// Every window whose save reads lines from an entry grid: a line that holds
// a value the person typed but lacks the code that makes it a line (its code
// emptied, the quantity and price left) stops the save before anything is
// written, with one message naming the line, and the keyboard on that line's
// code, its editor open. 是 to the question before 新增 and before closing
// saves as 保存 does, and stops the same way, the window keeping its entry.
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "platform/grid/flexgrid.h"
#include "shell/program_windows/program_windows.h"
#include "support/book_snapshot.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <functional>
#include <iterator>

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A window opened from another (the stock ledger's 调整 and 初始化), as its
// button there opens it.
std::function<QWidget*()> From(const char* menuKey, const char* opener, const char* word, const char* windowClass) {
    return [=] {
        gMenuKey = QString::fromUtf8(menuKey);
        QWidget* from = WindowRegistry::GetByName(QString::fromUtf8(opener));
        if (!from) return static_cast<QWidget*>(nullptr);
        drive::Show(from);
        drive::Press(from, QString::fromUtf8(word));
        Settle();
        QWidget* w = WindowRegistry::GetByName(QString::fromUtf8(windowClass));
        if (w) drive::Show(w);
        return w;
    };
}

struct Case {
    const char* name;
    // The window as its menu item opens it, or by open.
    const char* menuKey;
    const char* windowClass;
    std::function<QWidget*()> open;
    std::function<void(TestBook&)> fixture;
    // A toolbar word pressed first (修改 for a window shown locked), and what it says.
    const char* firstWord;
    const char* firstSaid;
    // Boxes typed in order ("box=text"), then the grid's cells ("row,col=text", nothing after "=" empties it).
    QStringList header;
    const char* grid;
    QStringList cells;
    // The line left without its code, its code's column, and what the save says.
    int row;
    int codeCol;
    const char* said;
    // The words whose question the window does not ask (its 新增 begins anew at once).
    QStringList unasked = {};
    // A picker the last cell's code opens, left without a pick: the code's
    // cell is asked again, its editor open and empty, as the save is given.
    const char* pickerLeft = nullptr;
};

const Case kCases[] = {
    {"入库单",
     "iIn",
     "frmIIn",
     {},
     {},
     nullptr,
     nullptr,
     QStringList{"txtinno=RK9", "kvtType=8", "kvtDate=2026-12-10", "kvtStock=02", "kvTDept=02", "kvtVerifier=001",
                 "kvtRegister=002", "kvtReceiver=003"},
     "vsinhouse",
     QStringList{"1,0=0101001", "1,4=5", "1,5=2000", "2,0=0102001", "2,4=3", "2,5=25", "2,0="},
     2,
     0,
     "第2行未填写货品代码！"},
    {"出库单",
     "iOut",
     "frmIOut",
     {},
     {},
     nullptr,
     nullptr,
     QStringList{"txtoutno=CK7", "kvtType=2", "kvtDate=2026-12-10", "kvTDept=02", "kvtIman=001", "kvtMan=002",
                 "kvtEman=003"},
     "vsFlgList",
     QStringList{"1,0=0101001", "1,4=3", "2,0=0103001", "2,4=2", "2,0="},
     2,
     0,
     "第2行未填写货品代码！"},
    {"凭证录入",
     "aVoucher",
     "frmAVoucher",
     {},
     {},
     nullptr,
     nullptr,
     QStringList{"kvtDate=2026-12-15"},
     "vsF1",
     QStringList{"1,0=walk one", "1,1=1002001", "1,3=300", "2,0=walk two", "2,1=1001", "2,4=300", "3,0=walk three"},
     3,
     1,
     "第3行未填写科目代码！"},
    // An account of none typed on the line, its picker left: taking the empty
    // code asked again would drop the line with its summary.
    {"凭证录入 picker left",
     "aVoucher",
     "frmAVoucher",
     {},
     {},
     nullptr,
     nullptr,
     QStringList{"kvtDate=2026-12-15"},
     "vsF1",
     QStringList{"1,0=walk one", "1,1=1002001", "1,3=300", "2,0=walk two", "2,1=1001", "2,4=300", "3,0=walk three",
                 "3,1=9999"},
     3,
     1,
     "第3行未填写科目代码！",
     {},
     "frmPop"},
    {"费用报销",
     "aExpense",
     "frmAExpense",
     {},
     {},
     nullptr,
     nullptr,
     QStringList{"kvtDate=2026-12-16", "kvtEmpID=004", "txtAmount=500", "txtAmtInvoice=2", "kvtExpType=01"},
     "vsFGVoucher",
     QStringList{"3,0=walk freight"},
     3,
     1,
     "第3行未填写科目代码！"},
    // Counted in full, the lines filled from the warehouse's stock: a line's count typed, then its code emptied.
    {"盘点登记",
     "iCheck",
     "frmICheck",
     {},
     {},
     nullptr,
     nullptr,
     QStringList{"txtCheckNo=PD9", "kvtDate=2026-12-12", "kvtMan=004", "kvtStock=02"},
     "vsFlgBrow",
     QStringList{"2,5=6", "2,0="},
     2,
     0,
     "第2行未填写货品代码！",
     QStringList{"新增"}},
};

} // namespace

class TestLinesWithoutCode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    // A row that failed midway leaves its window with its entry: it goes
    // unasked, so that the next row opens it anew.
    void cleanup() {
        delete window_.data();
        UiScript quiet;
        quiet.SetFailOnUnexpected(false);
        WindowRegistry::CloseAll();
        Settle();
    }

    void stopTheSave_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("path");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            for (const char* path : {"保存", "新增", "closing"})
                if (!kCases[i].unasked.contains(QString::fromUtf8(path)))
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 %2").arg(QString::fromUtf8(kCases[i].name), QString::fromUtf8(path))))
                        << i << QString::fromUtf8(path);
    }

    void stopTheSave() {
        QFETCH(int, index);
        QFETCH(QString, path);
        const Case& c = kCases[index];
        TestBook book(TestBook::Sample);
        book.LoginAs();
        if (c.fixture) c.fixture(book);
        LoadBookSettings();
        LoadCurrentPeriod();
        UiScript ui;
        ui.SetModalsTakeKeyboard(true);
        QWidget* w = nullptr;
        if (c.open) {
            w = c.open();
        } else {
            gMenuKey = QString::fromUtf8(c.menuKey);
            w = WindowRegistry::GetByName(QString::fromUtf8(c.windowClass));
            if (w) drive::Show(w);
        }
        QVERIFY(w);
        window_ = w;
        Settle();
        if (c.firstWord) {
            ui.ExpectMessage(QString::fromUtf8(c.firstSaid));
            drive::Press(w, QString::fromUtf8(c.firstWord));
            Settle();
        }
        for (const QString& typed : c.header) {
            const int at = int(typed.indexOf(u'='));
            drive::Type(w, typed.left(at), typed.mid(at + 1));
            Settle();
        }
        auto* grid = drive::Find<FlexGrid>(w, QString::fromUtf8(c.grid));
        QVERIFY(grid);
        for (const QString& typed : c.cells) {
            const int at = int(typed.indexOf(u'='));
            const QStringList cell = typed.left(at).split(u',');
            if (c.pickerLeft && &typed == &c.cells.last())
                ui.ExpectModal(QString::fromUtf8(c.pickerLeft), [](QWidget* picker) {
                    drive::Press(picker, QStringLiteral("退出"));
                    return 0;
                });
            drive::TypeCell(grid, cell[0].toInt(), cell[1].toInt(), typed.mid(at + 1));
            Settle();
        }
        QVERIFY(ui.Verify());
        if (c.pickerLeft)
            QVERIFY2(grid->IsEditing() && grid->Row() == c.row && grid->Col() == c.codeCol,
                     "the code is not asked again");
        QVERIFY2(!drive::RowEmpty(grid, c.row), "the line holds nothing typed");
        BookSnapshot before(book.Conn());
        const QPointer<QWidget> kept(w);
        if (path == u"保存") {
            ui.ExpectMessage(QString::fromUtf8(c.said));
            drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
        } else {
            ui.ExpectMessage(QStringLiteral("尚未保存"), ui::vbYes);
            ui.ExpectMessage(QString::fromUtf8(c.said));
            if (path == u"closing")
                w->close();
            else
                drive::Hit(w, Qt::Key_N, Qt::ControlModifier);
        }
        Settle();
        QVERIFY(ui.Verify());
        QCOMPARE(before.Changes(), QStringList());
        QVERIFY2(kept && kept->isVisible(), "the window closed");
        QCOMPARE(drive::FocusName(w), QString::fromUtf8(c.grid));
        QCOMPARE(grid->Row(), c.row);
        QCOMPARE(grid->Col(), c.codeCol);
        QVERIFY2(grid->IsEditing(), "the code's editor is not open");
        // The values typed for the line are kept for its code typed next.
        QVERIFY(!drive::RowEmpty(grid, c.row));
    }

private:
    QPointer<QWidget> window_;
};

QTEST_MAIN(TestLinesWithoutCode)
#include "test_lines_without_code.moc"
