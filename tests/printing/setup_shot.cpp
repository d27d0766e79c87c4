// Screenshots of the page setting and print font windows, run by hand under Xvfb:
//   xvfb-run -a -s "-screen 0 1400x1000x24" build/tests/print_setup_shot <folder>
// It prints the sample book's customer list with three free texts, opens both
// windows from the preview and saves printsetup-page-<tab>.png (every tab,
// editing, a text chosen) and printsetup-font.png in the folder.
#include "common/login_state.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"
#include "printing/frm_g_page_setting.h"
#include "printing/frm_g_print_font.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"
#include "printing/print_job.h"
#include "printing/setup_windows.h"
#include "support/test_book.h"

#include <QApplication>
#include <QThread>

namespace {

// Twenty rounds of 20 ms give the windows about 0.4 s to show and paint. One round might not be
// enough, since handling an event can post further ones, and a grab taken too early would show a
// half-drawn window.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Clicks through the toolbar's own handler, without a mouse event. A widget with no toolbar host,
// or a word that isn't on the bar, is passed over in silence.
void PressWord(QWidget* w, const QString& word) {
    ToolbarHost* host = AsToolbarHost(w);
    for (int i = 0; host && i < host->kvbGroup.size(); ++i)
        if (host->ButtonCaption(i) == word) host->kvbGroup_Click(i);
}

// Stands in for the user: windows the program opens modally come to ExecModal, which drives them
// and returns, so the run needs nobody at the screen.
class ShotUi : public ui::Backend {
public:
    QString folder;
    int Message(const ui::MessageRequest& r) override {
        qWarning("message: %s", qPrintable(r.text));
        return ui::vbNo;
    }
    QString Input(const QString&, const QString&, const QString&, bool*) override { return QString(); }
    QString OpenFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    // Runs nested. PrintGrid opens the preview here, the words pressed in it open the setting
    // windows through this same method, and those are grabbed and hidden before the preview's own
    // call goes on.
    int ExecModal(QWidget* w) override {
        w->show();
        Settle();
        if (w->objectName() == QStringLiteral("frmGPreview")) {
            PressWord(w, QStringLiteral("页面"));
            PressWord(w, QStringLiteral("字体"));
        } else if (auto* p = qobject_cast<frmGPageSetting*>(w)) {
            w->grab().save(folder + "/printsetup-page-browse.png");
            // Editing starts after the browse picture is taken, so that picture still shows the
            // locked state.
            PressWord(w, QStringLiteral("修改"));
            for (int tab = 0; tab < 4; ++tab) {
                p->vsIndexTab1->SetCurrTab(tab);
                // Selecting cell (1, 1) puts the pictures of tabs 1 and 2 in the state of a chosen
                // column and a chosen text.
                if (tab == 1) p->vsF1->Select(1, 1);
                if (tab == 2) p->vsF2->Select(1, 1);
                Settle();
                w->grab().save(folder + QStringLiteral("/printsetup-page-%1.png").arg(tab));
            }
        } else if (qobject_cast<frmGPrintFont*>(w)) {
            PressWord(w, QStringLiteral("修改"));
            Settle();
            w->grab().save(folder + "/printsetup-font.png");
        }
        w->hide();
        return 0;
    }
    qint64 TickCount() override { return 0; }
    QPoint CursorPos() override { return QPoint(); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallPrintFonts();
    RegisterPrintSetupWindows();
    ShotUi shot;
    shot.folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The backend must be in place before PrintGrid, whose windows are driven by it.
    ui::SetBackend(&shot);
    TestBook book(TestBook::Sample);
    book.LoginAs();
    FlexGrid grid;
    grid.SetCols(4);
    // One row for the headings; AddItem appends the customers below it, with tabs parting the
    // cells.
    grid.SetRows(1);
    const QStringList heads = {"客户编号", "客户名称", "电话", "地址"};
    for (int c = 0; c < 4; ++c) grid.SetTextMatrix(0, c, heads[c]);
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("SELECT CustID, CustName, phone1, TaxNo FROM sCustomers ORDER BY CustID"));
    for (; !rs.IsEOF(); rs.MoveNext())
        grid.AddItem(
            QStringList{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString(), rs.Value(3).toString()}
                .join(u'\t'));
    for (int c = 0; c < 4; ++c) grid.SetColWidth(c, c == 1 ? 3000 : 1500);
    // The count of 3 matches the three free texts, which are parted by "|".
    PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 2, &grid, 0, 3,
              QStringLiteral("日期:2026年01月31日|单位:元|$制表:张三"));
    // The program holds a plain pointer to shot, a local of main, so it is taken back before shot
    // is destroyed.
    ui::SetBackend(nullptr);
    return 0;
}
