// Pictures of the custom report windows and the report centre over the
// sample book, for looking at them: run under xvfb-run with the folder to
// write into (custom_report_shots /work/shots); writes customreports-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "reports/custom/custom_report_list.h"
#include "reports/custom/custom_report_records.h"
#include "reports/custom/custom_report_sheet.h"
#include "reports/custom/report_centre.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Several rounds rather than one, since handling an event can post others, such as a repaint after
// a layout, and these should be done before a picture is taken.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The widget is shown and its events run before grab(), so the picture has the laid out window. It
// stays open afterwards and still belongs to the caller, which may change it and call again with
// another name; the same name would overwrite the picture.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/customreports-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    // Removed with its contents when main returns; the pictures go to the other folder and stay.
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("sample.kv"));
    const QString sys = dir.filePath(QStringLiteral("system.dat"));
    // Work on copies: the reports created and the cells changed below must not reach the sample
    // the program ships.
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Sample.kv"), book);
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    // QFile::copy takes over the permissions of its source, so a read-only sample would give a
    // read-only copy and the updates below would fail.
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(book);
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    // Both connections are open by now, and gCurYear and gCurPeriod are not read until after these
    // calls.
    LoadBookSettings();
    LoadCurrentPeriod();

    CustomReportCreate(*gConn, QStringLiteral("货币资金表"), QStringLiteral("现金与银行存款的期末余额"));
    CustomReportCreate(*gConn, QStringLiteral("费用明细表"), QStringLiteral("本期各项费用"));
    const int id = CustomReportId(*gConn, QStringLiteral("货币资金表"));
    // The first account of the current period, taken from the book itself so that the formula in
    // B2 names an account the sample really has.
    const QString acc = gConn
                            ->Scalar(QStringLiteral("select AccID from aMyAccList where \"Year\"=? and Period=? "
                                                    "order by AccID"),
                                     {gCurYear, gCurPeriod})
                            .toString();
    // An update, not an insert: it changes a cell only where CustomReportCreate has already made
    // its row, so the report must exist first.
    auto cell = [&](int r, int c, const QString& value, const QString& formula, const QString& align) {
        gConn->Execute(QStringLiteral("update ACustomReportData set Value=?,Formula=?,AlignStyle=? where ReportID=? "
                                      "and \"Row\"=? and Col=?"),
                       {value, formula, align, id, r, c});
    };
    cell(1, 1, QStringLiteral("项目"), QString(), QStringLiteral("中"));
    cell(1, 2, QStringLiteral("金额"), QString(), QStringLiteral("中"));
    cell(2, 1, QStringLiteral("科目 ") + acc, QString(), QStringLiteral("左"));
    cell(2, 2, QString(), QStringLiteral("={") + acc + QStringLiteral(".借余}"), QStringLiteral("右"));
    cell(3, 1, QStringLiteral("固定数"), QString(), QStringLiteral("左"));
    cell(3, 2, QStringLiteral("1,234.50"), QString(), QStringLiteral("右"));
    cell(4, 1, QStringLiteral("合计"), QString(), QStringLiteral("左"));
    // Column 2 is B, so the range covers the account's balance in row 2 and the fixed amount in
    // row 3.
    cell(4, 2, QString(), QStringLiteral("=sum(B2:B3)"), QStringLiteral("右"));
    cell(5, 1, QStringLiteral("错误示例"), QString(), QStringLiteral("左"));
    // Divides by zero on purpose, so that the picture also has a cell whose formula fails.
    cell(5, 2, QString(), QStringLiteral("=[B2]/0"), QStringLiteral("右"));

    {
        frmACustomReport list;
        shoot(&list, folder, QStringLiteral("list"));
    }
    {
        frmANewCustomReport dlg;
        dlg.txtReportName->setText(QStringLiteral("利润表"));
        shoot(&dlg, folder, QStringLiteral("new"));
    }
    {
        // ShowSheet is given neither a name nor a period; both globals must be set before the
        // call.
        gReportName = QStringLiteral("货币资金表");
        gReportPeriod = gCurPeriod;
        frmACustomReportData* sheet = frmACustomReportData::ShowSheet(false);
        sheet->vsF->Select(4, 2);
        settle();
        shoot(sheet, folder, QStringLiteral("sheet"));
        sheet->close();
    }
    // The statements every book starts with: of the open period, and of the
    // last closed one, whose profit was carried over. Large enough to show
    // every line.
    for (const int period : {int(gCurPeriod), gCurPeriod - 1}) {
        // Keeps the second period's pictures from overwriting the first's: balance-sheet.png is
        // followed by balance-sheet-closed.png, each with the common prefix.
        const QString suffix = period == gCurPeriod ? QString() : QStringLiteral("-closed");
        for (const auto& [name, shot] : {std::pair{QStringLiteral("资产负债表"), QStringLiteral("balance-sheet")},
                                         std::pair{QStringLiteral("损益表"), QStringLiteral("income-statement")}}) {
            gReportName = name;
            gReportPeriod = period;
            frmACustomReportData* sheet = frmACustomReportData::ShowSheet(false);
            // Set before shoot, because grab() takes the widget at the size it has.
            sheet->setFixedSize(1120, 900);
            settle();
            shoot(sheet, folder, shot + suffix);
            sheet->close();
        }
    }
    {
        // One window serves three pictures, so each follows from the state the previous click
        // left.
        frmreportCenter centre;
        shoot(&centre, folder, QStringLiteral("centre"));
        // click() acts as the user's click does and emits clicked; setChecked would change the
        // button without that signal.
        centre.Option4->click();
        settle();
        shoot(&centre, folder, QStringLiteral("centre-inventory"));
        centre.Option3->click();
        settle();
        shoot(&centre, folder, QStringLiteral("centre-custom"));
    }
    return 0;
}
