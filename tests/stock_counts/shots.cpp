// Pictures of the stock count windows over the sample book, for looking at
// them: run under xvfb-run with the folder to write into
// (stock_counts_shots /work/shots/stockcounts); writes counts-<window>.png.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/counts/check_list_window.h"
#include "inventory/counts/check_post_window.h"
#include "inventory/counts/count_sheet_window.h"
#include "inventory/counts/stock_count_records.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Makes several passes over the event loop, because showing a window can post further layout and
// paint events that a single pass would leave waiting.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The window has to be shown and settled before grab() for its final layout to be in the picture.
// It is left open and still belongs to the caller.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    settle();
    w->grab().save(folder + QStringLiteral("/counts-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    // The book and system file are copied into a folder that is removed when main returns, so the
    // sheet saved below never reaches the samples.
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("sample.kv"));
    const QString sys = dir.filePath(QStringLiteral("system.dat"));
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Sample.kv"), book);
    QFile::copy(QStringLiteral(KV_BIN_DIR "/system.dat"), sys);
    // QFile::copy carries the permissions over, so a read-only sample would give a copy that the
    // save below could not write to.
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(book);
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    LoadBookSettings();
    LoadCurrentPeriod();
    gIsCombine = false;

    // A counted sheet of the first warehouse that holds stock.
    Recordset wh = gConn->OpenRecordset(QStringLiteral("select WareHouseID from iInv group by WareHouseID "
                                                       "order by count(*) desc limit 1"));
    // With no stock or no employee the code stays blank instead of being read from an empty
    // result.
    const QString house = wh.IsEOF() ? QString() : wh.Value(0).toString();
    Recordset emp = gConn->OpenRecordset(QStringLiteral("select EmpID from gEmployee limit 1"));
    const QString maker = emp.IsEOF() ? QString() : emp.Value(0).toString();

    frmICheck sheet;
    sheet.resize(sheet.size());
    sheet.txtCheckNo->SetText(ProposeCountNumber(*gConn));
    sheet.kvtDate->SetText(rt::Today().toString(QStringLiteral("yyyy年MM月dd日")));
    sheet.kvtStock->SetText(house);
    // Text set by code moves no focus, so the validation that leaving the field would bring is
    // called by hand. The warehouse goes in before the lines are read from the grid.
    sheet.kvtStock_Validate();
    sheet.kvtMan->SetText(maker);
    sheet.kvtMan_Validate();
    // Gives the first two lines a difference, since a sheet without one is refused: book
    // quantities of 10 and 5 become counts of 8 and 8.
    for (int r = 1; r <= 2 && r < sheet.vsFlgBrow->Rows(); ++r) {
        if (sheet.vsFlgBrow->TextMatrix(r, 0).isEmpty()) continue;
        sheet.vsFlgBrow->SetTextMatrix(r, 5, rt::NumberText(sheet.vsFlgBrow->ValueMatrix(r, 4) + (r == 1 ? -2 : 3)));
        sheet.vsFlgBrow->SetTextMatrix(r, 6, r == 1 ? QStringLiteral("运输破损") : QStringLiteral("上月漏记"));
    }
    shoot(&sheet, folder, QStringLiteral("frmICheck"));
    // Taken before the save, which leaves a fresh sheet with an empty number.
    const QString no = sheet.txtCheckNo->Text();
    sheet.SaveCountSheet();

    frmICheckPost post;
    post.dataLook(no);
    post.kvtCheckMan->SetText(maker);
    post.kvtCheckMan_Validate();
    // Processes each line in full. The processed quantity carries no sign, so a difference of -2
    // is entered as 2 and one of 3 as 3. It is pictured but not saved.
    for (int r = 1; r < post.vsFlgList->Rows(); ++r)
        if (!post.vsFlgList->TextMatrix(r, 0).isEmpty())
            post.vsFlgList->SetTextMatrix(r, 7, rt::NumberText(qAbs(post.vsFlgList->ValueMatrix(r, 6))));
    shoot(&post, folder, QStringLiteral("frmICheckPost"));

    frmICheckList list;
    shoot(&list, folder, QStringLiteral("frmICheckList"));
    return 0;
}
