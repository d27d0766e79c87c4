// Screenshots of the print preview, run by hand under Xvfb:
//   xvfb-run -a -s "-screen 0 1400x1000x24" build/tests/print_preview_shot <folder>
// It prints the sample book's customer list and a voucher sheet and saves the
// preview at whole page and at 100 % as print-*.png in the folder.
#include "common/login_state.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/frm_g_preview.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"
#include "printing/print_job.h"
#include "support/test_book.h"

#include <QApplication>
#include <QThread>

namespace {

// Stands in for the user during an unattended run: message boxes are logged and answered OK, input
// boxes, file opening and the printer dialog count as cancelled, and a modal window is
// photographed instead of waited on. main sets the folder once and the name before each print, and
// the saved file names are built from both.
class ShotUi : public ui::Backend {
public:
    QString folder, name;
    int Message(const ui::MessageRequest& r) override {
        qWarning("message: %s", qPrintable(r.text));
        return ui::vbOK;
    }
    QString Input(const QString&, const QString&, const QString&, bool*) override { return QString(); }
    QString OpenFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return folder + "/print-" + name + ".pdf"; }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    // Shows the window without blocking, saves it at its opening zoom and at 100 %, prints it to
    // PDF and returns at once, so the print call in main carries on.
    int ExecModal(QWidget* w) override {
        w->show();
        // Runs the event loop for about 400 ms (20 rounds of 20 ms), because showing or zooming
        // only queues the repaint and an immediate grab could catch an unfinished page.
        auto settle = [] {
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                QThread::msleep(20);
            }
        };
        settle();
        w->grab().save(folder + "/print-" + name + "-page.png");
        // The window arrives as a plain QWidget, so the page view is looked up by its object name.
        auto* canvas = w->findChild<PageCanvas*>(QStringLiteral("VSP1"));
        canvas->SetZoomMode(0);
        canvas->SetZoom(100);
        settle();
        w->grab().save(folder + "/print-" + name + "-100.png");
        // Comes after both grabs, so switching the device cannot show in the pictures.
        canvas->SetDevice(QStringLiteral("PDF"));
        canvas->PrintDoc();
        return 0;
    }
    qint64 TickCount() override { return 0; }
    QPoint CursorPos() override { return QPoint(); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallPrintFonts();
    ShotUi shot;
    shot.folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    ui::SetBackend(&shot);
    TestBook book(TestBook::Sample);
    book.LoginAs();
    {
        FlexGrid grid;
        grid.SetCols(4);
        grid.SetRows(1);
        const QStringList heads = {"客户编号", "客户名称", "电话", "地址"};
        for (int c = 0; c < 4; ++c) grid.SetTextMatrix(0, c, heads[c]);
        Recordset rs = book.Conn().OpenRecordset(
            QStringLiteral("SELECT CustID, CustName, phone1, TaxNo FROM sCustomers ORDER BY CustID"));
        // Cells are joined with tabs, so each customer becomes one row below the heading.
        for (; !rs.IsEOF(); rs.MoveNext())
            grid.AddItem(QStringList{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString(),
                                     rs.Value(3).toString()}
                             .join(u'\t'));
        for (int c = 0; c < 4; ++c) grid.SetColWidth(c, c == 1 ? 3000 : 1500);
        grid.resize(600, 300);
        // Must be set before printing, since the file names are built while the preview is open.
        shot.name = QStringLiteral("list");
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
    }
    {
        // Matches the year and period the vouchers below are stored under.
        gCurYear = 2026;
        gCurPeriod = 1;
        book.Exec(QStringLiteral("DELETE FROM aVoucher"));
        Recordset acc = book.Conn().OpenRecordset(
            QStringLiteral("SELECT AccID FROM aMyAccList WHERE \"Year\"=2026 AND Period=1 ORDER BY AccID LIMIT 4"));
        QStringList ids;
        for (; !acc.IsEOF(); acc.MoveNext()) ids.append(acc.Value(0).toString());
        for (int v = 1; v <= 4; ++v)
            for (int l = 1; l <= (v == 1 ? 7 : 3); ++l)
                book.Exec(QStringLiteral("INSERT INTO aVoucher (\"Year\",Period,VoucherType,TransID,Line,StampDate,"
                                         "Description,AccID,Debit,Credit,Keeper,Checker,GlAdd) VALUES (2026,1,'记',?,?,"
                                         "'2026年01月15日',?,?,?,?,'张三','李四','1')"),
                          {QString::number(v), QString::number(l), QStringLiteral("销售商品收款%1").arg(l),
                           ids.value(l % ids.size()), l < 3 ? 1250.5 : 0.0,
                           l < 3 ? 0.0 : 2501.0 / ((v == 1 ? 7 : 3) - 2)});
        // Row 0 is the heading row; rows 1 to 4 name the vouchers just inserted by type and
        // number, such as 记_1.
        FlexGrid grid;
        grid.SetCols(4);
        grid.SetRows(5);
        for (int v = 1; v <= 4; ++v) {
            grid.SetTextMatrix(v, 0, QStringLiteral("记_%1").arg(v));
            grid.SetTextMatrix(v, 1, QStringLiteral("2501"));
            grid.SetTextMatrix(v, 3, QStringLiteral("1"));
        }
        shot.name = QStringLiteral("voucher");
        PrintVoucherList(&grid);
    }
    // The backend is a local of main, so it is unregistered before it goes out of scope.
    ui::SetBackend(nullptr);
    return 0;
}
