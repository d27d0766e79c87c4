// Custom report formulas: the cell notation, the replacement passes and the
// evaluator's verdicts, over a sheet held in memory and a book with a few
// account rows of 2024.
#include "common/login_state.h"
#include "platform/awk/vs_awk.h"
#include "reports/custom/custom_report_formulas.h"
#include "reports/custom/custom_report_records.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// Note that the period comes before the two amounts here but is bound last. The movements are the
// same for every account, 11, 22, 33 and 44, so a formula's result tells which of them it read.
void AddAccount(TestBook& book, const QString& acc, bool debitSide, int period, double begin, double bal) {
    book.Exec(QStringLiteral("insert into aMyAccList(AccID,DC,yrBegining,CurrentBal,cDebit,cCredit,\"Year\",Period,"
                             "YDebit,YCredit) values(?,?,?,?,11,22,2024,?,33,44)"),
              {acc, debitSide ? 1 : 0, begin, bal, period});
}

} // namespace

// The layers are tried from the bottom up: plain arithmetic, cell names, one formula against a
// sheet and a book, and last a whole stored report. QTest calls formulas() once for each data row,
// and each call builds its own book and sheet, so the rows can be reordered or run singly.
class TestCustomReportFormulas : public QObject {
    Q_OBJECT

private slots:
    // The value counts only where the code is 0; beside an error code the 0.0 merely fills the
    // column.
    void evaluatorCodes_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("code");
        // The second minus is a sign, giving 10-(-3). Formulas depend on this when a negative cell
        // follows a minus.
        QTest::newRow("unary after operator") << "10--3" << 13.0 << 0;
        QTest::newRow("unary after plus") << "5+-2" << 3.0 << 0;
        QTest::newRow("leading plus") << "+1" << 1.0 << 0;
        QTest::newRow("precedence and brackets") << "2*(3+4)-6/3" << 12.0 << 0;
        // The signs after E belong to the numbers: 100 + 0.25, not four operands.
        QTest::newRow("exponent form") << "1E+2+2.5E-01" << 100.25 << 0;
        QTest::newRow("empty") << "" << 0.0 << 6;
        QTest::newRow("operator at end") << "1+" << 0.0 << 6;
        QTest::newRow("operands side by side") << "1 2" << 0.0 << 6;
        QTest::newRow("a word") << "A1+B1" << 0.0 << 7;
        QTest::newRow("invalid account text") << "无效科目+1" << 0.0 << 7;
        QTest::newRow("unbalanced") << "(1+2" << 0.0 << 8;
        QTest::newRow("division by zero") << "1/0" << 0.0 << 9;
        // The product exceeds the largest double, about 1.8E+308, and must be reported as an error
        // instead of shown as infinity.
        QTest::newRow("not finite") << "1E+308*10" << 0.0 << 12;
    }
    void evaluatorCodes() {
        QFETCH(QString, expr);
        QFETCH(double, value);
        QFETCH(int, code);
        VsAwk awk;
        awk.SetExpression(expr);
        QCOMPARE(awk.ErrorCode(), code);
        // After an error the value is left unchecked, so these rows promise nothing about it.
        if (code == 0) QCOMPARE(awk.Value(), value);
    }

    void notation() {
        // Letters count from 1 with no zero digit, so the carry comes after Z: 52 is 1*26+26, AZ,
        // and 703 is 1*676+1*26+1, AAA. The pairs sit on both sides of each carry.
        const QList<QPair<int, QString>> cols = {{0, ""},    {1, "A"},   {26, "Z"},   {27, "AA"},
                                                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
        for (const auto& [n, letters] : cols) {
            QCOMPARE(ColumnLetters(n), letters);
            // Column 0 has no letters, so there is no cell name to read back.
            if (n > 0) QCOMPARE(CellColOf(letters + QStringLiteral("5")), n);
        }
        QCOMPARE(CellRowOf(QStringLiteral("ac12")), 12);
        // Small letters count as capitals: a is 1 and c is 3, so 1*26+3 = 29.
        QCOMPARE(CellColOf(QStringLiteral("ac12")), 29);
        // Empty text gives -1, unlike the 0 for text that is there but names no row or column.
        QCOMPARE(CellRowOf(QString()), -1);
        QCOMPARE(CellColOf(QString()), -1);
        // No digit, or a number beyond 32 bits: outside every sheet.
        QCOMPARE(CellRowOf(QStringLiteral("A")), 0);
        QCOMPARE(CellRowOf(QStringLiteral("A99999999999")), 0);
        // Eight letters come to over 200 billion, far beyond 32 bits.
        QCOMPARE(CellColOf(QStringLiteral("ZZZZZZZZ1")), 0);
    }

    // The rows rely on what formulas() puts in the sheet: A1 1,234.50, A2 10, B1 3.14159, B2 a
    // word and B3 -3. An error is expected as its message in place of the figure, so both kinds
    // share one column.
    void formulas_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two cells") << "[A1]+[A2]"
                                   << "1,244.50";
        QTest::newRow("lower case reference") << "[a2]*2"
                                              << "20.00";
        QTest::newRow("rounded cell") << "[B1]"
                                      << "3.14";
        QTest::newRow("text cell counts 0") << "[B2]+1"
                                            << "1.00";
        // The cell's own sign lands after the minus, 10--3, which the evaluator reads as 13.
        QTest::newRow("negative cell after minus") << "10-[B3]"
                                                   << "13.00";
        QTest::newRow("range") << "sum(A1:A2)"
                               << "1,244.50";
        // Corners are not swapped: from row 2 down to row 1 there is nothing to add, which leaves
        // 0+1.
        QTest::newRow("range reversed") << "sum(A2:A1)+1"
                                        << "1.00";
        // Row 11 lies just outside the sheet of ten rows; the whole formula fails instead of
        // adding the rows that exist.
        QTest::newRow("range corner outside") << "sum(A1:A11)"
                                              << "表达式有未定义的变量";
        QTest::newRow("range without colon") << "sum(2)"
                                             << "2.00";
        // Only the small-letter form is a sum, although cell names may be written either way.
        QTest::newRow("sum in capitals") << "SUM(A1:A2)"
                                         << "表达式有未定义的变量";
        QTest::newRow("sum without bracket") << "sum[A1]"
                                             << "求和表达式有误";
        QTest::newRow("sum without close") << "sum(A1"
                                           << "求和表达式有误";
        QTest::newRow("reference beyond sheet") << "[K1]"
                                                << "表达式有未定义的变量";
        QTest::newRow("reference without digit") << "[A]+1"
                                                 << "表达式有未定义的变量";
        // This is 2^32+1: cut to 32 bits it would become row 1 and quietly show A1.
        QTest::newRow("reference beyond 32 bits") << "[A4294967297]"
                                                  << "表达式有未定义的变量";
        QTest::newRow("empty brackets") << "[]"
                                        << "表达式有未定义的变量";
        QTest::newRow("bracket mismatch") << "A1]"
                                          << "[]不匹配";
        QTest::newRow("brace mismatch") << "1}"
                                        << "{}不匹配";
        // Without a dot there is no account to look up and the text inside stands for itself,
        // 12+1.
        QTest::newRow("brace without dot") << "{12}+1"
                                           << "13.00";
        QTest::newRow("debit balance") << "{1001.借余}"
                                       << "5,000.00";
        // Account 1001 is on the debit side, so its credit balance adds nothing and is no error.
        QTest::newRow("wrong side vanishes") << "{1001.贷余}+2"
                                             << "2.00";
        // The current balance 200 less the year's opening balance 150, both from the row of
        // account 2001.
        QTest::newRow("credit side") << "{2001.贷余}-{2001.年贷}"
                                     << "50.00";
        // Movements are given whichever side the account is on: 11+22+33+44.
        QTest::newRow("always items") << "{1001.借发}+{1001.贷发}+{1001.借累}+{1001.贷累}"
                                      << "110.00";
        QTest::newRow("unknown account") << "{9999.借余}"
                                         << "表达式有未定义的变量";
        QTest::newRow("unknown word") << "{1001.余额}"
                                      << "表达式有未定义的变量";
        // Braces are replaced before sums are read, so a figure can complete a cell name: A{1}
        // becomes A1.
        QTest::newRow("figure inside range text") << "sum(A{1}:A2)"
                                                  << "1,244.50";
        // Each pass rescans its text after every replacement, and a token
        // found once is replaced wherever it occurs.
        QTest::newRow("nested braces") << "{{1001.借余}}"
                                       << "5,000.00";
        // The inner {2} goes first and leaves {123}, which then becomes 123; adding 1 gives 124.
        QTest::newRow("brace text joined") << "{1{2}3}+1"
                                           << "124.00";
        QTest::newRow("same figure twice") << "{1001.借余}+{1001.借余}"
                                           << "10,000.00";
        QTest::newRow("same range twice") << "sum(A1:A2)*2+sum(A1:A2)"
                                          << "3,733.50";
        // Replacing the first range also replaces its copy further on. What remains is
        // 1244.5+sum(B1+1244.5, a sum that is never closed.
        QTest::newRow("replaced range unmatches a sum") << "sum(A1:A2)+sum(B1+sum(A1:A2)"
                                                        << "求和表达式有误";
        // sum(m) has no colon and leaves m, which joins the text around it to sum(1), and the next
        // scan turns that into 1.
        QTest::newRow("sum made by a replacement") << "susum(m)(1)"
                                                   << "1.00";
        // The outer sum is taken first, up to the first closing bracket. Were the inner one
        // replaced first, an unclosed sum would remain and the message would be the other one.
        QTest::newRow("sum inside a sum") << "sum(sum(A1:A2)"
                                          << "表达式有未定义的变量";
        // With no colon the inner text passes through unchanged, and the later reference pass
        // turns [A2] into 10.
        QTest::newRow("range text kept for the references") << "sum([A2])*2"
                                                            << "20.00";
        // Sums are read before references, so this corner still has its square brackets and names
        // no cell.
        QTest::newRow("range corner in brackets") << "sum([A1]:A2)"
                                                  << "表达式有未定义的变量";
        QTest::newRow("reference made by a reference") << "[[A2]]"
                                                       << "表达式有未定义的变量";
        QTest::newRow("same cell twice") << "[A1]+[A1]"
                                         << "2,469.00";
        // Text with two faults shows which check comes first: braces, then sums, then square
        // brackets, as the next row completes.
        QTest::newRow("brace error before sum error") << "sum[A1]}"
                                                      << "{}不匹配";
        QTest::newRow("sum error before bracket error") << "]sum["
                                                        << "求和表达式有误";
        QTest::newRow("sum without close after a range") << "sum(A1:A2)+sum(A1"
                                                         << "求和表达式有误";
        QTest::newRow("sum followed by a sum") << "sumsum(A1:A2)"
                                               << "求和表达式有误";
        QTest::newRow("unknown account before a figure") << "{9999.借余}+{1001.借余}"
                                                         << "表达式有未定义的变量";
        QTest::newRow("unknown word of a known account") << "{1001.借余}+{1001.余}"
                                                         << "表达式有未定义的变量";
        QTest::newRow("division by zero") << "[A2]/0"
                                          << "除数为零";
        QTest::newRow("brackets") << "([A2]"
                                  << "括号不平衡";
        QTest::newRow("syntax") << "[A2]+"
                                << "表达式语法有误";
    }
    void formulas() {
        QFETCH(QString, formula);
        QFETCH(QString, shown);
        TestBook book;
        AddAccount(book, QStringLiteral("1001"), true, 3, 1000, 5000);
        // The same account in another period, with a balance of 77 that would show up if the
        // period were ignored.
        AddAccount(book, QStringLiteral("1001"), true, 2, 1000, 77);
        AddAccount(book, QStringLiteral("2001"), false, 3, 150, 200);
        gCurYear = 2024;
        MemorySheet sheet(10, 10);
        sheet.SetCellText(1, 1, QStringLiteral("1,234.50"));
        sheet.SetCellText(2, 1, QStringLiteral("10"));
        // Row first, then column: this is B1, not A2.
        sheet.SetCellText(1, 2, QStringLiteral("3.14159"));
        sheet.SetCellText(2, 2, QStringLiteral("合计"));
        sheet.SetCellText(3, 2, QStringLiteral("-3"));
        FormulaContext ctx;
        ctx.conn = &book.Conn();
        ctx.year = 2024;
        ctx.period = 3;
        QCOMPARE(CellFormulaEval(ctx, sheet, formula), shown);
    }

    void evaluatorMessages() {
        QCOMPARE(EvaluatorMessage(13), QStringLiteral("精度损失"));
        // Two codes share one message, while 0 and the first code after the known ones give an
        // empty text.
        QCOMPARE(EvaluatorMessage(14), QStringLiteral("精度损失"));
        QCOMPARE(EvaluatorMessage(15), QStringLiteral("结果太小"));
        QCOMPARE(EvaluatorMessage(0), QString());
        QCOMPARE(EvaluatorMessage(16), QString());
    }

    // Row order: a formula reading a later row sees its previous result until
    // the next pass; results are stored as shown.
    void recalcInRowOrderAndStores() {
        TestBook book;
        UiScript ui;
        AddAccount(book, QStringLiteral("1001"), true, 3, 1000, 5000);
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("资产表"), QString()));
        const int id = CustomReportId(book.Conn(), QStringLiteral("资产表"));
        // Only changes rows that CustomReportCreate has made, so it must come after that call.
        auto setCell = [&](int r, int c, const QString& value, const QString& formula) {
            book.Exec(QStringLiteral("update ACustomReportData set Value=?,Formula=? where ReportID=? and \"Row\"=? "
                                     "and Col=?"),
                      {value, formula, id, r, c});
        };
        // Stored formulas begin with an equals sign; those handed to CellFormulaEval above have
        // none.
        setCell(1, 1, QStringLiteral("0"), QStringLiteral("=[A2]+1"));
        setCell(2, 1, QStringLiteral("0"), QStringLiteral("={1001.借余}"));
        setCell(3, 1, QStringLiteral("纯文本"), QString());
        // A later row reads the cell as the pass has just written it.
        setCell(3, 2, QStringLiteral("0"), QStringLiteral("=[A2]*2+[A1]"));
        MemorySheet sheet(10, 10);
        // References read the sheet, not the table, so the starting texts are put here as well. B3
        // is left out: its text can come only from the pass.
        sheet.SetCellText(1, 1, QStringLiteral("0"));
        sheet.SetCellText(2, 1, QStringLiteral("0"));
        sheet.SetCellText(3, 1, QStringLiteral("纯文本"));
        RecalcSheet(book.Conn(), id, sheet, 2024, 3);
        // A1 saw A2 still at 0, hence 0+1. B3, two rows later, saw both new results: 5000*2+1.
        QCOMPARE(sheet.CellText(1, 1), QStringLiteral("1.00"));
        QCOMPARE(sheet.CellText(2, 1), QStringLiteral("5,000.00"));
        QCOMPARE(sheet.CellText(3, 2), QStringLiteral("10,001.00"));
        RecalcSheet(book.Conn(), id, sheet, 2024, 3);
        // A2 kept 5,000.00 from the first pass, so A1 now catches up with 5000+1.
        QCOMPARE(sheet.CellText(1, 1), QStringLiteral("5,001.00"));
        // Reads the table back after the second pass: the results are stored as text with their
        // separators, and the cell without a formula keeps its words. The inner query sorts the
        // rows before they are joined.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(Value,'|') from (select Value from "
                                            "ACustomReportData where ReportID=? and Col=1 and \"Row\"<=3 "
                                            "order by \"Row\")"),
                             {id})
                     .toString(),
                 QStringLiteral("5,001.00|5,000.00|纯文本"));
    }
};

QTEST_MAIN(TestCustomReportFormulas)
#include "test_custom_report_formulas.moc"
