#pragma once
// frmMNew "新建套账": the new-book wizard. Eight pages shown one at a time
// (a welcome page and seven steps); "下一步" checks the page and moves on,
// and on the last page creates the book and logs its administrator in.
#include "accounting/newbook/book_creation.h"

#include "platform/db/db_access.h"

#include <QDialog>
#include <QHash>
#include <QVector>

class FlexGrid;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QStackedWidget;
class kvButton;
class kvText;

class frmMNew : public QDialog {
    Q_OBJECT
public:
    explicit frmMNew(QWidget* parent = nullptr);

    int CurrentStep = 0;
    QString StepTitles[9];
    // Its character filter serves the key filters of the digit boxes.
    DbAccess FilterObject;

    QWidget* PicTop = nullptr;
    QLabel* lblPrompt = nullptr;
    QLabel* lblProgress = nullptr;
    QStackedWidget* vsT = nullptr;
    kvButton* kvbPrior = nullptr;
    kvButton* kvbNext = nullptr;
    kvButton* kvbCancel = nullptr;

    // Page 1.
    QLineEdit* txtCompanyName = nullptr;
    kvText* kvtcalling = nullptr; // industry name; its code in the property "Tag"
    QLineEdit *txtProvince = nullptr, *txtCity = nullptr, *txtAddress = nullptr, *txtPostalCode = nullptr,
              *txtTelephone = nullptr, *txtTaxNo = nullptr, *txtBankName = nullptr, *txtBankNo = nullptr;
    kvText* kvtTaxType = nullptr;
    // Page 2.
    QLineEdit *txtNumberPrecison = nullptr, *txtPricePrecision = nullptr, *txtItemLevel = nullptr;
    QScrollBar *fsNumberPrecision = nullptr, *fsPricePrecision = nullptr, *fsItemlevel = nullptr;
    QVector<QLineEdit*> txtItemSequence; // 0..4
    QVector<QLabel*> lblItemSequence;
    // Page 3.
    QLineEdit* txtAccJb = nullptr;
    QScrollBar* fsAccount = nullptr;
    QVector<QLineEdit*> Text6; // 1..9 (element 0 unused)
    QVector<QLabel*> Lbl1;
    QLabel* LblCaption = nullptr;
    // Page 4.
    QLineEdit *txty = nullptr, *txtm = nullptr;
    FlexGrid* vsF1 = nullptr;
    // Page 5.
    QRadioButton *optOption1 = nullptr, *optOption2 = nullptr, *optOption3 = nullptr;
    QLabel *lblOption1 = nullptr, *lblOption2 = nullptr, *lblOption3 = nullptr;
    QCheckBox *chkIsMustCheck = nullptr, *chkIsSameMan = nullptr, *chkIsCombine = nullptr;
    // Page 6.
    QLineEdit* txtDeptLevel = nullptr;
    QScrollBar* fsDeptLevel = nullptr;
    QVector<QLineEdit*> txtDeptSequence; // 0..4
    QVector<QLabel*> lblDeptSequence;
    // Page 7.
    QLineEdit *TxtBookName = nullptr, *txtUserName = nullptr, *txtPassword = nullptr, *txtConfirm = nullptr;
    kvText* kvtLogoPath = nullptr;

    void ShowAccLevelBoxes(int levels);
    void ShowItemLevelBoxes(int levels);
    void ShowDeptLevelBoxes(int levels);
    // The wizard's inputs as the creation takes them.
    NewBookInput Inputs() const;

    void kvbPrior_Click();
    void kvbNext_Click();
    // The start checks of the year and month boxes (leaving them).
    // False when the year was refused (and put back to this year).
    bool CheckStartYear(bool validating);
    void txty_Validate();
    void CheckStartMonth();
    void IndustryLookup();
    void IndustryCheck();
    void TaxTypeLookup();
    void TaxTypeCheck();
    void LogoLookup();
    void LogoCheck();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpWizardWindow();
    void BuildPages();
    void LoadWizardDefaults();
    void WriteFebruaryEnd();
    void LevelRule(QLineEdit* box, int limit);
    void ShowStep(int step);
    bool CheckStep(int step);
    void CreateBook();
    // Validates the box the focus is in before a button acts.
    void ValidateActive();
    // The characters a box takes from the keyboard (FilterCharKey).
    void KeyFilter(QLineEdit* box, const QString& allowed);
    QHash<const QObject*, QString> keyChars_;
    bool creating_ = false;
};
