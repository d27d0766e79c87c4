#include "accounting/auto_voucher.h"

#include "accounting/line_lists.h"
#include "accounting/posting_messages.h"
#include "accounting/posting_rules.h"
#include "accounting/stock_ledger.h"
#include "accounting/voucher_lines.h"
#include "accounting/voucher_numbers.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <cstdlib>
#include <optional>

#include <QVector>

using posting::AppendPiece;
using posting::BindText;
using posting::NumberPiece;
using posting::SplitParts;

namespace {

// Whether a quantity list holds a line that moves goods.
bool AnyQuantity(const QString& qtyList) {
    posting::LineList pieces(qtyList);
    while (!pieces.Finished())
        if (pieces.NextNumber() != 0) return true;
    return false;
}

bool IsOneOf(const QString& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == QLatin1String(c)) return true;
    return false;
}

// The document voucher of a code: its word and number, the accounts of its
// first (debit) and last (credit) line, and its summary.
struct DocVoucher {
    bool known = false;
    QString word;
    qint32 number = 0;
    QString debit;
    QString credit;
    QString summary;
};

DocVoucher PlanDocVoucher(const QString& code, const PostRule& rule, bool returnFlag) {
    DocVoucher v;
    v.known = true;
    v.word = rule.SRVoucher;
    v.number = rule.SRVoucherNo;
    v.summary = rule.PostName;
    const auto cpl = [&] {
        v.word = rule.CPLVoucher;
        v.number = rule.CPLVoucherNo;
    };
    if (IsOneOf(code, {"1001", "1005"})) {
        v.debit = rule.PartnerAccID;
        v.credit = rule.RevenueAccID;
    } else if (code == QLatin1String("1002")) {
        v.debit = rule.SRAccID;
        v.credit = rule.PartnerAccID;
    } else if (code == QLatin1String("1003")) {
        v.debit = rule.RevenueAccID;
        if (returnFlag) {
            v.credit = rule.PartnerAccID;
            v.summary = QStringLiteral("冲减结转成本_冲减应收账款");
        } else {
            cpl();
            v.credit = rule.CPLAccID;
            v.summary = QStringLiteral("冲减结转成本_退还客户现金");
        }
    } else if (code == QLatin1String("1004")) {
        v.debit = rule.SRAccID;
        v.credit = rule.RevenueAccID;
    } else if (IsOneOf(code, {"2001", "2005"})) {
        v.debit = rule.SRAccID;
        v.credit = rule.PartnerAccID;
    } else if (code == QLatin1String("2002")) {
        v.debit = rule.PartnerAccID;
        v.credit = rule.SRAccID;
    } else if (code == QLatin1String("2003")) {
        v.credit = rule.SRAccID;
        if (returnFlag) {
            v.debit = rule.PartnerAccID;
            v.summary = rule.PostName + QStringLiteral("_直接出库");
        } else {
            cpl();
            v.debit = rule.CPLAccID;
            v.summary = rule.PostName + QStringLiteral("_退现金");
        }
    } else if (IsOneOf(code, {"3001", "3002", "3003", "3004", "3005", "3006", "3007"})) {
        v.debit = rule.SRAccID;
        v.credit = rule.CPLAccID;
    } else {
        v.known = false; // no document voucher for any other code
    }
    return v;
}

// The cost voucher's two accounts: a sale or a receipt debits the cost rule's
// first account, a return its second.
void CostAccounts(const QString& code, const PostRule& cost, QString* debit, QString* credit) {
    const bool isReturn = code == QLatin1String("1003");
    *debit = isReturn ? cost.CPLAccID : cost.SRAccID;
    *credit = isReturn ? cost.SRAccID : cost.CPLAccID;
}

// A stopped or resumed sales order comes without lines; its open lines are
// read from the order so that its tax is split per item as at the audit, and
// the order's invoice kind applies when none is passed. Amounts are negated
// for a stop.
void ReadOpenOrderLines(Connection& conn, const QString& orderNo, bool reverse, QString* items, QString* qtys,
                        QString* amounts, QString* invoiceType) {
    if (IsBlank(*invoiceType)) {
        Recordset rs = conn.OpenRecordset(QStringLiteral("Select InvoiceType From sOrder Where SaleOrderID=?"),
                                          {BindText(orderNo)});
        if (!rs.IsEOF()) *invoiceType = FieldValue(rs.Fields(0)).toString();
    }
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("Select ItemId,Qty,QtyShiped,Price From sOrderDetail Where SaleOrderID=? Order By RowID"),
        {BindText(orderNo)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const double open = FieldValue(rs.Fields(1)).toDouble() - FieldValue(rs.Fields(2)).toDouble();
        const double value = ToMoney(open * FieldValue(rs.Fields(3)).toDouble());
        if (value == 0) continue;
        AppendPiece(*items, FieldValue(rs.Fields(0)).toString());
        AppendPiece(*qtys, NumberPiece(open));
        AppendPiece(*amounts, NumberPiece(reverse ? -value : value));
    }
}

struct VoucherKey {
    int year = 0;
    int period = 0;
    QString word;
    QString number;
};

// The earlier vouchers of a document with the given summary that are neither
// reversed nor reversals themselves, the latest first.
QVector<VoucherKey> EarlierVouchers(Connection& conn, const QString& summary, const QString& docNo) {
    QVector<VoucherKey> keys;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("Select [Year],Period,VoucherType,TransID,max(AutoID) AS LastLine From aVoucher "
                       "Where DataSourceID=? and [DataSource]=? and IFNULL([flag],0)=0 and IFNULL(IfLogout,0)=0 "
                       "Group By [Year],Period,VoucherType,TransID Order By LastLine DESC"),
        {BindText(docNo), BindText(summary)});
    for (; !rs.IsEOF(); rs.MoveNext())
        keys.append({FieldValue(rs.Fields(0)).toInt(), FieldValue(rs.Fields(1)).toInt(),
                     FieldValue(rs.Fields(2)).toString(), FieldValue(rs.Fields(3)).toString()});
    return keys;
}

void MarkReversed(Connection& conn, const QVector<VoucherKey>& keys) {
    for (const VoucherKey& key : keys)
        conn.Execute(QStringLiteral("Update aVoucher Set IfLogout=1 Where [Year]=? and Period=? and VoucherType=? "
                                    "and TransID=?"),
                     {key.year, key.period, key.word, key.number});
}

QString Reference(const QVector<VoucherKey>& keys) {
    return keys.isEmpty() ? QString() : keys.first().word + u'_' + keys.first().number;
}

// A purchase's amounts as its vouchers value the goods: without the tax of
// its tax item where the tax is kept apart, else whole.
double PurchaseValue(Connection& conn, const QString& items, const QString& amounts, const QString& taxCode,
                     bool taxSeparate) {
    if (!taxSeparate) return SumLineAmounts(amounts);
    return SumLineAmounts(JoinLineParts(amounts, SplitParts(GetTaxAccount(conn, items, amounts, taxCode), 3)[2]));
}

// The receipt that completes a purchase order takes off goods in transit what
// the order's audit put there less what the order's other receipts took. The
// tax of each part of a line received in parts is rounded on its own, so the
// parts' values need not add up to the line's; what that rounding leaves, at
// most a cent a part, goes on the completing receipt's last line (its tax
// giving way, so value and tax still make the amount), and the order leaves
// the account at nothing. A larger gap is no rounding (a receipt stored at the
// wrong value) and stays for the books to show.
void TakeRestOfOrder(Connection& conn, const QString& orderNo, const QString& receiptNo, const QString& taxCode,
                     bool taxSeparate, QString& values, QString& taxes) {
    // The value of the lines a query reads (item, amount), and how many they are.
    const auto valueOf = [&](const QString& sql, const QVariantList& params, qsizetype* lines) {
        QString items, amounts;
        Recordset rs = conn.OpenRecordset(sql, params);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            AppendPiece(items, FieldValue(rs.Fields(0)).toString());
            AppendPiece(amounts, NumberPiece(FieldValue(rs.Fields(1)).toDouble()));
            ++*lines;
        }
        return PurchaseValue(conn, items, amounts, taxCode, taxSeparate);
    };
    qsizetype orderLines = 0, parts = 0;
    const double ordered =
        valueOf(QStringLiteral("Select ItemID,SumTaxUnTax From pOrderDetail Where POrderID=? Order By RowID"),
                {BindText(orderNo)}, &orderLines);
    const double earlier =
        valueOf(QStringLiteral("Select d.ItemID,d.ItemTotalMoney From iActivities h Join iActivitiesDetail d On "
                               "d.ActivityID=h.ActivityID Where h.SourceID=? and h.TypeID=1 and h.ActivityType='入库' "
                               "and h.ActivityID<>?"),
                {BindText(orderNo), BindText(receiptNo)}, &parts);
    const auto numbers = [](const QString& list) {
        QVector<double> pieces;
        posting::LineList l(list);
        while (!l.Finished()) pieces.append(l.NextNumber());
        return pieces;
    };
    const auto text = [](const QVector<double>& pieces) {
        QString list;
        for (double v : pieces) AppendPiece(list, NumberPiece(v));
        return list;
    };
    QVector<double> lineValues = numbers(values);
    const qint64 rest = qRound64((ordered - earlier - SumLineAmounts(values)) * 100);
    if (rest == 0 || lineValues.isEmpty() || std::llabs(rest) > parts + lineValues.size()) return;
    lineValues.last() = RoundTo(lineValues.last() + rest / 100.0, 2);
    values = text(lineValues);
    QVector<double> lineTaxes = numbers(taxes);
    if (taxSeparate && lineTaxes.size() == lineValues.size()) {
        lineTaxes.last() = RoundTo(lineTaxes.last() - rest / 100.0, 2);
        taxes = text(lineTaxes);
    }
}

const char* const kYearMessage = "当前年度与当前会计年度不符,不能生成会计凭证。";
const char* const kNoWordMessage = "自动转账凭证类型没有指定,系统无法生成有效的凭证。";
const char* const kNumberMessage = "自动转账凭证号错误,系统无法生成有效的凭证。";

// The cost rule a document of the code posts by beside its own rule.
QString CostCodeOf(const QString& code) {
    if (IsOneOf(code, {"1003", "1004", "1005"})) return QStringLiteral("1006");
    if (code == QLatin1String("2005")) return QStringLiteral("2006");
    return QString();
}

// The accounting year and period of a document's date, or the message that
// refuses it: a voucher lands only in the book's open current period. A
// blank date is today's and posts into the current period unasked.
struct DocumentPeriod {
    short year = 0;
    short period = 0;
    QString isoDate; // "yyyy-mm-dd"
    const char* refusal = nullptr;
};

DocumentPeriod PeriodOfDocument(Connection& conn, const QString& docDate) {
    DocumentPeriod p;
    p.year = gCurYear;
    p.period = gCurPeriod;
    if (IsBlank(docDate)) {
        p.isoDate = rt::Format(rt::Today(), QStringLiteral("yyyy-mm-dd"));
        return p;
    }
    p.isoDate = rt::Format(docDate, QStringLiteral("yyyy-mm-dd"));
    const int y = GetDateYear(conn, p.isoDate);
    if (y != gCurYear) {
        p.refusal = kYearMessage;
        return p;
    }
    p.year = short(y);
    if (GetDatePeriod(conn, p.year, p.isoDate) != gCurPeriod) p.refusal = kPeriodMismatchText;
    return p;
}

// A date outside the login state's period is most often one in the next
// period, after another copy closed this one: the clerk is then told that,
// not that the date is wrong.
DocumentPeriod PeriodOfDocumentSaid(Connection& conn, const QString& docDate) {
    DocumentPeriod p = PeriodOfDocument(conn, docDate);
    if (p.refusal && !IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) p.refusal = kPeriodClosedText;
    return p;
}

} // namespace

bool PostsDocument(Connection& conn, const QString& bizCode) {
    if (!gIsCombine || IsBlank(bizCode)) return false;
    const QString code = BindText(bizCode);
    if (IsPostingRuleOn(conn, code)) return true;
    const QString cost = CostCodeOf(code);
    return !cost.isEmpty() && IsPostingRuleOn(conn, cost);
}

QString PostingDateRefusal(Connection& conn, const QString& bizCode, const QString& docDate) {
    if (IsBlank(docDate) || !PostsDocument(conn, bizCode)) return QString();
    const DocumentPeriod p = PeriodOfDocumentSaid(conn, docDate);
    if (p.refusal) return QString::fromUtf8(p.refusal);
    // Another copy of the program may have closed the period since the login.
    if (!IsOpenCurrentPeriod(conn, p.year, p.period)) return QString::fromUtf8(kPeriodClosedText);
    return QString();
}

bool CheckPostingDate(Connection& conn, const QString& bizCode, const QString& docDate) {
    const QString refusal = PostingDateRefusal(conn, bizCode, docDate);
    if (refusal.isEmpty()) return true;
    ShowPostingMessage(refusal);
    return false;
}

bool MakeAutoVoucher(Connection& conn, const PostingDocument& document) {
    const QString& partnerID = document.partnerID;
    const QString& docNo = document.docNo;
    const double amount = document.amount;
    const bool returnFlag = document.returnFlag;
    const bool reverse = document.reverse;
    const QString& taxCode = document.taxCode;
    if (!gIsCombine || IsBlank(document.bizCode)) return true;
    const QString code = BindText(document.bizCode);
    const QChar area = code.at(0);
    // A document of no value posts nothing, but goods it moves still move the
    // stock ledger's quantity.
    StockLedgerKind stockKind;
    if (amount == 0 && !(StockLedgerKindOf(code, &stockKind) && AnyQuantity(document.qtyList))) return true;
    // With the document's rules switched off nothing of it is posted, in any
    // period: its date is not asked about.
    if (!PostsDocument(conn, code)) return true;

    // Messages wait until the transaction has ended, so none holds the book
    // locked: the deferral outlives the transaction guard below, and hands
    // them on to the caller's while the caller's transaction is open.
    PostingMessageDefer messages;
    std::optional<Transaction> tx;
    const auto refuse = [&](const char* text) {
        tx.reset(); // rolls back what was written so far
        ShowPostingMessage(QString::fromUtf8(text));
        return false;
    };
    const auto report = [&](const DbError& e, const QString& logText) {
        // The voucher's own work is undone and the user learns why, and so
        // does the work log, whose row outlasts the save refused with it.
        tx.reset();
        ShowPostingMessage(ErrorNumberText(e));
        LogPostingFailure(conn, QStringLiteral("自动转账凭证 %1 %2").arg(code, BindText(docNo)), logText);
        return false;
    };

    try {
        const double signedAmount = reverse ? -amount : amount;

        const DocumentPeriod when = PeriodOfDocumentSaid(conn, document.docDate);
        if (when.refusal) return refuse(when.refusal);
        short year = when.year, period = when.period;
        const QString date = FormatDateCn(when.isoDate);

        QString items = document.itemList, qtys = document.qtyList, amounts = document.amountList,
                invoice = document.invoiceType;
        if (code == QLatin1String("1001") && IsBlank(items) && IsBlank(qtys) && IsBlank(amounts))
            ReadOpenOrderLines(conn, docNo, reverse, &items, &qtys, &amounts, &invoice);

        // The voucher numbers are drawn inside the transaction that writes the
        // vouchers, so no other voucher can take them meanwhile.
        tx.emplace(conn);
        // The period came from the login state, and another copy of the
        // program may have closed it since: a voucher is written only into
        // the book's open current period, where its closing will carry it.
        if (!IsOpenCurrentPeriod(conn, year, period)) return refuse(kPeriodClosedText);

        // Reads the two rules and their checks share (the next numbers of a
        // word, accounts, cash and bank) are made once: nothing is written
        // until they are all done.
        PostingReads reads(conn);
        const PostRule doc = GetPostRule(reads, code, partnerID, year, period, document.payMethodID);
        bool docCheck = false;
        if (doc.IsAutoPost) {
            if (IsBlank(doc.SRVoucher) && IsBlank(doc.CPLVoucher)) return refuse(kNoWordMessage);
            const bool srUsable = IsBlank(doc.SRVoucher) || doc.SRVoucherNo > 0;
            const bool cplUsable = IsBlank(doc.CPLVoucher) || doc.CPLVoucherNo > 0;
            if (!srUsable && !cplUsable) return refuse(kNumberMessage);
            docCheck = CheckDocPostSet(reads, code, doc, returnFlag);
        }
        const DocVoucher plan = PlanDocVoucher(code, doc, returnFlag);

        QString costCode;
        if (IsOneOf(code, {"1003", "1004", "1005"}))
            costCode = QStringLiteral("1006");
        else if (code == QLatin1String("2005") && !doc.IsAutoPost)
            costCode = QStringLiteral("2006");
        // The cost voucher uses the rule's own two accounts, never the partner's.
        PostRule cost = GetPostRule(reads, costCode, QString(), year, period, QString());
        bool costCheck = false;
        if (cost.IsAutoPost) {
            if (!IsBlank(cost.SRVoucher) && cost.SRVoucherNo < 1) return refuse(kNumberMessage);
            // The cost voucher never takes the document voucher's number.
            if (doc.IsAutoPost && plan.known && cost.SRVoucher == plan.word && cost.SRVoucherNo == plan.number)
                ++cost.SRVoucherNo;
            costCheck = CheckCostPostSet(reads, code, cost);
        }

        // Tax, for the sales and purchase codes.
        bool taxFlag = false, taxOnDebit = false;
        double taxTotal = 0;
        QString lineTaxes, lineRates, mergedAccounts, mergedAmounts;
        // Whether the document's tax is kept apart from the goods at all: not for
        // a small-scale taxpayer, an ordinary invoice or a purchase without a tax
        // code, where the tax stays in the value of the goods.
        bool taxSeparate = false;
        if (area == u'1' || area == u'2') {
            taxSeparate = GetTaxpayerKind(conn) != QStringLiteral("小规模纳税人") &&
                          invoice != QStringLiteral("普通发票") && !(area == u'2' && IsBlank(taxCode));
            taxFlag = taxSeparate;
            if (IsOneOf(code, {"1002", "2002"})) taxFlag = false;
            if (IsOneOf(code, {"1005", "2005"}) && !doc.IsAutoPost) taxFlag = false;
            const QStringList perLine = SplitParts(
                area == u'1' ? BuildTaxLines(conn, items, amounts) : GetTaxAccount(conn, items, amounts, taxCode), 3);
            lineTaxes = perLine[1];
            lineRates = perLine[2];
            const QStringList merged = SplitParts(MergeVoucherLines(perLine[0], lineTaxes), 2);
            mergedAccounts = merged[0];
            mergedAmounts = merged[1];
            if (taxFlag) {
                taxOnDebit = IsOneOf(code, {"2001", "2005", "1003"});
                taxTotal = SumLineAmounts(mergedAmounts);
            }
        }
        const double net = RoundTo(signedAmount - taxTotal, 2);

        // The value of each line: sales at the ledger's average cost before this
        // document moves it, purchases without their tax where the tax is kept
        // apart (else at the whole amount the stock account is debited with),
        // stock documents as passed.
        // A sale's balances are read once, for its cost and for its movement:
        // nothing in between changes them.
        std::optional<LedgerBalances> balances;
        if (area == u'1') balances = ReadLedgerBalances(conn, items);
        QString costLines = code == QLatin1String("1003") ? BuildReturnCostLines(conn, *balances, items, qtys)
                            : area == u'1'                ? BuildCostLines(conn, *balances, items, qtys)
                            : area == u'2' && taxSeparate ? JoinLineParts(amounts, lineRates)
                                                          : amounts;
        const bool restOfOrder =
            cost.IsAutoPost && costCode == QLatin1String("2006") && !IsBlank(document.completingReceipt);
        if (restOfOrder)
            TakeRestOfOrder(conn, docNo, document.completingReceipt, taxCode, taxSeparate, costLines, lineTaxes);
        const double costTotal = SumLineAmounts(costLines);

        double first = signedAmount, last = signedAmount;
        if (taxFlag && taxOnDebit)
            first = net;
        else if (taxFlag)
            last = net;

        // A reversal reverses the document's vouchers written so far.
        QVector<VoucherKey> earlierDoc, earlierCost;
        if (reverse) {
            if (doc.IsAutoPost && plan.known) earlierDoc = EarlierVouchers(conn, plan.summary, docNo);
            if (cost.IsAutoPost) earlierCost = EarlierVouchers(conn, cost.PostName, docNo);
        }

        // The lines of both vouchers are written together once both are
        // planned; the vouchers they reverse bear other numbers.
        VoucherLineBatch lines;
        bool docWritten = false;
        if (doc.IsAutoPost && plan.known) {
            const bool check = docCheck && first != 0 && last != 0 && !(taxFlag && taxTotal == 0);
            const VoucherHead head{
                plan.word, QString::number(plan.number), date, plan.summary, year, period, !check, reverse,
                docNo,     Reference(earlierDoc)};
            if (first != 0) lines.Add(head, 1, plan.debit, first, 0);
            const qint32 taxLast = AddTaxLines(lines, taxFlag, taxOnDebit, mergedAccounts, mergedAmounts, head);
            if (last != 0) lines.Add(head, taxLast + 1, plan.credit, 0, last);
            docWritten = first != 0 || taxLast > 1 || last != 0;
        }

        bool costWritten = false;
        if (cost.IsAutoPost) {
            const double costAmount = area == u'2' && IsBlank(taxCode) && !restOfOrder ? net : costTotal;
            if (costAmount != 0) {
                costWritten = true;
                QString debit, credit;
                CostAccounts(code, cost, &debit, &credit);
                const VoucherHead head{cost.SRVoucher, QString::number(cost.SRVoucherNo),
                                       date,           cost.PostName,
                                       year,           period,
                                       !costCheck,     reverse,
                                       docNo,          Reference(earlierCost)};
                lines.Add(head, 1, debit, costAmount, 0);
                lines.Add(head, 2, credit, 0, costAmount);
            }
        }
        lines.Write(conn);
        if (doc.IsAutoPost && plan.known) MarkReversed(conn, earlierDoc);
        if (costWritten) MarkReversed(conn, earlierCost);

        // The stock ledger records the movement under the voucher it belongs to.
        // A cost of nothing writes no cost voucher: the movement then belongs
        // to the document's voucher, never to a number no voucher bears; with
        // no voucher written at all (a document of no value) it names none.
        QString ledgerWord, ledgerNo;
        if (costWritten) {
            ledgerWord = cost.SRVoucher;
            ledgerNo = QString::number(cost.SRVoucherNo);
        } else if (docWritten) {
            ledgerWord = plan.word;
            ledgerNo = QString::number(plan.number);
        }
        // Tax that is not kept apart is no tax of the stock ledger either.
        QString ledgerItems = items, ledgerQtys = qtys, ledgerAmounts = amounts, ledgerValues = costLines,
                ledgerTaxes = taxSeparate ? lineTaxes : QString(), ledgerRates = taxSeparate ? lineRates : QString();
        if (costWritten || docWritten || !(doc.IsAutoPost || cost.IsAutoPost))
            RecordStockActivity(conn, code, partnerID, docNo, ledgerWord, ledgerNo, date, ledgerItems, ledgerQtys,
                                ledgerAmounts, ledgerValues, ledgerTaxes, ledgerRates, balances ? &*balances : nullptr);
        else
            RecordStockWithoutVoucher(conn, code, partnerID, docNo, date, ledgerItems, ledgerQtys, ledgerAmounts,
                                      ledgerValues, ledgerTaxes, ledgerRates, balances ? &*balances : nullptr);

        tx->Commit();
        tx.reset();
        return true;
    } catch (const DbError& e) {
        return report(e, e.WithContext(QStringLiteral("单据 ") + BindText(docNo)).LogText());
    } catch (const std::exception& e) {
        const DbError failure(DbError::kFail, QString::fromUtf8(e.what()));
        return report(failure, failure.LogText());
    }
}

bool MakeAutoVoucher(const QString& bizCode, const QString& partnerID, const QString& docNo, double amount,
                     const QString& docDate, bool returnFlag, const QString& payMethodID, bool reverse,
                     const QString& invoiceType, const QString& itemList, const QString& qtyList,
                     const QString& amountList, const QString& taxCode) {
    if (!gConn) return true;
    return MakeAutoVoucher(*gConn, PostingDocument{bizCode, partnerID, docNo, amount, docDate, returnFlag, payMethodID,
                                                   reverse, invoiceType, itemList, qtyList, amountList, taxCode});
}

bool MakeRequiredVoucher(Connection& conn, const PostingDocument& document) { return MakeAutoVoucher(conn, document); }

QString MakeDocumentVoucher(Connection& conn, const PostingDocument& document) {
    // The maker's messages are caught here: a refusal becomes the save's own,
    // and what it said besides is moot once the save is undone. Those of a
    // voucher made pass on to the caller's deferral.
    PostingMessageDefer messages;
    if (MakeAutoVoucher(conn, document)) return QString();
    const QStringList said = messages.Take();
    // The maker says why whenever it refuses; the last word is the refusal.
    return said.isEmpty() ? QStringLiteral("会计凭证生成失败,单据没有保存!") : said.last();
}
