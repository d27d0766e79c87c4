/*
 * Builds a window's toolbar from its text of words and turns Ctrl keys into presses of those
 * buttons. FillToolbar loads a button for each word the user may use, captions it and hands it to
 * SetButtonPictures, which looks the caption up for pictures and group and takes the next place
 * from the shared placement. ToolbarKeyDown goes the other way, from key to word to the first
 * button with that caption, and then through PressWord. Both key presses and HasToolbarWord search
 * the captions, so a word left out while filling can't be reached by its key either.
 */
#include "common/kit/toolbar.h"
#include "common/kit/enter_stops.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/toolbar_words.h"
#include "common/user_rights.h"
#include "controls/kvbutton/kvbutton.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void SetButtonPictures(const QString& areaKey, kvButton* button) {
    if (!button) return;
    const QString caption = button->Caption();
    const ToolbarWordLook look = LookUpToolbarWord(caption);
    if (look.known) {
        // The tag must be set before Place below, which reads it back to tell whether the group
        // has changed.
        SetControlTag(button, look.group);
        button->SetPicture(LoadResPicture(look.picture));
        button->SetHotPicture(LoadResPicture(look.hotPicture));
        if (!look.disablePicture.isEmpty()) button->SetDisablePicture(LoadResPicture(look.disablePicture));
    }
    button->setVisible(true);
    button->SetBorderStyle(1);
    button->SetBackColor(GetModuleBackColor(areaKey).value_or(kvcolor::kBlack));
    button->SetHotColor(toolbar::kHotColor);
    // The placement is shared and goes by the button before, so buttons must be dressed in the
    // order they stand, "退出" first.
    const int left = SharedToolbarPlacement().Place(caption, ControlTag(button), toolbar::kWidth);
    geom::SetGeometry(button, left, toolbar::kTop, toolbar::kWidth, toolbar::kHeight);
}

void FillToolbar(const QString& menuKey, const QString& areaKey, const QString& toolbarWords, QWidget* form) {
    ToolbarHost* host = AsToolbarHost(form);
    if (!host) return;

    kvButton* exit = host->LoadButton(0);
    exit->BeginInit();
    exit->SetCaption(QStringLiteral("退出"));
    SetButtonPictures(areaKey, exit);
    // After SetButtonPictures, which would otherwise put the word table's pictures over these.
    exit->SetPicture(LoadResPicture(QStringLiteral("t-exit0")));
    exit->SetHotPicture(LoadResPicture(QStringLiteral("t-exit1")));
    exit->EndInit();

    const QStringList words = SplitToolbarWords(toolbarWords);
    int counter = 0;
    for (int n = 0; n < words.size(); ++n) {
        const QString& word = words[n];
        int index;
        if (gUserGroup.trimmed() == kCustomGroup) {
            QString right;
            if (word == u"新增")
                right = QStringLiteral("IsAddNew");
            else if (word == u"修改")
                right = QStringLiteral("IsEditable");
            else if (word == u"删除")
                right = QStringLiteral("IsDeletable");
            else if (word == u"保存")
                right = QStringLiteral("IsSave");
            // A skipped word uses up no index: for "新增修改保存" without IsEditable, "新增" gets 1 and
            // "保存" gets 2. Words with no right named above, such as "打印", are kept.
            if (!right.isEmpty() && !HasFormRight(menuKey, right)) continue;
            index = ++counter;
        } else {
            index = n + 1;
        }
        // An index already loaded gives back its existing button, so filling again recaptions it
        // rather than adding another.
        kvButton* button = host->LoadButton(index);
        button->BeginInit();
        button->SetCaption(word);
        SetButtonPictures(areaKey, button);
        button->EndInit();
    }
}

bool HasToolbarWord(QWidget* form, const QString& word) {
    ToolbarHost* host = AsToolbarHost(form);
    if (!host) return false;
    for (int i = 0; i < host->kvbGroup.size(); ++i)
        if (host->ButtonCaption(i) == word) return true;
    return false;
}

bool IsTextBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

namespace {

// The keys a text box edits with while Ctrl is held: select all, copy (C and
// Insert), paste, cut and undo. No toolbar word has their letters.
bool IsTextBoxKey(int keyCode) {
    switch (keyCode) {
        case 'A':
        case 'C':
        case 'V':
        case 'X':
        case 'Z':
        case 45: return true;
        default: return false;
    }
}

} // namespace

void ToolbarKeyDown(QWidget* form, int& keyCode, int& shift) {
    gSaveByKey = false;
    if (shift != 2) return;
    const QString word = ShortcutWord(keyCode);
    QWidget* focus = QApplication::focusWidget();
    // Leaving keyCode as it is tells the key preview to go on, to its paste handling or to the box
    // itself.
    if (word.isEmpty() && IsTextBoxKey(keyCode) && IsTextBox(focus) && form && form->isAncestorOf(focus)) return;
    ToolbarHost* host = AsToolbarHost(form);
    // The key is consumed before the click: a click that closes the window
    // leaves nothing here to touch it afterwards.
    keyCode = 0;
    if (word.isEmpty() || !host) return;
    for (int i = 0; i < host->kvbGroup.size(); ++i) {
        if (host->ButtonCaption(i) != word) continue;
        if (word == u"保存") gSaveByKey = true;
        PressWord(host, i);
        // The press may have closed the window, so neither host nor form is touched after it.
        return;
    }
}
