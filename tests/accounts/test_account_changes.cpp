// The code structure check and the account changes of the editor, without
// the window: what each writes, what each refuses, and that a failure
// leaves the chart as it was.
#include "accounting/accounts/account_changes.h"
#include "accounting/accounts/account_code.h"
#include "accounts/closing_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "support/balances_check.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// The fields not set here keep AccountEntry's defaults, which InsertAcc stores as a debit-side
// account that is not active. A test that needs another side, flag or amount sets it on the
// returned entry. The parent's name is a fixed text, not the one in the chart, so a test can tell
// that the insert stores what the entry carries.
AccountEntry Entry(const QString& id, const QString& parent, const QString& name = QStringLiteral("新科目")) {
    AccountEntry e;
    e.accID = id;
    e.accName = name;
    e.accType = QStringLiteral("资产");
    e.superAcc = parent;
    e.superAccName = QStringLiteral("上级");
    return e;
}

// Used both as the expected message and as the text that sets off AtConfirmation, so the two can't
// drift apart.
const QString kConfirm = QStringLiteral("确定要删除吗?");

// Another copy of the program, which acts while the delete's confirmation
// is open.
class AtConfirmation : public UiScript {
public:
    // Runs once, at the first message that contains kConfirm, and is empty afterwards. A test
    // checks that it is empty to prove the confirmation really came up.
    std::function<void()> act;
    int Message(const ui::MessageRequest& request) override {
        // The exchange empties act before running it, so a second confirmation would not repeat
        // the change. The action finishes before the base class hands back the scripted answer, so
        // the delete goes on only after the other copy has written.
        if (act && request.text.contains(kConfirm)) std::exchange(act, {})();
        return UiScript::Message(request);
    }
};

} // namespace

// Each test that needs a book builds its own ClosingBook at period 3 of 2005, so nothing one test
// writes reaches the next. Qt Test pairs a slot with the slot of the same name ending in _data and
// runs it once per row; the names and types in QFETCH must match the added columns.
class TestAccountChanges : public QObject {
    Q_OBJECT

private slots:
    // Each digit of the structure is the length of one level, so 43222 allows codes of 4, 7, 9, 11
    // and 13 characters. A code passes when it is exactly one level longer than its parent: under
    // 1001 (4) seven characters pass, while four or six do not.
    void checkSubject_data() {
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first level, four digits") << "43222"
                                                  << ""
                                                  << "1001" << true;
        QTest::newRow("first level, three digits") << "43222"
                                                   << ""
                                                   << "100" << false;
        QTest::newRow("first level, seven digits") << "43222"
                                                   << ""
                                                   << "1001001" << false;
        QTest::newRow("under 1001, seven") << "43222"
                                           << "1001"
                                           << "1001001" << true;
        QTest::newRow("under 1001, four") << "43222"
                                          << "1001"
                                          << "1001" << false;
        QTest::newRow("under 1001, six") << "43222"
                                         << "1001"
                                         << "100101" << false;
        QTest::newRow("third level") << "43222"
                                     << "1001001"
                                     << "100100101" << true;
        QTest::newRow("fifth level") << "43222"
                                     << "10010010101"
                                     << "1001001010101" << true;
        // The parent already has 13 characters, the sum of 4+3+2+2+2, so there is no sixth level
        // for a code of 15 to belong to.
        QTest::newRow("under the deepest level") << "43222"
                                                 << "1001001010101"
                                                 << "100100101010101" << false;
        // A structure with a single digit has no second level, so nothing fits under a four-digit
        // parent.
        QTest::newRow("one level only") << "4"
                                        << "1001"
                                        << "10011" << false;
        // A parent made only of spaces counts as no parent, so the code is judged as first level.
        QTest::newRow("blank parent") << "43222"
                                      << "  "
                                      << "1001" << true;
    }
    void checkSubject() {
        QFETCH(QString, structure);
        QFETCH(QString, parent);
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QCOMPARE(CheckSubject(structure, parent, code), ok);
    }

    // The ancestors come nearest first and without the code itself. With 43222 the nine characters
    // of 100100101 are cut back to seven and then four; with 3222 the five of 10101 are cut to
    // three. A first-level code gives an empty list.
    void ancestorsByStructure() {
        QCOMPARE(AccAncestorCodes("43222", "100100101"), QStringList({"1001001", "1001"}));
        QCOMPARE(AccAncestorCodes("43222", "1001"), QStringList());
        QCOMPARE(AccAncestorCodes("3222", "10101"), QStringList({"101"}));
    }

    void insertUnderALastLevelParent() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        AccountEntry e = Entry("1002001", "1002", "工行");
        // No message is expected, so the Verify after the insert also shows that a plain insert
        // under 1002 asks and reports nothing.
        UiScript ui;
        QVERIFY(InsertAcc(book.Conn(), e, 2005, 3));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001'"), 1);
        // One count over every column of interest: it gives 1 only if the new row has all these
        // values at once. The amounts start at zero and SuperAccName is the entry's own text, not
        // the stored name of 1002.
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001' and \"Year\"=2005 and Period=3 and LastLevel=1 and "
                                          "AccType='资产' and DC=1 and Active=0 and CMType='' and MonthBeginBal=0 "
                                          "and CurrentBal=0 and yrBegining=0 and YDebit=0 and SuperAcc='1002' and "
                                          "SuperAccName='上级'"),
                 1);
        // The parent is no longer last level in any period; nothing else of it moved.
        QCOMPARE(book.Count("aMyAccList", "AccID='1002' and LastLevel<>0"), 0);
        // The book holds 1002 in periods 1 to 3, and the insert must neither add nor drop a row of
        // the parent.
        QCOMPARE(book.Count("aMyAccList", "AccID='1002'"), 3);
        // The same code again in the period is refused.
        UiScript again;
        again.ExpectMessage("已经存在");
        // The same entry is passed unchanged, so the existing row of period 3 is the reason for
        // the refusal. The count below stays at 1, which shows that no duplicate was written.
        QVERIFY(!InsertAcc(book.Conn(), e, 2005, 3));
        QVERIFY(again.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001'"), 1);
        VERIFY_BALANCES(book.Conn());
    }

    void insertSpreadsTheActiveFlag() {
        ClosingBook book(3);
        AccountEntry e = Entry("1131002", "1131");
        e.active = true;
        // These rows lie below 1131002 before that account exists, and they name no SuperAcc, so
        // the flag can reach them only through the start of their code. The row of period 2 is
        // there to show that earlier periods are left alone.
        book.Exec("insert into aMyAccList(AccID,\"Year\",Period,Active) values('113100201',2005,3,0),"
                  "('113100201',2005,2,0)");
        QVERIFY(InsertAcc(book.Conn(), e, 2005, 3));
        // The two rows are the new 1131002 and the planted 113100201, both in period 3.
        QCOMPARE(book.Count("aMyAccList", "AccID like '1131002%' and Period=3 and Active=1"), 2);
        QCOMPARE(book.Count("aMyAccList", "AccID='113100201' and Period=2 and Active=0"), 1);
    }

    void updateChangesTheCurrentPeriodOnly() {
        ClosingBook book(3);
        AccountEntry e = Entry("1002", "", "银行");
        // Changing the side as well as the name shows that both reach the stored row. 1002 has no
        // amounts, so the change of side turns no balance around.
        e.debit = false;
        e.accType = "资产";
        UiScript ui;
        QVERIFY(UpdateAcc(book.Conn(), e, 2005, 3));
        // Name and side are joined into one text, so 银行0 means the new name on the credit side,
        // and 银行存款1 below means the old name still on the debit side.
        QCOMPARE(book.Scalar("select AccName||DC from aMyAccList where AccID='1002' and Period=3").toString(),
                 QString("银行0"));
        QCOMPARE(book.Scalar("select AccName||DC from aMyAccList where AccID='1002' and Period=2").toString(),
                 QString("银行存款1"));
    }

    void failedSaveRollsBack() {
        ClosingBook book(3);
        // A trigger makes the parent update fail after the insert.
        book.Exec("create trigger t_fail before update on aMyAccList begin select raise(abort,'x'); end");
        // Taken after the trigger is created, because the digest covers the schema too; taken
        // earlier, it would differ by the trigger alone.
        const QString before = book.Digest();
        UiScript ui;
        ui.ExpectMessage("保存失败!");
        // 1002 is a last-level account, so the insert has to clear its flag, and that update is
        // what the trigger aborts. The equal digest below shows that the row of 1002001 was undone
        // with it.
        QVERIFY(!InsertAcc(book.Conn(), Entry("1002001", "1002"), 2005, 3));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Digest(), before);
    }

    void searchReadsCodesUnderTheAccount() {
        ClosingBook book(3);
        QVERIFY(SearchAccID(book.Conn(), "1001"));
        QVERIFY(!SearchAccID(book.Conn(), "1002"));
        // Moves a voucher line to a code that is not in the chart, two levels below 1131. The
        // search must find it from 1131 and from 1131001 by the start of the code, and must not
        // find it from the neighbours 1131002 and 1132.
        book.Exec("update aVoucher set AccID='113100101' where Line='1'");
        QVERIFY(SearchAccID(book.Conn(), "1131"));
        QVERIFY(SearchAccID(book.Conn(), "1131001"));
        QVERIFY(!SearchAccID(book.Conn(), "1131002"));
        QVERIFY(!SearchAccID(book.Conn(), "1132"));
        // The start of a code written as a range: 113100101 sorts from 1131 up to but not
        // including 1132. In this form the plan can use the index on AccID instead of reading the
        // whole table; the plan is printed if it does not.
        const QString plan = book.Plan("select 1 from aVoucher where AccID >= '1131' and AccID < '1132'");
        QVERIFY2(plan.contains("aVoucher_AccID"), qPrintable(plan));
    }

    // A confirm of 0 means the refusal comes before any question is asked; another value is the
    // answer given to the question. The balance of -5 shows that an amount below zero blocks the
    // delete as well.
    void deleteRefusals_data() {
        QTest::addColumn<bool>("lastLevel");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("not last level") << false << 0.0 << 0 << "此科目非末级科目，不可以删除";
        QTest::newRow("started with a balance") << true << -5.0 << 0 << "此科目余额不为零，不可以删除";
        QTest::newRow("cancelled") << true << 0.0 << int(ui::vbCancel) << "";
    }
    void deleteRefusals() {
        QFETCH(bool, lastLevel);
        QFETCH(double, balance);
        QFETCH(int, confirm);
        QFETCH(QString, message);
        ClosingBook book(3);
        const QString before = book.Digest();
        // The stored 1131001 is a last-level account with 2000 on it, yet each row's outcome
        // follows the flag and balance set on the entry. So the checks before the question use
        // what the editor showed, not the book.
        AccountEntry e = Entry("1131001", "1131");
        e.lastLevel = lastLevel;
        e.shownBalance = balance;
        UiScript ui;
        if (confirm)
            ui.ExpectMessage(kConfirm, confirm);
        else
            ui.ExpectMessage(message);
        QVERIFY(!DeleteAcc(book.Conn(), e, 2005, 3));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Digest(), before);
    }

    // While the editor asks its confirmation another copy saves a voucher on
    // the account, gives it a sub-account or deletes it: the delete asks the
    // stored rows again, refuses with the editor's message and leaves the
    // chart as the other copy left it.
    void deleteAsksTheStoredRowsAgain_data() {
        // The word picks the branch of the action below that plays the other copy; the message is
        // the refusal that branch must lead to.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::newRow("voucher saved") << "voucher"
                                       << "此科目已经在业务中使用，不可以修改和删除！";
        QTest::newRow("sub-account opened") << "sub-account"
                                            << "此科目非末级科目，不可以删除";
        QTest::newRow("deleted") << "deleted"
                                 << "数据已被其他用户删除！";
    }
    void deleteAsksTheStoredRowsAgain() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        Connection other;
        other.Open(book.Path());
        // The sorted inner select gives the codes a steady order. Each code is followed by its
        // last-level flag, so 1001 with flag 1 reads 10011, and a lost row or a changed flag
        // alters the text.
        const QString rows = QStringLiteral("select group_concat(AccID||LastLevel) from (select * from aMyAccList "
                                            "where Period=3 order by AccID)");
        QString left; // the chart as the other copy left it
        AtConfirmation ui;
        // A failing QVERIFY in here returns from the lambda only, and the delete then carries on
        // with left still empty.
        ui.act = [&] {
            // The two lines of this voucher balance, 100 debit on 1002 against 100 credit on 3101,
            // so it leaves the book's totals in order.
            if (meanwhile == "voucher")
                other.Execute(QStringLiteral(
                    "insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,AccID,"
                    "Debit,Credit,ISCheck,ISPost,IsFalse,DataSource) values"
                    "(2005,3,'记','2','1','2005年03月20日','存款','1002',100,0,0,0,0,'凭证录入'),"
                    "(2005,3,'记','2','2','2005年03月20日','存款','3101',0,100,0,0,0,'凭证录入')"));
            else if (meanwhile == "sub-account")
                QVERIFY(InsertAcc(other, Entry("1002001", "1002"), 2005, 3));
            else
                other.Execute(QStringLiteral("delete from aMyAccList where AccID='1002' and Period=3"));
            left = other.Scalar(rows).toString();
        };
        // The order matters: the question is answered with OK first, and only then does the
        // refusal appear, from the check made on the stored rows.
        ui.ExpectMessage(kConfirm, ui::vbOK).ExpectMessage(message);
        QVERIFY(!DeleteAcc(book.Conn(), Entry("1002", ""), 2005, 3));
        QVERIFY(ui.Verify());
        QVERIFY(!ui.act);
        QCOMPARE(book.Scalar(rows).toString(), left);
        // In the deleted case the other copy has already taken the row away, so 0 is right there;
        // in the other two cases the refused delete must leave it in place.
        QCOMPARE(book.Count("aMyAccList", "AccID='1002' and Period=3"), meanwhile == "deleted" ? 0 : 1);
        QCOMPARE(book.Count("aMyAccList", "AccID='1002001'"), meanwhile == "sub-account" ? 1 : 0);
    }

    // Two copies of the program on one book: the editor here showed 1131001
    // as a last-level account without balance or voucher lines; the other
    // copy then changed that. The delete reads the account again inside its
    // transaction and refuses, leaving the book as the other copy left it.
    void deleteReadsTheAccountAgain_data() {
        // The first column is the statement the other copy runs, and each row makes a different
        // check fail.
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::newRow("a sub-account added")
            << "insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,DC,MonthBeginBal,CurrentBal,\"Year\","
               "Period) values('113100101','甲','资产','1131001',1,1,0,0,2005,3)"
            << "此科目非末级科目，不可以删除";
        QTest::newRow("a balance posted") << "update aMyAccList set CurrentBal=50 where AccID='1131001' and Period=3"
                                          << "此科目余额不为零，不可以删除";
        // The smallest rowid picks a single voucher line, so just one line moves to 1131001.
        QTest::newRow("a voucher line on it")
            << "update aVoucher set AccID='1131001' where rowid=(select min(rowid) from aVoucher)"
            << "此科目已经在业务中使用，不可以修改和删除！";
        QTest::newRow("deleted") << "delete from aMyAccList where AccID='1131001' and Period=3"
                                 << "数据已被其他用户删除！";
    }
    void deleteReadsTheAccountAgain() {
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        ClosingBook book(3);
        // 1131001 holds 2000 in the sample book. Without this, the balance would be a reason to
        // refuse in every row and hide the one under test.
        book.Exec("update aMyAccList set CurrentBal=0 where AccID='1131001' and Period=3");
        AccountEntry e = Entry("1131001", "1131");
        e.shownBalance = 0;
        Connection other;
        other.Open(book.Path());
        other.Execute(elsewhere);
        // Taken after the other copy's statement, so equality means the refused delete added
        // nothing of its own.
        const QString before = book.Digest();
        UiScript ui;
        ui.ExpectMessage(kConfirm, ui::vbOK);
        ui.ExpectMessage(message);
        QVERIFY(!DeleteAcc(book.Conn(), e, 2005, 3));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Digest(), before);
    }

    // The editor allowed 修改 on an account without money and the parent box
    // took a parent that still qualified; the other copy then posted to them.
    void updateAndInsertReadTheAccountsAgain() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        // 1009 is a first-level account without amounts, present in period 3 only, so it can be
        // both changed and used as a parent.
        book.Exec("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,DC,MonthBeginBal,CurrentBal,"
                  "\"Year\",Period) values('1009','备用','资产','',1,1,0,0,2005,3)");
        LoadedRows loaded;
        // The rows are taken before the other copy posts, so they hold the balance of 0 that the
        // editor showed.
        loaded.Take(book.Conn(), AccountRows("1009", 2005, 3));
        Connection other;
        other.Open(book.Path());
        other.Execute(QStringLiteral("update aMyAccList set CurrentBal=70 where AccID='1009'"));
        const QString before = book.Digest();
        AccountEntry e = Entry("1009", "", "改名");
        e.debit = false;
        UiScript ui;
        ui.ExpectMessage("当前科目已启用，不能进行修改。");
        // The 70 now stored means the account is in use, so the update is refused. The insert
        // below is refused for the same amount on its parent, but with the message that asks to
        // reopen.
        QVERIFY(!UpdateAcc(book.Conn(), e, 2005, 3, &loaded));
        ui.ExpectMessage("数据已被其他用户修改，请重新打开后再修改！");
        QVERIFY(!InsertAcc(book.Conn(), Entry("1009001", "1009"), 2005, 3));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Digest(), before);
        // Without the posting both go through.
        other.Execute(QStringLiteral("update aMyAccList set CurrentBal=0 where AccID='1009'"));
        // Taken again after the other copy's write, so it holds the row as it now stands.
        loaded.Take(book.Conn(), AccountRows("1009", 2005, 3));
        QVERIFY(UpdateAcc(book.Conn(), e, 2005, 3, &loaded));
        QVERIFY(InsertAcc(book.Conn(), Entry("1009001", "1009"), 2005, 3));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("aMyAccList", "AccID='1009001'"), 1);
        VERIFY_BALANCES(book.Conn());
    }

    void deleteTheOnlySubAccount() {
        ClosingBook book(3);
        book.CheckIntegrityAtEnd();
        AccountEntry e = Entry("1131001", "1131");
        UiScript ui;
        ui.ExpectMessage(kConfirm, ui::vbOK);
        // Started: no parent amount changes, only the leaf flag of this period.
        e.shownBalance = 0;
        // Only the sub-account's own balance is cleared; 1131 keeps its 2000 and carries it as a
        // last-level account after the delete.
        book.Exec("update aMyAccList set CurrentBal=0 where AccID='1131001' and Period=3");
        QVERIFY(DeleteAcc(book.Conn(), e, 2005, 3));
        QVERIFY(ui.Verify());
        // The rows of periods 1 and 2 remain, because the delete touches the current period only.
        // The next two counts show the same for the parent: its flag is set in one row, that of
        // period 3.
        QCOMPARE(book.Count("aMyAccList", "AccID='1131001'"), 2);
        QCOMPARE(book.Count("aMyAccList", "AccID='1131' and LastLevel=1"), 1);
        QCOMPARE(book.Count("aMyAccList", "AccID='1131' and Period=3 and LastLevel=1"), 1);
        QCOMPARE(book.Figures("1131", 2005, 3), QString("2000|2000|0|0|0|0|2000"));
        VERIFY_BALANCES(book.Conn());
    }

    void deleteBeforeTheStartLeavesEveryAncestor() {
        ClosingBook book(3);
        // With the book not started, deleting an account that has an opening amount is allowed,
        // and the amount has to come out of the ancestors.
        book.Exec("update aGLInfo set StartFlag=0");
        // 1131 (debit) > 1131001 (debit) > 113100101 (credit) and a sibling 113100102.
        book.Exec("update aMyAccList set LastLevel=0 where AccID='1131001' and Period=3");
        book.Exec("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,DC,yrBegining,MonthBeginBal,"
                  "CurrentBal,YDebit,YCredit,\"Year\",Period) values"
                  "('113100101','甲','资产','1131001',1,0,300,300,300,0,300,2005,3),"
                  "('113100102','乙','资产','1131001',1,1,100,100,100,100,0,2005,3)");
        // Brings both ancestors in line with the two new accounts. On the debit side they add up
        // to 100 - 300 = -200, so 2000 becomes 1800, with a year debit of 100 and a year credit of
        // 300.
        book.Exec("update aMyAccList set yrBegining=yrBegining-200, MonthBeginBal=MonthBeginBal-200, "
                  "CurrentBal=CurrentBal-200, YDebit=YDebit+100, YCredit=YCredit+300 "
                  "where AccID in ('1131','1131001') and Period=3");
        AccountEntry e = Entry("113100101", "1131001");
        // Side and amount must match the stored row. A credit of 300 counts as -300 in a
        // debit-side ancestor, so taking it out raises 1800 to 2100 and brings the year credit
        // from 300 to 0.
        e.debit = false;
        e.openingAmount = 300;
        UiScript ui;
        ui.ExpectMessage(kConfirm, ui::vbOK);
        QVERIFY(DeleteAcc(book.Conn(), e, 2005, 3));
        // Both ancestors lose the credit-side 300 (a debit-side minus) and its year credit.
        QCOMPARE(book.Figures("1131001", 2005, 3), QString("2100|2100|0|0|100|0|2100"));
        QCOMPARE(book.Figures("1131", 2005, 3), QString("2100|2100|0|0|100|0|2100"));
        // 113100102 is still under 1131001, so 1131001 must not become a last-level account.
        QCOMPARE(book.Count("aMyAccList", "AccID='1131001' and Period=3 and LastLevel=0"), 1);
        QCOMPARE(book.Count("aMyAccList", "AccID='113100101'"), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it, or the program won't link.
QTEST_MAIN(TestAccountChanges)
#include "test_account_changes.moc"
