/*
 * Keeps the list of standard voucher phrases in aVoucherDigest, with one entry (code and phrase)
 * above a grid of the stored rows. The flag blnEditing steers the window: while it is set the
 * entry can be typed and saved, while it is clear a stored phrase is on show and can be deleted or
 * opened for change. A double click loads a row and its stamp, and a save hands that stamp back so
 * that a row changed meanwhile is refused. Saving and deleting both end by reading the list again
 * and clearing to a new entry.
 */
#include "accounting/vouchers/frm_a_digest.h"
#include "common/error_text.h"
#include "accounting/vouchers/window_size.h"

#include "accounting/vouchers/voucher_records.h"
#include "common/field_value.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/enter_stops.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
void Say(const QString& text) { ui::MsgBox(text, ui::vbInformation); }
} // namespace

frmADigest::frmADigest(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmADigest"));
    geom::Resize(this, 6500, 4800);
    auto* id = new QLabel(QStringLiteral("摘要代码"), this);
    id->setObjectName(QStringLiteral("lblDigestId"));
    geom::SetGeometry(id, 200, 800, 900, 300);
    txtDigestID = new TextLine(this);
    txtDigestID->setObjectName(QStringLiteral("txtDigestID"));
    MarkEntryName(txtDigestID);
    geom::SetGeometry(txtDigestID, 1100, 780, 1200, 300);
    auto* note = new QLabel(QStringLiteral("摘要内容"), this);
    note->setObjectName(QStringLiteral("lblDigestNote"));
    geom::SetGeometry(note, 2500, 800, 900, 300);
    txtDigestNote = new TextLine(this);
    txtDigestNote->setObjectName(QStringLiteral("txtDigestNote"));
    geom::SetGeometry(txtDigestNote, 3400, 780, 2800, 300);
    for (QLineEdit* e : {txtDigestID, txtDigestNote}) SetTextLimit(e, 50);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 200, 1250, 6000, 3200);
    connect(vsF1, &FlexGrid::DblClick, this, [this] { PickRow(vsF1->Row()); });
    // The list is read and picked from with the mouse; it takes no typed
    // key, so Enter past the phrase stays there.
    PassByEnter(vsF1);
}

void frmADigest::showEvent(QShowEvent* event) {
    // Loading waits for the first show and happens once; a window hidden and shown again keeps its
    // entry and its list.
    if (!loaded_) Form_Load();
    WorkWindow::showEvent(event);
}

void frmADigest::Form_Load() {
    // Set before the rest, so that a show event arriving during the load cannot start it a second
    // time.
    loaded_ = true;
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增保存删除打印清除修改帮助"), this,
             QStringLiteral("摘要维护"));
    SetFormSize(this, 6500, 4800);
    LoadDigestList();
    ClearDigest();
    WriteOpeningLog(this, QStringLiteral("摘要维护"));
}

// Asks only when both fields are filled, since a half-filled entry could not be saved anyway; it
// is dropped without a question. "No" closes and loses the entry.
void frmADigest::closeEvent(QCloseEvent* event) {
    if (blnEditing && !IsBlank(txtDigestID->text()) && !IsBlank(txtDigestNote->text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == ui::vbYes && !SaveDigest()) {
            event->ignore(); // a refused or failed save keeps the entry open
            return;
        }
    }
    if (loaded_) WriteWorkLog(windowTitle(), opCloseForm);
    WorkWindow::closeEvent(event);
}

// A failed read is reported, and the grid is still laid out afterwards.
void frmADigest::LoadDigestList() {
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral(
            "SELECT glId AS 摘要代码,glNote AS 摘要内容 FROM aVoucherDigest ORDER BY glId COLLATE BINARY"));
        vsF1->SetDataSource(rs);
    } catch (const DbError& e) {
        Say(ErrorNumberText(e));
    }
    // At least 1, because the height is divided by it below.
    const int header = std::max(1, vsF1->RowHeight(0));
    const int height = geom::Height(vsF1);
    // Fills the grid's empty space with blank rows: at a row height of 300 and a grid height of
    // 3200, 5 rows take 1500, so the count becomes 3200 / 300 + 1 = 11. PickRow ignores these rows
    // by their empty code.
    if (height > header * vsF1->Rows()) vsF1->SetRows(height / header + 1);
    vsF1->SetRowHeight(-1, header);
    vsF1->SetColWidth(0, 1200);
    vsF1->SetColWidth(1, 4500);
    vsF1->SetEditable(false);
}

void frmADigest::ClearDigest() {
    txtDigestID->clear();
    txtDigestNote->clear();
    blnEditing = true;
    // Without this a new entry would be saved against the stamp of the row picked before it.
    stamp_.Forget();
    txtDigestID->setReadOnly(false);
    txtDigestNote->setReadOnly(false);
}

// Returns true only once the phrase is written; closing and "新增" rely on this to keep an entry
// that was not saved.
bool frmADigest::SaveDigest() {
    if (!blnEditing) {
        Say(EditStateMessage(QStringLiteral("保存")));
        return false;
    }
    if (IsBlank(txtDigestID->text())) {
        Say(msg::RequiredMissing());
        txtDigestID->setFocus();
        return false;
    }
    if (IsBlank(txtDigestNote->text())) {
        Say(msg::RequiredMissing());
        txtDigestNote->setFocus();
        return false;
    }
    QString stale;
    try {
        // The write runs inside SaveLoadedRows, which answers with a message when the stamped rows
        // no longer match. The leading :: is needed to reach the record function, as this method
        // hides its name.
        stale = SaveLoadedRows(*gConn, stamp_, [&] {
            ::SaveDigest(*gConn, txtDigestID->text(), txtDigestNote->text());
            return true;
        });
    } catch (const DbError& e) {
        Say(ErrorNumberText(e));
        return false;
    }
    if (!stale.isEmpty()) {
        Say(stale);
        return false;
    }
    LoadDigestList();
    ClearDigest();
    txtDigestID->setFocus();
    return true;
}

// Refused while editing, so the code deleted is that of a picked row and not one just typed.
void frmADigest::DeleteDigest() {
    if (blnEditing) {
        Say(EditStateMessage(QStringLiteral("删除")));
        return;
    }
    if (ui::MsgBox(msg::ConfirmDelete(), int(ui::vbOKCancel) | ui::vbInformation) != ui::vbOK) return;
    try {
        ::DeleteDigest(*gConn, txtDigestID->text());
    } catch (const DbError& e) {
        Say(ErrorNumberText(e));
        return;
    }
    LoadDigestList();
    ClearDigest();
}

void frmADigest::ModifyDigest() {
    if (blnEditing) {
        Say(EditStateMessage(QStringLiteral("修改")));
        return;
    }
    // The code stays locked because it identifies the stored row; only the phrase may change. The
    // stamp from PickRow stays in force for the save.
    txtDigestID->setReadOnly(true);
    txtDigestNote->setReadOnly(false);
    txtDigestNote->setFocus();
    blnEditing = true;
    Say(msg::EditAllowed());
}

void frmADigest::PickRow(int row) {
    // Row 0 holds the headings.
    if (row < 1 || row >= vsF1->Rows() || vsF1->TextMatrix(row, 0).isEmpty()) return;
    // The phrase is shown as stored now, with its stamp, not as the list was
    // read; one deleted since leaves a blank entry and the list read again.
    const QString code = vsF1->TextMatrix(row, 0);
    try {
        // The stamp is taken before the phrase is read, so a change between the two makes the
        // later save stale instead of passing unnoticed. It stays local until the row is found; a
        // failed read leaves the earlier entry with its own stamp.
        LoadedRows stamp;
        stamp.Take(*gConn, DigestRows(code));
        // Should several rows share the code, the one with the lowest rowid is shown.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT glNote FROM aVoucherDigest WHERE glId=? ORDER BY rowid"), {code});
        if (rs.IsEOF()) {
            LoadDigestList();
            ClearDigest();
            return;
        }
        stamp_ = stamp;
        txtDigestID->setText(code);
        txtDigestNote->setText(FieldValue(rs.Fields(0)).toString());
    } catch (const DbError& e) {
        Say(ErrorNumberText(e));
        return;
    }
    // Reached only with a phrase on show; typing is then refused until "修改" or a cleared entry
    // sets the flag again.
    blnEditing = false;
}

// Setting keyAscii to 0 swallows the key. Enter (13) moves to the next field, but a locked entry
// answers even Enter with the message.
void frmADigest::Form_KeyPress(int& keyAscii) {
    if (!blnEditing) {
        Say(msg::Locked());
        keyAscii = 0;
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

void frmADigest::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, not by position; captions not handled here go to the base
    // window.
    const QString word = ButtonCaption(index);
    if (word == u"新增") {
        if (blnEditing && !IsBlank(txtDigestID->text()) && !IsBlank(txtDigestNote->text()) &&
            KeepsEntry(AskSaveEntry(this, QStringLiteral("新增"), ui::vbYesNo), [this] { return SaveDigest(); }))
            return; // a refused or failed save keeps the entry
        ClearDigest();
        txtDigestID->setFocus();
    } else if (word == u"保存") {
        SaveDigest();
    } else if (word == u"删除") {
        DeleteDigest();
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("aDigest"), ControlTag(this), 1, vsF1);
    } else if (word == u"清除") {
        ClearDigest();
        txtDigestID->setFocus();
    } else if (word == u"修改") {
        ModifyDigest();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
