/*
 * Builds the partner windows' controls and carries the behaviour they share while an entry is
 * made, saved, closed or deleted. LeaveChecks listens to the application's focus changes through
 * its Watcher, which runs the check of the control left and then the entry action of the control
 * reached. Amounts pass between box and number through ShownAmount, which reads both the plain and
 * the money form. Pickers hand their query and result over in the globals gPopSQL and gPopResult,
 * so a result must be used before the next pick. Deletes go through DeleteMayGo before the records
 * are touched.
 */
#include "masters/partner_forms.h"

#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/res_pictures.h"
#include "common/text_procs.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/engine_error.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_block.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace partner {

QLabel* Label(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    geom::SetGeometry(l, left, top, width, height);
    return l;
}

kvText* LookupBox(QWidget* parent, const QString& name, int left, int top, int width, int maxLength) {
    auto* k = new kvText(parent);
    k->setObjectName(name);
    // A maxLength of 0 leaves the control's own limit alone.
    if (maxLength > 0) k->SetMaxLength(maxLength);
    geom::SetGeometry(k, left, top, width, 270);
    // The lookup button shows the program's find picture.
    k->SetbtnPicture(LoadResPicture(QStringLiteral("t-find0")));
    k->SetbtnPictureHot(LoadResPicture(QStringLiteral("t-find1")));
    return k;
}

QLineEdit* TextBox(QWidget* parent, const QString& name, int left, int top, int width, int maxLength) {
    auto* t = new TextLine(parent);
    t->setObjectName(name);
    if (maxLength > 0) SetTextLimit(t, maxLength);
    geom::SetGeometry(t, left, top, width, 270);
    return t;
}

QPlainTextEdit* MemoBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
                        bool lineBreaks) {
    auto* t = new TextBlock(parent);
    t->setObjectName(name);
    t->SetTakesLineBreaks(lineBreaks);
    geom::SetGeometry(t, left, top, width, height);
    return t;
}

QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    geom::SetGeometry(c, left, top, width, 270);
    return c;
}

QLabel* ValueLabel(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    geom::SetGeometry(l, left, top, width, 270);
    return l;
}

IndexTab* CardTabs(QWidget* form, const QString& captions, QWidget* pages[3]) {
    auto* tabs = new IndexTab(form);
    tabs->setObjectName(QStringLiteral("vsTab"));
    tabs->SetCaption(captions);
    geom::SetGeometry(tabs, 60, 1550, 9420, 5620);
    const char* pageNames[3] = {"vsE1", "vsE2", "vsE3"};
    for (int i = 0; i < 3; ++i) {
        // Each page is created without a parent and handed to the tab; the caller puts its
        // controls on it through the pages array.
        pages[i] = new QWidget;
        pages[i]->setObjectName(QLatin1String(pageNames[i]));
        tabs->SetPage(i, pages[i]);
    }
    return tabs;
}

FlexGrid* HistoryGrid(QWidget* page) {
    auto* grid = new FlexGrid(page);
    grid->setObjectName(QStringLiteral("vsFlgList"));
    geom::SetGeometry(grid, 100, 500, 9150, 4600);
    return grid;
}

void SetFormSize(QWidget* form, int width, int height) {
    // Qt keeps a resize within the minimum and maximum size, so the bounds of an earlier fixed
    // size are lifted first; without this the new size could be clamped.
    form->setMinimumSize(0, 0);
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    geom::Resize(form, width, height);
    form->setFixedSize(form->size());
}

class LeaveChecks::Watcher : public QObject {
public:
    // The watcher is also a child of the form, so the LeaveChecks object must be destroyed while
    // the form's QObject part is still alive, as a member of the form class is. Otherwise Qt would
    // delete the child first and the destructor would delete it again.
    Watcher(LeaveChecks* owner, QWidget* form) : QObject(form), owner_(owner), form_(form) {
        connect(qApp, &QApplication::focusChanged, this, &Watcher::Changed);
    }
    QHash<QWidget*, std::function<bool()>> checks;
    QHash<QWidget*, std::function<void()>> entries;

private:
    template <class Map>
    QWidget* Watched(const Map& map, QWidget* w) const {
        // The focus may sit in an inner widget of a composite control, so the search climbs from
        // it to the nearest registered parent and stops below the form.
        for (QWidget* p = w; p && p != form_; p = p->parentWidget())
            if (map.contains(p)) return p;
        return nullptr;
    }
    void Changed(QWidget* old, QWidget* now) {
        // One side is null when the focus comes from or goes to no widget of the program, as when
        // the user switches to another application. The busy flag keeps focus moves made during a
        // check from starting a second one.
        if (!old || !now || owner_->busy_) return;
        // Only a move to another control of this window runs the check.
        if (now->window() != form_->window() || !form_->isAncestorOf(now)) return;
        // A check that fills the box the keyboard has just come to (the
        // customer's address into the ship-to box) leaves the text selected,
        // as it is when the box is reached with that text in it: what is
        // typed next replaces it.
        const QPointer<QLineEdit> arrived(qobject_cast<QLineEdit*>(now));
        // The text is remembered before the check so that a change made by it can be noticed. The
        // QPointer turns null should the box be deleted meanwhile.
        const QString arrivedText = arrived ? arrived->text() : QString();
        Run(old, now);
        if (arrived && arrived->hasFocus() && arrived->text() != arrivedText) arrived->selectAll();
    }
    void Run(QWidget* old, QWidget* now) {
        QWidget* left = Watched(checks, old);
        // Leaving means leaving the whole registered control: a move between its inner widgets, or
        // into a child of it, runs nothing.
        if (left && left != Watched(checks, now) && !left->isAncestorOf(now)) {
            owner_->busy_ = true;
            const RefusalTold told(left);
            // QHash::value returns a copy of the function, so it stays valid even if the table
            // changes while it runs.
            const bool ok = checks.value(left)();
            owner_->busy_ = false;
            if (!ok) {
                // The refused box says so and asks again, its text selected,
                // at once and once the move that left it is over, before the
                // next key.
                owner_->busy_ = true;
                told.Tell();
                AskAgain(left);
                owner_->busy_ = false;
                // The entry action of the control that was reached is skipped, since the move
                // there was refused.
                return;
            }
        }
        QWidget* entered = Watched(entries, now);
        // isAncestorOf is false for the widget itself, so the case where old is the control needs
        // its own test. The action runs with the busy flag clear, so a focus move it makes is
        // handled like any other.
        if (entered && !entered->isAncestorOf(old) && entered != old) entries.value(entered)();
    }
    LeaveChecks* owner_;
    QWidget* form_;
};

LeaveChecks::LeaveChecks(QWidget* form) : watcher_(new Watcher(this, form)) {}
// The window's destructor deletes its checks first, so no focus change while
// its controls go runs a check on a window already half gone.
LeaveChecks::~LeaveChecks() { delete watcher_; }

// Each control has one check and one entry action; adding another for the same control replaces
// the earlier one.
void LeaveChecks::Add(QWidget* control, std::function<bool()> check) { watcher_->checks.insert(control, check); }
void LeaveChecks::AddEntry(QWidget* control, std::function<void()> entry) { watcher_->entries.insert(control, entry); }

bool LockedKey(bool editing, int& keyAscii) {
    if (editing) return false;
    keyAscii = 0;
    Info(msg::Locked());
    return true;
}

// The blank between the brackets belongs to the set, which is why RefuseCharKey lets Space through
// to a button before it filters.
const QString kRefusedChars = QStringLiteral("'%\"&_[ ]?");

int RefuseCharKey(int keyAscii) {
    // The blank is refused as text; Space on a check box ticks it, so a box
    // such as 属基层地区 is reached and ticked by keys alone.
    if (keyAscii == ' ' && qobject_cast<QAbstractButton*>(QApplication::focusWidget())) return keyAscii;
    return DbAccess::FilterCharKey(keyAscii, kRefusedChars, false, false);
}

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

// Currency sign, separators and blanks go before the number test: "￥-1,234.50" becomes "-1234.50"
// and gives -1234.5.
double ShownAmount(const QString& text) {
    QString t = text;
    t.remove(u'￥').remove(u',').remove(u' ');
    if (!rt::IsNumeric(t)) return 0;
    return RoundTo(rt::Val(t), 2);
}

// The section after the semicolon formats negative values and puts the minus behind the currency
// sign, so -1234.5 shows as "￥-1,234.50", a form ShownAmount reads back.
QString SignedMoneyText(double value) { return rt::Format(value, QStringLiteral("￥#,##0.00;￥-#,##0.00")); }
QString MoneyText(double value) { return rt::Format(value, QStringLiteral("￥#,##0.00")); }
QString PlainAmountText(double value) { return rt::Format(value, QStringLiteral("0.00")); }

QString EmailHint() { return QStringLiteral("邮箱地址格式为: UserName@mail.korvana.cn"); }

bool EmailRefused(const QString& text) {
    if (text.isEmpty()) return false;
    // Only the first "@" is looked at. "ab" gives -1 and "ab@" gives 2, the last position, so both
    // are refused; "a@b" passes. An empty address is accepted above.
    const int at = text.indexOf(u'@');
    return at < 0 || at == text.size() - 1;
}

bool EmailRefusedShown(QLineEdit* email, IndexTab* tabs) {
    if (!EmailRefused(email->text())) return false;
    Info(EmailHint());
    tabs->SetCurrTab(0);
    return true;
}

int AmountKey(QLineEdit* box, int keyAscii, bool negative) {
    // With a selection the cursor may stand at its right end, but typing replaces from its left:
    // in "12.34" with "34" selected the position is 3, not 5.
    const int selStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    return DbAccess::FilterNumberKey(keyAscii, box->text(), 2, selStart, box->selectedText().size(), negative);
}

void PickProvince(QWidget* form, kvText* province, kvText* city) {
    if (!PickFromList(form, QStringLiteral("select Province  as 省 from  cProvince where ProvincLevel=1"))) return;
    province->SetText(gPopResult.value(1).toString());
    // The old city may not lie in the new province. A cancelled pick returns earlier and leaves
    // both boxes unchanged.
    city->SetText(QString());
}

void PickCity(QWidget* form, kvText* province, kvText* city, const QString& cityList) {
    // cityList must already contain a Where condition and end with it, because the province
    // condition is appended with "and".
    QString sql = cityList;
    if (!province->Text().isEmpty())
        sql += QStringLiteral(" and SuperProvinceName='") + SqlQuote(province->Text()) + u'\'';
    if (PickFromList(form, sql)) city->SetText(gPopResult.value(1).toString());
}

bool KeepOpenOnClose(QWidget* form, const std::function<bool()>& save) {
    return KeepsEntry(AskSaveEntry(form, QStringLiteral("退出"), ui::vbYesNoCancel), save);
}

QString FieldText(const Recordset& rs, const char* name) {
    return FieldValue(rs.Fields(QLatin1String(name))).toString();
}

double FieldNumber(const Recordset& rs, const char* name) {
    return FieldValue(rs.Fields(QLatin1String(name))).toDouble();
}

bool PickFromList(QWidget* form, const QString& sql) {
    gPopSQL = sql;
    ShowPopPicker(form);
    // Element 0 tells whether a row was taken; the row's columns follow from element 1, where the
    // province and city pickers read the name.
    return gPopResult.value(0).toBool();
}

void AmountBoxEnter(QLineEdit* box) {
    SetTextLimit(box, 13);
    // "￥1,234.50" becomes "1234.50" for typing; an empty box stays empty instead of turning into
    // 0.00.
    if (!box->text().isEmpty()) box->setText(PlainAmountText(ShownAmount(box->text())));
}

void AmountBoxLeave(QLineEdit* box, bool signedMoney) {
    // The limit is lifted before the money text goes in, because that text is longer: the 13
    // characters of "1234567890.12" become the 17 of "￥1,234,567,890.12".
    SetTextLimit(box, 0);
    if (box->text().isEmpty()) return;
    // A text that is no number reads as 0, so the box then shows "￥0.00".
    const double value = ShownAmount(box->text());
    box->setText(signedMoney ? SignedMoneyText(value) : MoneyText(value));
}

QString HasDataText(const QString& partner) {
    return QStringLiteral("该") + partner + QStringLiteral("已经有数据，不允许删除！");
}
QString AccountUsedText(const QString& partner) {
    return QStringLiteral("该") + partner + QStringLiteral("已经使用，不允许删除！");
}
QString HasBusinessText(const QString& partner) {
    return QStringLiteral("此") + partner + QStringLiteral("已有业务发生,不许删除!");
}

bool DeleteMayGo(bool editing, const QString& beginBalText, const QString& accId, const QString& partner,
                 const QString& confirmTitle) {
    if (editing) {
        Info(EditStateMessage(QStringLiteral("删除")));
        return false;
    }
    // The balance is judged by the text the card shows, in either its plain or its money form.
    if (ShownAmount(beginBalText) != 0) {
        Info(HasDataText(partner));
        return false;
    }
    try {
        // Outside integrated mode the voucher table is not queried at all.
        if (gIsCombine && gConn->Exists(QStringLiteral("select 1 from aVoucher where AccID=? LIMIT 1"), {accId})) {
            Info(AccountUsedText(partner));
            return false;
        }
    } catch (const DbError& e) {
        // If the voucher lines cannot be looked up, whether the account is in use stays unknown,
        // so the delete is refused.
        Info(ErrorNumberText(e));
        return false;
    }
    return ui::MsgBox(msg::ConfirmDelete(), int(ui::vbOKCancel) | int(ui::vbInformation), confirmTitle) == ui::vbOK;
}

QString DeleteFailedText(const DbError& error, const QString& inUse) {
    // Only a constraint's refusal shows that other records refer to the partner; a different
    // failure must not be reported as being in use.
    if (IsConstraintRefusal(error)) return inUse;
    return ErrorDescriptionText(error);
}

} // namespace partner
