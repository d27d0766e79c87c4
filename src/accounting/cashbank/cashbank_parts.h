#pragma once
// What the cash and bank windows share beyond the window kit: the failure
// text of a database step, a save or delete run under the please-wait
// window, and the frame of a card above its list.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

#include <QString>

#include <functional>

class DbError;

namespace cbparts {
// "错误号: " … "  错误描述: " …
QString ErrorText(const DbError& e);
// Runs one database step (a save or a delete) while the please-wait window
// shows caption. A database failure shows failText; a refusal the step
// returns is shown as it stands. True only when the step went through.
bool RunStep(const QString& caption, const QString& failText, const std::function<QString()>& step);
// Asks "退出" over an entry of the window not yet saved (AskSaveEntry); Yes
// saves first. False when the window must stay open: the answer was Cancel,
// or the save was refused or failed, so the entry is kept.
bool MayClose(QWidget* form, bool pending, const std::function<bool()>& save);

// The keys of a card that is not Enter: a locked card drops them with the
// locked message (101 and 102); an open one refuses the apostrophe.
void CardKey(int& keyAscii, bool locked);

// A card above the list of its records (cash and bank accounts, settlement
// methods). The card is locked while a stored record is shown: "新增" asks to
// save a pending entry first, "保存" works only on an open card, "删除" only
// on a shown one, and "修改" opens a shown record no document uses. Enter
// moves to the next field; a locked card refuses keys; closing asks to save a
// pending entry and writes the window's closing to the work log.
class CardListWindow : public WorkWindow {
    Q_OBJECT
public:
    void kvbGroup_Click(int index) override;
    bool IsLocked() const { return locked_; }

protected:
    CardListWindow(QWidget* parent, const QString& caption);
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

    // The record's code on the card.
    virtual QString CardCode() const = 0;
    // An entry on an open card worth asking to save.
    virtual bool CardPending() const = 0;
    virtual bool CardSave() = 0;
    virtual void CardClear() = 0;
    virtual void CardListLoad() = 0;
    virtual bool CardInUse() = 0;
    virtual void CardUnlock() = 0;
    virtual void CardDelete() = 0;

    // The delete of the record shown: refused while a document uses it,
    // confirmed, then run under the please-wait window; the card is cleared
    // and the list read again.
    void DeleteShown(const std::function<QString()>& step);

    bool locked_ = false;
    LoadedRows loaded_; // the stored record on the card, as loaded

private:
    QString caption_;
};
} // namespace cbparts
