#pragma once
// What the customer, supplier, area and region windows share: building their
// controls in twips, the check a box runs when the focus leaves it for
// another control of the window, the amount texts, the e-mail rule and the
// key rules.
#include <QString>
#include <functional>

class FlexGrid;
class IndexTab;
class QCheckBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;
class Recordset;
class kvText;
struct DbError;

namespace partner {

QLabel* Label(QWidget* parent, const QString& text, int left, int top, int width, int height = 270);
kvText* LookupBox(QWidget* parent, const QString& name, int left, int top, int width, int maxLength = 0);
QLineEdit* TextBox(QWidget* parent, const QString& name, int left, int top, int width, int maxLength = 0);
// A box of several lines (a TextBlock). Enter makes a new line in it only
// where lineBreaks; elsewhere the window's Enter moves on, and no line break
// goes in by any way.
QPlainTextEdit* MemoBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
                        bool lineBreaks = false);
QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width);
// A display label with a sunken frame, named, for values the window shows.
QLabel* ValueLabel(QWidget* parent, const QString& name, int left, int top, int width);

// The card's three index pages ("vsE1" to "vsE3") under the header, in
// vsTab, with the tab captions "a|b|c"; pages receives them.
IndexTab* CardTabs(QWidget* form, const QString& captions, QWidget* pages[3]);
// The grid of the history page (vsFlgList), under its option buttons.
FlexGrid* HistoryGrid(QWidget* page);

// Gives the window its own size in twips after InitForm's standard one.
void SetFormSize(QWidget* form, int width, int height);

// Runs a control's check when the focus moves from it to another control of
// the same window (a dialog or picker taking the focus runs nothing). A check
// that returns false keeps the focus in the control.
class LeaveChecks {
public:
    explicit LeaveChecks(QWidget* form);
    ~LeaveChecks();
    void Add(QWidget* control, std::function<bool()> check);
    // Runs when the focus enters the control from another control of the
    // window, after the check of the control it left.
    void AddEntry(QWidget* control, std::function<void()> entry);
    // Whether a check is running (a check's own focus moves run no check).
    bool Busy() const { return busy_; }

private:
    class Watcher;
    Watcher* watcher_;
    bool busy_ = false;
    friend class Watcher;
};

// While the card is only shown, a key is dropped with the locked message;
// true when it was.
bool LockedKey(bool editing, int& keyAscii);

// The characters the cards and the region window refuse at the keyboard.
extern const QString kRefusedChars;
// The key after the window's filter of refused characters (0: dropped); a
// Space on the check box that has the keyboard passes.
int RefuseCharKey(int keyAscii);

void Info(const QString& text);

// A shown amount ("￥-1,234.50", "12.5", "") read back as a number with two
// decimals; anything that is no number counts as 0.
double ShownAmount(const QString& text);
// "￥#,##0.00;￥-#,##0.00"
QString SignedMoneyText(double value);
// "￥#,##0.00"
QString MoneyText(double value);
// "0.00"
QString PlainAmountText(double value);

// The example of the e-mail hint and message, the same on both cards.
QString EmailHint();
// True for a text that is not empty and has no "@" or ends in its first "@".
bool EmailRefused(const QString& text);
// For a refused address: shows the hint and turns the card to its first
// page; true when the address was refused.
bool EmailRefusedShown(QLineEdit* email, IndexTab* tabs);

// The key filter of an amount box: digits and two decimals, a minus sign
// only where negative.
int AmountKey(QLineEdit* box, int keyAscii, bool negative);

// The province and city lookups of an address: a province picked empties the
// city; the city list keeps to the province when one is given. The level-2
// query is cityList, to which the province condition is added.
void PickProvince(QWidget* form, kvText* province, kvText* city);
void PickCity(QWidget* form, kvText* province, kvText* city, const QString& cityList);

// Asks "退出" over an entry of the window not yet saved (AskSaveEntry; Yes
// saves first); true when the window must stay open: the answer was Cancel,
// or the save was refused.
bool KeepOpenOnClose(QWidget* form, const std::function<bool()>& save);

// A field of the current row as text or as a number (null gives "" or 0).
QString FieldText(const Recordset& rs, const char* name);
double FieldNumber(const Recordset& rs, const char* name);

// Shows the list picker over the form with the query; true when a row was
// taken (its values stand in gPopResult).
bool PickFromList(QWidget* form, const QString& sql);

// An amount box shows its plain number while it has the focus, at most 13
// characters, and the money text once it loses it: signed for the opening
// balance, plain money otherwise.
void AmountBoxEnter(QLineEdit* box);
void AmountBoxLeave(QLineEdit* box, bool signedMoney);

// "该" partner "已经有数据，不允许删除！", "该" partner "已经使用，不允许删除！"
// and "此" partner "已有业务发生,不许删除!".
QString HasDataText(const QString& partner);
QString AccountUsedText(const QString& partner);
QString HasBusinessText(const QString& partner);

// The message of a delete the database refused: a constraint's refusal
// means the record is in use (inUse), any other error shows its text and
// number.
QString DeleteFailedText(const DbError& error, const QString& inUse);

// The checks before a partner (partner: "客户", "供应商") is deleted: not
// while editing, not with an opening balance, and in integrated mode not
// when its account (accId) has voucher lines; then the confirmation. True
// when the delete may go on; every refusal has shown its message.
bool DeleteMayGo(bool editing, const QString& beginBalText, const QString& accId, const QString& partner,
                 const QString& confirmTitle);
// The message of a delete the records refused (empty for a delete done).
// Result is CustomerDeleteResult or SupplierDeleteResult.
template <class Result>
QString DeleteOutcomeText(Result result, const DbError& error, const QString& partner) {
    switch (result) {
        case Result::Deleted: return QString();
        case Result::HasBalance: return HasDataText(partner);
        case Result::AccountUsed: return AccountUsedText(partner);
        case Result::HasBusiness: return HasBusinessText(partner);
        case Result::DbFailed: return DeleteFailedText(error, HasBusinessText(partner));
    }
    return QString();
}

} // namespace partner
