// Pictures of the new-book wizard and the balance windows, for looking at
// them: run under xvfb-run with the folder to write into
// (newbook_shots /work/shots/newbook); writes newbook-<window>.png, and the
// print previews of both balance windows as newbook-print-<key>.png with
// their pages printed to newbook-print-<key>.pdf.
#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/book_creation.h"
#include "accounting/newbook/new_book_wizard.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/page_canvas.h"
#include "printing/print_job.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Ten rounds of 10 ms, about a tenth of a second in all, so that layout, painting and short timers
// have run before a window is grabbed.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Answers what the windows ask; a print preview is pictured and its pages
// printed to a PDF file.
class ShotUi : public ui::Backend {
public:
    // main sets folder once and name before each print click. Both go into the file names, so the
    // name "aInit" gives newbook-print-aInit.png and newbook-print-aInit.pdf, and a name left over
    // from the window before would overwrite its pictures.
    QString folder, name;
    // Logs the text and answers OK at once, because nobody is there to close a box under xvfb.
    int Message(const ui::MessageRequest& r) override {
        qWarning("message: %s", qPrintable(r.text));
        return ui::vbOK;
    }
    QString Input(const QString&, const QString&, const QString&, bool*) override { return QString(); }
    QString OpenFile(QWidget*, const ui::FileRequest&) override { return QString(); }
    QString SaveFile(QWidget*, const ui::FileRequest&) override {
        return folder + "/newbook-print-" + name + ".pdf";
    }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    // Shows the dialog without a loop of its own, pictures it and returns 0, so the caller carries
    // on as if the dialog had been closed. A child named VSP1 marks a print preview; a dialog
    // without one is saved as newbook-modal-<name>.png.
    int ExecModal(QWidget* w) override {
        w->show();
        settle();
        if (auto* canvas = w->findChild<PageCanvas*>(QStringLiteral("VSP1"))) {
            canvas->SetZoomMode(0);
            canvas->SetZoom(100);
            settle();
            w->grab().save(folder + "/newbook-print-" + name + ".png");
            // The device changes only after the picture is saved, so the picture shows the screen
            // preview.
            canvas->SetDevice(QStringLiteral("PDF"));
            canvas->PrintDoc();
        } else {
            w->grab().save(folder + "/newbook-modal-" + name + ".png");
        }
        return 0;
    }
    qint64 TickCount() override { return 0; }
    QPoint CursorPos() override { return QPoint(); }
};

void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/newbook-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallPrintFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    ShotUi shotUi;
    shotUi.folder = folder;
    ui::SetBackend(&shotUi);
    QTemporaryDir dir;
    const QString sys = dir.filePath(QStringLiteral("system.dat"));
    // The run works on copies in a temporary folder. QFile::copy carries the source's permissions
    // over, so a read-only source would give a copy that cannot be written.
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), dir.filePath(QStringLiteral("Data.dat")));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dir.filePath(QStringLiteral("Data.dat")), QFile::ReadOwner | QFile::WriteOwner);
    SetProgramFolder(dir.path());
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);

    frmMNew w;
    // Turns the pages directly instead of pressing Next, which is why the prompt has to be set by
    // hand from StepTitles.
    for (int step = 0; step < 8; ++step) {
        w.vsT->setCurrentIndex(step);
        w.lblPrompt->setText(w.StepTitles[step]);
        if (step == 1) w.txtCompanyName->setText(QStringLiteral("华东贸易有限公司"));
        shoot(&w, folder, QStringLiteral("frmMNew-%1").arg(step));
    }

    // The book is made from this data and not from the wizard pictured above. Its start in April
    // leaves periods 1 to 3 before it for the second window.
    NewBookInput in;
    in.company = QStringLiteral("华东贸易有限公司");
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType = QStringLiteral("一般纳税人");
    in.startYear = 2008;
    in.startMonth = 4;
    in.bookName = QStringLiteral("shots");
    LoginNewBook(CreateBookFile(*gSysConn, dir.path(), in), in.adminName);
    gConn->Execute(QStringLiteral("Insert Into aMyAccList (AccID, AccName, DC, LastLevel, \"Year\", Period) "
                                  "Values ('100101', '人民币现金', 1, 1, 2008, 4)"));
    // The parent 1001 and its sub-account 100101 get the same figures, so they agree: 5000 + 2000
    // - 1500 = 5500.
    gConn->Execute(
        QStringLiteral("Update aMyAccList Set yrBegining=5000, YDebit=2000, YCredit=1500, MonthBeginBal=5500 "
                       "Where AccID In ('1001','100101')"));
    gMenuKey = QStringLiteral("aInit");
    {
        frmAccInitialize f;
        shoot(&f, folder, QStringLiteral("frmAccInitialize"));
        shotUi.name = QStringLiteral("aInit");
        // The print button is found by its caption, so its place on the bar may change.
        for (int i = 0; i < f.kvbGroup.size(); ++i)
            if (f.ButtonCaption(i) == QStringLiteral("打印")) f.kvbGroup_Click(i);
    }
    // Periods 1 and 2 entered for cash, period 2 opening on period 1's closing.
    for (int period = 1; period <= 2; ++period) {
        // With col(3) as the opening, period 1 closes at 3000 + 1000 - 500 = 3500. Period 2's
        // opening is left as loaded, so period 1 must be saved before period 2 is read.
        BalanceRows rows = LoadPeriodRows(*gConn, 2008, period, 4);
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].code != QStringLiteral("100101")) continue;
            if (period == 1) rows[i].col(3) = 3000;
            rows[i].col(4) = period == 1 ? 1000 : 800;
            rows[i].col(5) = period == 1 ? 500 : 300;
            RecalcParentTotals(rows, i, 4);
        }
        SavePeriodBalances(*gConn, rows, 2008, period, 4);
    }
    {
        frmAccIniBalEdit f;
        f.kvTPeriod->SetText(QStringLiteral("2"));
        f.LoadPeriodGrid();
        shoot(&f, folder, QStringLiteral("frmAccIniBalEdit"));
        shotUi.name = QStringLiteral("aElapsedBal");
        for (int i = 0; i < f.kvbGroup.size(); ++i)
            if (f.ButtonCaption(i) == QStringLiteral("打印")) f.kvbGroup_Click(i);
    }
    // Lets go of the book before the temporary folder is removed at the end of main.
    gConn.reset();
    return 0;
}
