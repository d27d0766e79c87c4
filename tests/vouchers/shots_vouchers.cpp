// Screenshots of the voucher windows on a small book, for looking at them:
// the voucher window holding a red-ink reversal, the batch posting list and
// the voucher query list. Run under xvfb-run; writes the PNGs into the folder
// given (default /work/shots).
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_list.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

namespace {

// Writes one line of a voucher. The voucher's own fields are repeated on each line, so calls with
// the same word and number make up one voucher, and the caller sees to it that debits and credits
// balance.
void Line(TestBook& book, int period, const QString& word, const QString& number, int line, const QString& acc,
          double debit, double credit, const QString& summary, bool checked, bool posted) {
    // The values are bound by position, with the summary ahead of the account, unlike the
    // parameters above. The day is 2 plus the number, so voucher 3 is dated 2024年03月05日; the month
    // is fixed, so period should be 3.
    book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                             "AccID,Debit,Credit,Keeper,ISCheck,Checker,ISPost,IsFalse,DataSource,GlAdd) "
                             "values(2024,?,?,?,?,?,?,?,?,?,'张三',?,?,?,0,'凭证录入','1')"),
              {period, word, number, QString::number(line),
               QStringLiteral("2024年03月%1日").arg(2 + number.toInt(), 2, 10, QLatin1Char('0')), summary, acc, debit,
               credit, checked ? 1 : 0, checked ? QStringLiteral("李四") : QString(), posted ? 1 : 0});
}

void Shot(QWidget* w, const QString& folder, const QString& name) {
    w->resize(w->size());
    // Runs the event loop for a moment so that pending layout and painting are done before the
    // window is grabbed.
    QTest::qWait(200);
    w->grab().save(folder + QStringLiteral("/vouchers-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/shots");
    QDir().mkpath(folder);
    PostingBook book;
    book.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('收'),('付'),('转')"));
    // The voucher to be reversed later: two lines of 1250.5 that balance, audited but not posted.
    Line(book, 3, QStringLiteral("收"), QStringLiteral("3"), 1, QStringLiteral("1001"), 1250.5, 0,
         QStringLiteral("收到华联商厦货款"), true, false);
    Line(book, 3, QStringLiteral("收"), QStringLiteral("3"), 2, QStringLiteral("113101"), 0, 1250.5,
         QStringLiteral("收到华联商厦货款"), true, false);
    // Six balanced vouchers of 100 to 600 give the lists a mix of states: 2, 4 and 6 are audited,
    // and of these 4 is posted too.
    for (int n = 1; n <= 6; ++n) {
        Line(book, 3, QStringLiteral("记"), QString::number(n), 1, QStringLiteral("5502"), 100.0 * n, 0,
             QStringLiteral("报销办公费"), n % 2 == 0, n == 4);
        Line(book, 3, QStringLiteral("记"), QString::number(n), 2, QStringLiteral("1001"), 0, 100.0 * n,
             QStringLiteral("报销办公费"), n % 2 == 0, n == 4);
    }
    UiScript script;
    // There is no test here to fail, so a message nobody foresaw should not count as one.
    script.SetFailOnUnexpected(false);

    gMenuKey = QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    drive::Show(v);
    v->kvtVoucherTypeID->SetText(QStringLiteral("收"));
    drive::Press(v, QStringLiteral("新增"));
    v->ChkRed->setChecked(true);
    // The answer is set up before the button's signal, because the modal picker runs inside that
    // emit and the next line is not reached until it closes. Code 3 is the 收 voucher written
    // above.
    script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("3")));
    emit v->kvtRedNo->BtnClick();
    v->txtNumber->setText(QStringLiteral("1"));
    Shot(v, folder, QStringLiteral("red-reversal"));

    gMenuKey = QStringLiteral("aVoucherPost");
    auto* post = new frmAVoucherPost;
    WindowRegistry::Register(post, QStringLiteral("frmAVoucherPost"));
    gSameMan = true;
    drive::Show(post);
    // Ticked before 查询 is pressed, so that the query already runs with it; the row is toggled only
    // once the list is filled.
    post->chkUnchecked->setChecked(true);
    drive::Press(post, QStringLiteral("查询"));
    post->ToggleRow(2);
    Shot(post, folder, QStringLiteral("posting-list"));

    gMenuKey = QStringLiteral("aVoucherQuery");
    auto* list = new frmAVoucherList;
    WindowRegistry::Register(list, QStringLiteral("frmAVoucherList"));
    drive::Show(list);
    Shot(list, folder, QStringLiteral("query-list"));

    // The windows live on the heap and would outlast the script and the book, which go away when
    // main returns, so they are closed while both still exist.
    WindowRegistry::CloseAll();
    return 0;
}
