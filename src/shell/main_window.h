#pragma once
// frmMain: the main window, a frame of work windows. It carries the menu bar,
// the title panel with the company's name and logo, the navigation panel
// (the list bar of modules and the function tree), the bottom bar with the
// five module pictures and the status bar.
//
// Menu items are actions found by their names (MenuItem("BAA")); top-level
// menus are found the same way by the name of the menu ("mnuOperation").
// Items are added with AddMenuItem, so further commands join the bar by name
// and the visibility procedures, which skip names that are not there, reach
// them without change.
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QTreeWidgetItem;
class KeyedTree;
class ListBar;
class ListBarGroup;
class ListBarItem;
using ListBarItemPtr = std::shared_ptr<ListBarItem>;
class StatusBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;
    // The main window while it exists, or nullptr.
    static frmMain* Instance();

    // Controls.
    QMdiArea* mdiArea = nullptr;
    QWidget* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* imgIcon = nullptr;
    QWidget* picMenu = nullptr;
    ListBar* verMenuMain = nullptr;
    QFrame* frameMain = nullptr;
    QLabel* lblMain = nullptr;
    KeyedTree* tvMenu = nullptr;
    QWidget* picBottom = nullptr;
    QWidget* Picture3 = nullptr;
    std::array<QLabel*, 5> Image{}; // Image0 .. Image4
    StatusBar* StatusBarMain = nullptr;
    // The work-group menu of the navigation bar (never shown in the menu bar).
    QMenu* MnuPop = nullptr;

    // The menu item or top-level menu of that name, or nullptr.
    QAction* MenuItem(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    // Adds an item to a menu under its name; the handler runs on a click.
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QAction* AddSeparator(QMenu* menu, const QString& name);
    QMenu* AddTopMenu(const QString& name, const QString& caption);

    // Set-up after a login (InitMain) and the navigation bar's builders.
    void InitMain(bool isDefault);
    void BuildListBar();
    void BuildDefaultListBar();
    // Stores the navigation layout in the user's row (when the bar is shown).
    void SaveMenuPath();
    // Stores the last book and user in the system database.
    void SaveLastLogin();

    // The members the login paths call.
    void MenuVisible(bool visible);
    void mnuUser();
    void setMainSystemSpecialMenu(bool visible);
    void LoadTitle();
    void DrawMenu();
    void SetMenuVisibility();
    void PictureVisible(bool visible);
    void setInitialMenu();
    void OpenMenuKey(const QString& menuKey);
    // Closes the work windows, the please-wait window and the help viewer;
    // the work windows that stayed open (their close question answered 取消,
    // or 是 and their save refused).
    QList<QWidget*> CloseAllForms();
    // Before the book or the user changes: closes every window, and when one
    // stays open, names it to the user as holding unsaved work and gives
    // false; the command then stops there, changing nothing. A window left
    // open would otherwise show the old book's rows and save them into the
    // next book, or under the next user.
    bool CloseAllFormsBeforeChange();

    // The whole sequence of a login into a started book, and into one not started.
    void ShowStartedBook();
    void ShowBookNotStarted();
    // The status bar's first panel names the logged-in user: every login (the
    // login window, the sample book, the new-book wizard, the change of user)
    // goes through it.
    void ShowLoggedInUser();
    // The tree layout: module pictures hidden, bottom bar 330 twips.
    void SwitchToTreeLayout();

    // A business menu item by its MenuID ("ABA" ...): limit, start test, open.
    void OpenMenuItem(const QString& menuId);
    // Click of a module picture (0 to 4): the navigator balloon or "此用户没有权限".
    void ModulePictureClick(int module);
    // The layout rules of the resize.
    void LayoutMain();
    // Width of the navigation panel, in twips.
    void SetPicMenuWidth(int twips);
    int ListBarWidth() const; // twips

    // The group change of the bar (the previous group may be the same).
    void GroupChange(ListBarGroup* newGroup, ListBarGroup* oldGroup);
    void ListBarItemClick(ListBarItem* item);
    void TreeNodeClick(QTreeWidgetItem* node);
    // The list bar reports the item under the pointer.
    void ItemUnderPointer(ListBarItem* item);
    // Closes the navigation panel when it is open.
    void CollapseMenuPanel();
    // With no work window left, the navigation tree takes the keyboard
    // where nothing of the main window has it (without a tree, the window
    // itself).
    void KeyboardToNavigation();

    QString TreeItemKey;
    int PointerItemIndex = 1;
    // The work groups' clipboard: the item copied or cut, and 0 nothing, 1 copy, 2 cut.
    ListBarItemPtr ClipboardItem;
    int ClipboardMode = 0;
    // The clock of the work groups' keys (tests set their own).
    static std::function<QDateTime()>& KeyClock();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenuBar();
    void BuildBody();
    void BuildBar(bool byModuleName);
    void RefreshConnections();
    void SetItemVisible(const QString& name, bool visible);
    void SetItemEnabled(const QString& name, bool enabled);
    void WindowTwoClick();
    void NewBook();
    void BookParameter();
    void CloseBookView();
    void StartBook();
    void DisplayClick();
    void LogoClick();
    void TileWindows(bool sideBySide);
    void ArrangeIcons();
    void ListChildWindows(QMenu* menu);
    void TreeCollapse();
    void ListBarMouseUp(int button);
    void mnuPopGAdd();
    void mnuPopGDel();
    void mnuPopICopy();
    void mnuPopICut();
    void mnuPopIPlaster();
    void mnuPopIDel();
    void mnuPopDefault();
    QString KeyStamp() const;
    void WindowFourClick();
    void FunctionTreeClick();
    void ChangeOperator();
    void OpenBook();
    void Unload();

    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QWidget* body_ = nullptr;
    bool unloaded_ = false;
};
