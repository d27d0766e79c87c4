// Two copies of the program on one book: this copy reads a voucher (the
// voucher window shows it, a batch list lists it), the other copy audits,
// posts, changes or deletes it or opens a sub-account under its account, and
// then this copy acts on what it read. The delete, the audit and the posting
// act only on the voucher as it was read and as it stands now, and no path
// audits or posts a voucher whose lines are incomplete, out of balance or on
// an account that is not a last-level one. After each case the book is
// whole, its balances follow the posted vouchers and the trial balance holds.
#include "accounting/accounts/account_changes.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "support/balances_check.h"
#include "support/book_snapshot.h"
#include "support/posting_book.h"
#include "support/reconciliation_check.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "vouchers/close_voucher_windows.h"

#include <QCheckBox>
#include <QtTest>

#include <functional>

namespace {

// The posting book set up as a trading company's bookkeeper sets it (so the
// reconciliation check, with its trial balance, runs at the end), with the
// accounts' sides, checked for integrity when it goes away.
struct CopiesBook : PostingBook {
    explicit CopiesBook(bool integrity = true) {
        SetIntegrated(true);
        SwitchRule(QStringLiteral("1005"), false);
        SwitchRule(QStringLiteral("2005"), false);
        Exec(QStringLiteral("update aMyAccList set DC=(substr(AccID,1,1) in ('1','5'))"));
        if (integrity) CheckIntegrityAtEnd();
    }
    void RequireAudit() {
        Exec(QStringLiteral("update aGLInfo set IsMustCheck=1"));
        LoadBookSettings();
    }
};

// A voucher 记 number of March made by 张三: debitAcc against creditAcc.
void AddVoucher(TestBook& book, const QString& number, const QString& debitAcc, const QString& creditAcc, double debit,
                double credit, bool checked = false, bool incomplete = false) {
    for (int line = 1; line <= 2; ++line)
        book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                                 "AccID,Debit,Credit,Keeper,ISCheck,ISPost,IsFalse,DataSource,GlAdd) "
                                 "values(2024,3,'记',?,?,'2024年03月05日','付费',?,?,?,'张三',?,0,?,'凭证录入','0')"),
                  {number, QString::number(line), line == 1 ? debitAcc : creditAcc, line == 1 ? debit : 0.0,
                   line == 1 ? 0.0 : credit, checked ? 1 : 0, incomplete ? 1 : 0});
}

// What the other copy of the program does to voucher 记 number.
enum class Other { Nobody, Audits, AuditsAndPosts, Posts, WithdrawsAudit, ChangesAmount, Deletes, OpensSubAccount };

void OtherCopy(TestBook& book, Other act, const QString& number) {
    if (act == Other::Nobody) return;
    Connection other;
    other.Open(book.Path());
    const QString word = QStringLiteral("记");
    int count = 0;
    QString why;
    switch (act) {
        case Other::Nobody: break;
        case Other::Audits: QVERIFY(AuditVoucher(other, 2024, 3, word, number, QStringLiteral("李四"), &why)); break;
        case Other::AuditsAndPosts:
            QVERIFY(AuditVoucher(other, 2024, 3, word, number, QStringLiteral("李四"), &why));
            [[fallthrough]];
        case Other::Posts:
            QVERIFY2(PostOneVoucher(other, 2024, 3, word, number, QStringLiteral("李四"), TodayPostDate(), &why),
                     qPrintable(why));
            break;
        case Other::WithdrawsAudit:
            QCOMPARE(ApplyAuditChoices(other, 2024, {{word, number, 3, true, false}}, QStringLiteral("李四"), &count),
                     BatchOutcome::Done);
            break;
        case Other::ChangesAmount: {
            // Opened, changed to 45 and saved again.
            const VoucherRecord r = ReadVoucher(other, 2024, 3, word, number);
            VoucherDraft d;
            d.year = 2024;
            d.period = 3;
            d.word = d.readWord = word;
            d.number = d.readNumber = number;
            d.date = r.date;
            d.keeper = QStringLiteral("李四");
            d.lines = r.lines;
            d.lines[0].debit = 45;
            d.lines[1].credit = 45;
            const VoucherSaveResult saved = WriteVoucher(other, d);
            QVERIFY2(saved.saved, qPrintable(saved.message));
            break;
        }
        case Other::Deletes:
            QVERIFY2(DeleteVoucherRows(other, 2024, 3, word, number, nullptr, &why), qPrintable(why));
            break;
        case Other::OpensSubAccount: {
            // 1911 had no balance: the account insert takes a sub-account under it.
            AccountEntry e;
            e.accID = QStringLiteral("191101");
            e.accName = QStringLiteral("待处理流动资产损溢");
            e.superAcc = QStringLiteral("1911");
            e.superAccName = QStringLiteral("待处理财产损溢");
            QVERIFY(InsertAcc(other, e, 2024, 3));
            break;
        }
    }
}

// A script that lets the other copy act while a message is up (the delete's
// question), before it is answered.
class ActAtMessage : public UiScript {
public:
    QString at;
    std::function<void()> act;
    int Message(const ui::MessageRequest& request) override {
        if (act && request.text.contains(at)) std::exchange(act, {})();
        return UiScript::Message(request);
    }
};

frmAVoucher* ShowVoucher(int mode, const QString& number) {
    gMenuKey = mode == 2 ? QStringLiteral("aVoucherCheck") : QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = mode;
    drive::Show(v);
    v->pubShowMe(QStringLiteral("记"), number, 3);
    return v;
}

// The voucher's marks as "ISCheck ISPost IsFalse" per line and its amount,
// e.g. "1 0 0|40"; empty when it is gone.
QString Voucher(TestBook& book, const QString& number) {
    return book
        .Scalar(
            QStringLiteral("select group_concat(distinct (ISCheck<>0)||' '||(ISPost<>0)||' '||(IsFalse<>0))||'|'||"
                           "printf('%g',sum(Debit)) from aVoucher where Period=3 and VoucherType='记' and TransID=?"),
            {number})
        .toString();
}

void VerifyBooks(TestBook& book) {
    VERIFY_BALANCES(book.Conn());
    VERIFY_RECONCILED(book.Conn());
}

} // namespace

class TestVoucherCopies : public QObject {
    Q_OBJECT
private slots:
    void theVoucherWindowActsOnTheVoucherAsItWasRead_data();
    void theVoucherWindowActsOnTheVoucherAsItWasRead();
    void theDeleteProcedureReadsTheMarksItself_data();
    void theDeleteProcedureReadsTheMarksItself();
    void theBatchListsActOnlyOnVouchersAsListed_data();
    void theBatchListsActOnlyOnVouchersAsListed();
    void noPathAuditsOrPostsAVoucherThatFailsTheCheck_data();
    void noPathAuditsOrPostsAVoucherThatFailsTheCheck();
    void theWindowCompletesAMarkedVoucherItsLinesAllow();
};

void TestVoucherCopies::theVoucherWindowActsOnTheVoucherAsItWasRead_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("other");
    QTest::addColumn<bool>("atQuestion"); // the other copy acts while the delete asks
    QTest::addColumn<bool>("mustCheck");
    QTest::addColumn<QString>("debitAcc");
    QTest::addColumn<QString>("message"); // empty: the command goes through
    QTest::addColumn<QString>("after");   // the voucher afterwards (Voucher())

    const QString audited = QStringLiteral("该凭证已审核或已登账，因此您不能删除它！");
    const QString changed = msg::ChangedByOther();
    const QString deleted = msg::DeletedByOther();
    const QString parent = QStringLiteral("不是末级科目");
    const QString d = QStringLiteral("删除"), a = QStringLiteral("审核"), p = QStringLiteral("登账");
    const QString e = QStringLiteral("5502"), s = QStringLiteral("1911");
    QTest::newRow("delete, audited meanwhile")
        << d << int(Other::Audits) << true << false << e << audited << "1 0 0|40";
    QTest::newRow("delete, audited and posted meanwhile")
        << d << int(Other::AuditsAndPosts) << true << false << e << audited << "1 1 0|40";
    QTest::newRow("delete, amount changed meanwhile")
        << d << int(Other::ChangesAmount) << true << false << e << changed << "0 0 0|45";
    QTest::newRow("delete, deleted meanwhile") << d << int(Other::Deletes) << true << false << e << deleted << "";
    QTest::newRow("delete, audited before pressed")
        << d << int(Other::Audits) << false << false << e << audited << "1 0 0|40";
    QTest::newRow("delete, untouched") << d << int(Other::Nobody) << true << false << e << ""
                                       << "";
    QTest::newRow("audit, amount changed")
        << a << int(Other::ChangesAmount) << false << false << e << changed << "0 0 0|45";
    QTest::newRow("audit, deleted") << a << int(Other::Deletes) << false << false << e << deleted << "";
    QTest::newRow("audit, sub-account opened under its account")
        << a << int(Other::OpensSubAccount) << false << false << s << parent << "0 0 0|40";
    QTest::newRow("audit, untouched") << a << int(Other::Nobody) << false << false << e << ""
                                      << "1 0 0|40";
    QTest::newRow("post, audit withdrawn")
        << p << int(Other::WithdrawsAudit) << false << true << e << "凭证登账前必须审核！"
        << "0 0 0|40";
    QTest::newRow("post, amount changed")
        << p << int(Other::ChangesAmount) << false << false << e << changed << "0 0 0|45";
    QTest::newRow("post, sub-account opened under its account")
        << p << int(Other::OpensSubAccount) << false << false << s << parent << "0 0 0|40";
    QTest::newRow("post, untouched") << p << int(Other::Nobody) << false << true << e << ""
                                     << "1 1 0|40";
}

void TestVoucherCopies::theVoucherWindowActsOnTheVoucherAsItWasRead() {
    QFETCH(QString, command);
    QFETCH(int, other);
    QFETCH(bool, atQuestion);
    QFETCH(bool, mustCheck);
    QFETCH(QString, debitAcc);
    QFETCH(QString, message);
    QFETCH(QString, after);
    CopiesBook book;
    if (mustCheck) book.RequireAudit();
    AddVoucher(book, QStringLiteral("1"), debitAcc, QStringLiteral("1001"), 40, 40, mustCheck);
    ActAtMessage script;
    CloseWindows closer{script};
    frmAVoucher* v = ShowVoucher(command == u"审核" ? 2 : command == u"登账" ? 3 : 1, QStringLiteral("1"));
    QCOMPARE(drive::Cell(v->vsF1, 1, 1), debitAcc); // this copy has read it
    const auto act = [&] { OtherCopy(book, Other(other), QStringLiteral("1")); };
    if (command == u"删除" && atQuestion) {
        script.at = QStringLiteral("确定要删除吗?");
        script.act = act;
        script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    } else {
        act();
        if (command == u"删除" && message.isEmpty()) script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    }
    if (!message.isEmpty()) script.ExpectMessage(message);
    drive::Press(v, command);
    QVERIFY(script.Verify());
    QCOMPARE(Voucher(book, QStringLiteral("1")), after);
    VerifyBooks(book);
}

void TestVoucherCopies::theDeleteProcedureReadsTheMarksItself_data() {
    QTest::addColumn<int>("other");
    QTest::addColumn<bool>("stamped"); // the caller hands in the rows it read
    QTest::addColumn<QString>("refusal");
    const QString audited = QStringLiteral("该凭证已审核或已登账，因此您不能删除它！");
    QTest::newRow("audited since read") << int(Other::Audits) << false << audited;
    QTest::newRow("posted since read") << int(Other::AuditsAndPosts) << false << audited;
    QTest::newRow("changed since read") << int(Other::ChangesAmount) << true << msg::ChangedByOther();
    QTest::newRow("deleted since read") << int(Other::Deletes) << true << msg::DeletedByOther();
    QTest::newRow("as read") << int(Other::Nobody) << true << QString();
}

// The procedures on their own, from a reading made before the other copy
// acted: nothing the caller read of the marks is taken for granted.
void TestVoucherCopies::theDeleteProcedureReadsTheMarksItself() {
    QFETCH(int, other);
    QFETCH(bool, stamped);
    QFETCH(QString, refusal);
    CopiesBook book;
    AddVoucher(book, QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 40, 40);
    Connection& c = book.Conn();
    LoadedRows read;
    read.Take(c, VoucherRows(2024, 3, QStringLiteral("记"), QStringLiteral("1")));
    QCOMPARE(VoucherDeleteRefusal(c, 2024, 3, QStringLiteral("记"), QStringLiteral("1"), &read), QString());
    OtherCopy(book, Other(other), QStringLiteral("1"));
    const QString before = Voucher(book, QStringLiteral("1"));
    QString why;
    const bool deleted =
        DeleteVoucherRows(c, 2024, 3, QStringLiteral("记"), QStringLiteral("1"), stamped ? &read : nullptr, &why);
    QCOMPARE(why, refusal);
    QCOMPARE(deleted, refusal.isEmpty());
    QCOMPARE(Voucher(book, QStringLiteral("1")), refusal.isEmpty() ? QString() : before);
    QCOMPARE(c.TransDepth(), 0);
    VerifyBooks(book);
}

void TestVoucherCopies::theBatchListsActOnlyOnVouchersAsListed_data() {
    QTest::addColumn<bool>("posting");
    QTest::addColumn<bool>("mustCheck");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("number"); // the voucher the other copy acts on
    QTest::addColumn<QString>("debitAcc");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("first"); // 记 1 and 记 2 afterwards (Voucher())
    QTest::addColumn<QString>("second");
    const QString one = QStringLiteral("1"), two = QStringLiteral("2");
    const QString e = QStringLiteral("5502"), s = QStringLiteral("1911");
    QTest::newRow("audit, amount changed")
        << false << false << int(Other::ChangesAmount) << one << e
        << "审核成功！本次审核凭证 1 张。\n\n以下凭证未能审核：\n记_1：" + msg::ChangedByOther() << "0 0 0|45"
        << "1 0 0|20";
    QTest::newRow("audit, deleted") << false << false << int(Other::Deletes) << two << e
                                    << "审核凭证 1 张。\n\n以下凭证未能审核：\n记_2：" + msg::DeletedByOther()
                                    << "1 0 0|40"
                                    << "";
    QTest::newRow("audit, audited by the other")
        << false << false << int(Other::Audits) << one << e << "记_1：该凭证已被其他用户审核。"
        << "1 0 0|40"
        << "1 0 0|20";
    QTest::newRow("audit, sub-account opened")
        << false << false << int(Other::OpensSubAccount) << one << s << "记_1：该凭证第1行的科目“1911”已有下级科目"
        << "0 0 0|40"
        << "1 0 0|20";
    QTest::newRow("post, audit withdrawn") << true << true << int(Other::WithdrawsAudit) << one << e
                                           << "登账成功！本次登账凭证 1 张。\n\n以下凭证未能登账：\n记_1：该凭证未审核"
                                           << "0 0 0|40"
                                           << "1 1 0|20";
    QTest::newRow("post, amount changed")
        << true << false << int(Other::ChangesAmount) << one << e << "记_1：" + msg::ChangedByOther() << "0 0 0|45"
        << "1 1 0|20";
    QTest::newRow("post, deleted") << true << false << int(Other::Deletes) << two << e
                                   << "记_2：" + msg::DeletedByOther() << "1 1 0|40"
                                   << "";
    QTest::newRow("post, posted by the other")
        << true << false << int(Other::Posts) << one << e << "记_1：该凭证已被其他用户登账。"
        << "1 1 0|40"
        << "1 1 0|20";
    QTest::newRow("post, sub-account opened")
        << true << false << int(Other::OpensSubAccount) << one << s << "已有下级科目，不是末级科目"
        << "0 0 0|40"
        << "1 1 0|20";
}

void TestVoucherCopies::theBatchListsActOnlyOnVouchersAsListed() {
    QFETCH(bool, posting);
    QFETCH(bool, mustCheck);
    QFETCH(int, other);
    QFETCH(QString, number);
    QFETCH(QString, debitAcc);
    QFETCH(QString, message);
    QFETCH(QString, first);
    QFETCH(QString, second);
    CopiesBook book;
    if (mustCheck) book.RequireAudit();
    AddVoucher(book, QStringLiteral("1"), debitAcc, QStringLiteral("1001"), 40, 40, mustCheck);
    AddVoucher(book, QStringLiteral("2"), QStringLiteral("5501"), QStringLiteral("1001"), 20, 20, mustCheck);
    UiScript script;
    CloseWindows closer{script};
    gMenuKey = posting ? QStringLiteral("aVoucherPost") : QStringLiteral("aVoucherCheck");
    VoucherSelectList* list = posting ? static_cast<VoucherSelectList*>(new frmAVoucherPost) : new frmAVoucherCheck;
    WindowRegistry::Register(list, posting ? QStringLiteral("frmAVoucherPost") : QStringLiteral("frmAVoucherCheck"));
    drive::Show(list);
    QCOMPARE(list->lblNumbers->text(), QStringLiteral("2")); // this copy has listed both
    list->ChkSelect->click();
    OtherCopy(book, Other(other), number);
    script.ExpectMessage(message);
    drive::Press(list, posting ? QStringLiteral("登账") : QStringLiteral("审核"));
    QVERIFY(script.Verify());
    QCOMPARE(Voucher(book, QStringLiteral("1")), first);
    QCOMPARE(Voucher(book, QStringLiteral("2")), second);
    VerifyBooks(book);
}

void TestVoucherCopies::noPathAuditsOrPostsAVoucherThatFailsTheCheck_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const struct {
        const char* fault;
        const char* message;
        bool window; // the window shows such a voucher (one marked incomplete with whole lines it completes)
    } faults[] = {
        {"marked incomplete, settlement account a parent", "该凭证第2行的科目为空", true},
        {"marked incomplete, lines whole", "该凭证是不完整的凭证", false},
        {"a cent out of balance", "该凭证借贷方发生额不平", true},
        {"an account no longer in the chart", "该凭证第2行的科目“1009”不在本期科目表中", true},
        {"a parent account", "该凭证第1行的科目“1911”已有下级科目，不是末级科目", true},
    };
    for (const char* path : {"window audit", "window post", "batch audit", "batch post"}) {
        for (const auto& f : faults) {
            if (!f.window && QByteArray(path).startsWith("window")) continue;
            QTest::addRow("%s, %s", path, f.fault)
                << QString::fromLatin1(path) << QString::fromUtf8(f.fault) << QString::fromUtf8(f.message);
        }
    }
}

// This copy reads the voucher; the other copy writes the voucher or the
// chart as it then stands (an automatic voucher whose settlement account had
// become a parent, a line a cent short, the account taken out of the chart,
// a sub-account opened); then this copy audits or posts: the voucher is
// refused and named with the reason, a sound one beside it goes through.
void TestVoucherCopies::noPathAuditsOrPostsAVoucherThatFailsTheCheck() {
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const bool cent = fault.contains(u"cent");
    CopiesBook book(!cent); // a voucher out of balance is what the integrity check finds
    const bool parent = fault.contains(u"parent account");
    const bool gone = fault.contains(u"chart");
    book.Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccLevel,LastLevel,DC,\"Year\",Period) "
                             "values('1009','其他货币资金',1,1,1,2024,3)"));
    AddVoucher(book, QStringLiteral("1"), parent ? QStringLiteral("1911") : QStringLiteral("5502"),
               gone ? QStringLiteral("1009") : QStringLiteral("1001"), 40, cent ? 39.99 : 40, false,
               fault.startsWith(u"marked"));
    if (fault.contains(u"settlement")) book.Exec(QStringLiteral("update aVoucher set AccID='' where Line='2'"));
    AddVoucher(book, QStringLiteral("2"), QStringLiteral("5501"), QStringLiteral("1001"), 20, 20);
    const QString before = Voucher(book, QStringLiteral("1"));

    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = nullptr;
    if (path.startsWith(u"window")) v = ShowVoucher(path.endsWith(u"audit") ? 2 : 3, QStringLiteral("1"));
    // The other copy: the account taken out of the chart, or a sub-account opened.
    if (gone) {
        Connection other;
        other.Open(book.Path());
        other.Execute(QStringLiteral("delete from aMyAccList where AccID='1009'"));
    }
    if (parent) OtherCopy(book, Other::OpensSubAccount, QStringLiteral("1"));

    if (v) {
        script.ExpectMessage(message);
        drive::Press(v, path.endsWith(u"audit") ? QStringLiteral("审核") : QStringLiteral("登账"));
        QVERIFY(script.Verify());
    } else {
        const QVector<VoucherChoice> choices{{QStringLiteral("记"), QStringLiteral("1"), 3, false, true},
                                             {QStringLiteral("记"), QStringLiteral("2"), 3, false, true}};
        int count = 0;
        BatchDetail detail;
        const BatchOutcome r =
            path.endsWith(u"audit")
                ? ApplyAuditChoices(book.Conn(), 2024, choices, QStringLiteral("System"), &count, nullptr, &detail)
                : ApplyPostChoices(book.Conn(), 2024, choices, QStringLiteral("System"), TodayPostDate(), &count,
                                   nullptr, &detail);
        QCOMPARE(r, BatchOutcome::Done);
        QCOMPARE(count, 1);
        QCOMPARE(detail.passedOver.size(), 1);
        QVERIFY2(detail.passedOver.first().startsWith(QStringLiteral("记_1：") + message),
                 qPrintable(detail.passedOver.first()));
        QCOMPARE(Voucher(book, QStringLiteral("2")),
                 path.endsWith(u"audit") ? QStringLiteral("1 0 0|20") : QStringLiteral("1 1 0|20"));
    }
    QCOMPARE(Voucher(book, QStringLiteral("1")), before);
    VERIFY_BALANCES(book.Conn());
    if (!cent) VERIFY_RECONCILED(book.Conn());
}

// The audit window is where a voucher marked incomplete is looked at: when
// its stored lines keep the word rules, its audit completes it, as its
// posting does where the book does not require audit.
void TestVoucherCopies::theWindowCompletesAMarkedVoucherItsLinesAllow() {
    for (int mode : {2, 3}) {
        CopiesBook book;
        AddVoucher(book, QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 40, 40, false, true);
        UiScript script;
        CloseWindows closer{script};
        frmAVoucher* v = ShowVoucher(mode, QStringLiteral("1"));
        drive::Press(v, mode == 2 ? QStringLiteral("审核") : QStringLiteral("登账"));
        QVERIFY(script.Verify());
        QCOMPARE(Voucher(book, QStringLiteral("1")),
                 mode == 2 ? QStringLiteral("1 0 0|40") : QStringLiteral("1 1 0|40"));
        VerifyBooks(book);
    }
}

QTEST_MAIN(TestVoucherCopies)
#include "test_voucher_copies.moc"
