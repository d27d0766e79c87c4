/*
 * Runs an eight-page dialog that collects the settings of a new account book and, from its last
 * page, creates the book and logs into it. The constructor builds the pages first and writes the
 * defaults afterwards, because the level and precision defaults work through signal handlers
 * connected during building. CurrentStep ties the buttons to the page stack: going forward checks
 * the page shown, going back does not. The answers stay in the controls until Inputs copies them
 * into one NewBookInput for CreateBookFile. One event filter serves the whole window for Enter,
 * digit filtering, label clicks and leaving the year and month boxes.
 */
#include "accounting/newbook/new_book_wizard.h"

#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/enter_stops.h"
#include "common/kit/form_parts.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/toolbar_host.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "shell/help_viewer.h"
#include "shell/main_window.h"
#include "platform/widgets/status_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QScrollBar>
#include <QStackedWidget>

namespace {

// Indexed by step, 0 to 7, so the order must match the order in which BuildPages makes its pages.
const char* const kTitles[8] = {"《Lumera2020》系统账套初始化向导",
                                "配置企业及行业信息",
                                "设置货品类别编码结构",
                                "设置会计科目代码结构",
                                "设置会计期间",
                                "设置凭证选项",
                                "设置部门编码结构",
                                "设置账套名称及管理员口令"};
const char* const kLevelNames[9] = {"第一级", "第二级", "第三级", "第四级", "第五级",
                                    "第六级", "第七级", "第八级", "第九级"};

// The wizard's own help page; it opens no menu key to take one from.
constexpr int kWizardHelpContext = 900015;

// toInt gives 0 for empty or non-numeric text, so a caller can't tell a typed 0 from a blank box;
// CheckStep treats both as not entered.
int Number(const QLineEdit* box) { return box->text().trimmed().toInt(); }

// The page picture: a ledger book drawn on the page's left, tinted per step.
class PagePicture : public QWidget {
public:
    PagePicture(QWidget* parent, int step) : QWidget(parent), step_(step) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        // The hue moves 40 degrees per step, so step 3 gets 120 and step 7 gets 280; the eight
        // pages all differ and the remainder only matters from step 9 on.
        const QColor tint = QColor::fromHsv((step_ * 40) % 360, 90, 220);
        const QRectF book(width() * 0.18, height() * 0.25, width() * 0.64, height() * 0.42);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(tint);
        p.drawRoundedRect(book, 6, 6);
        p.drawLine(QPointF(book.center().x(), book.top()), QPointF(book.center().x(), book.bottom()));
        // Four rules split the book's height into fifths, and each is drawn in two halves that
        // stop 8 pixels short of the spine and the outer edges.
        for (int i = 1; i <= 4; ++i) {
            const qreal y = book.top() + book.height() * i / 5;
            p.drawLine(QPointF(book.left() + 8, y), QPointF(book.center().x() - 8, y));
            p.drawLine(QPointF(book.center().x() + 8, y), QPointF(book.right() - 8, y));
        }
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, height() * 0.72, width(), height() * 0.2), Qt::AlignCenter,
                   step_ == 0 ? QStringLiteral("Lumera") : QString::number(step_));
    }

private:
    int step_;
};

// The stack index of a page is simply the order of these calls, and ShowStep uses the step number
// as that index. Pages must therefore be made in step order, 0 to 7, without gaps. The picture
// takes the left 2200 units, which is why inputs start at 2400.
QWidget* MakePage(QStackedWidget* stack, int step) {
    auto* page = new QWidget(stack);
    page->setObjectName(step == 7 ? QStringLiteral("vsElastic1") : QStringLiteral("vsE%1").arg(step + 1));
    page->setAutoFillBackground(false);
    auto* pic = new PagePicture(page, step);
    geom::SetGeometry(pic, 0, 0, 2200, 4700);
    stack->addWidget(page);
    return page;
}

// The geometry is set again after Caption because Caption takes no height; a wrapped text needs
// more than the 285 units of a single line.
QLabel* Note(QWidget* page, const QString& text, int left, int top, int width, int height = 285) {
    QLabel* l = FormParts::Caption(page, QString(), text, left, top, width);
    l->setWordWrap(true);
    geom::SetGeometry(l, left, top, width, height);
    return l;
}

// Page step equals single step, so a click beside the slider also moves the value by one. The
// range is set before BuildPages connects the spinner, so the jump from 0 to a minimum of 1 writes
// nothing into a box.
QScrollBar* Spinner(QWidget* page, const QString& name, int min, int max, int left, int top) {
    auto* s = new QScrollBar(Qt::Vertical, page);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setInvertedControls(true);
    s->setInvertedAppearance(true); // the upper arrow raises the value
    geom::SetGeometry(s, left, top, 240, 285);
    return s;
}

} // namespace

frmMNew::frmMNew(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMNew"));
    // Closing the window does not free it. CreateBook deletes it itself when it was opened without
    // being modal; otherwise whoever opened it still holds a valid object afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetUpWizardWindow();
    BuildPages();
    // Load.
    kvbPrior->SetEnable(false);
    CurrentStep = 0;
    // Must be filled before ShowStep runs, which reads its title from here.
    for (int i = 0; i < 8; ++i) StepTitles[i] = QString::fromUtf8(kTitles[i]);
    lblPrompt->setText(StepTitles[0]);
    txtNumberPrecison->setText(QStringLiteral("0"));
    txtPricePrecision->setText(QStringLiteral("2"));
    // Writing a level count fires textChanged and so LevelRule, which sets the spinner and hides
    // the length boxes beyond that level. Here only the first department box stays visible.
    txtDeptLevel->setText(QStringLiteral("1"));
    txtDeptSequence[0]->setText(QStringLiteral("2"));
    txtItemLevel->setText(QStringLiteral("2"));
    txtItemSequence[0]->setText(QStringLiteral("2"));
    txtItemSequence[1]->setText(QStringLiteral("2"));
    // Three levels of 4, 2 and 2 digits give the structure "422" in Inputs and a full code of 8
    // digits, well inside the limit of 50 that CheckStep applies.
    txtAccJb->setText(QStringLiteral("3"));
    Text6[1]->setText(QStringLiteral("4"));
    Text6[2]->setText(QStringLiteral("2"));
    Text6[3]->setText(QStringLiteral("2"));
    LblCaption->setText(QStringLiteral("    说明：用户可以在此对科目代码结构进行设置。") +
                        QStringLiteral("科目代码的最大长度为50，最大级次为九级，对未使用的级次可以进行设置。"));
    LoadWizardDefaults();
    chkIsMustCheck->setChecked(true);
    chkIsSameMan->setChecked(true);
    chkIsCombine->setChecked(true);
    // The middle option is the default voucher scheme, which Inputs reports as 2.
    optOption2->setChecked(true);
    for (kvButton* b : {kvbPrior, kvbNext, kvbCancel}) {
        b->SetBackColor(0x808080);
        b->SetForeColor(0xFFFFFF);
    }
    txtUserName->setText(QStringLiteral("system"));
    // Comes last because it needs the titles and the finished pages, and it sets the caption and
    // state of the buttons for the first page.
    ShowStep(0);
}

// Lays out three bands with fixed positions: the title from 0 to 580, the pages from 600 to 5300
// and the buttons from 5330 to 5930, all inside a height of 6000. Changing one band's height means
// moving those below it.
void frmMNew::SetUpWizardWindow() {
    setProperty("Tag", QStringLiteral("Others"));
    ApplyFormStyle(QStringLiteral("Others"), this, QStringLiteral("新建套账"));
    SetFormHelpContextID(this, kWizardHelpContext);
    geom::Resize(this, 8000, 6000);
    // The controls sit at fixed positions and don't follow a resize, so the size is locked once it
    // has been converted from layout units.
    setFixedSize(size());
    PicTop = new QWidget(this);
    PicTop->setObjectName(QStringLiteral("PicTop"));
    PicTop->setAutoFillBackground(true);
    QPalette pal = PicTop->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    PicTop->setPalette(pal);
    geom::SetGeometry(PicTop, 0, 0, 8000, 580);
    lblPrompt = FormParts::Caption(PicTop, QStringLiteral("lblPrompt"), QString(), 240, 150, 4800);
    QFont bold = lblPrompt->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblPrompt->setFont(bold);
    geom::SetGeometry(lblPrompt, 240, 120, 4800, 345);
    lblProgress = FormParts::Caption(PicTop, QStringLiteral("lblProgress"), QString(), 5100, 180, 2700);
    vsT = new QStackedWidget(this);
    vsT->setObjectName(QStringLiteral("vsT"));
    geom::SetGeometry(vsT, 0, 600, 8000, 4700);
    auto* picBottom = new QWidget(this);
    picBottom->setObjectName(QStringLiteral("picBottom"));
    geom::SetGeometry(picBottom, 0, 5330, 8000, 600);
    // The three buttons are 975 wide and start 1080 apart, which leaves a gap of 105 between them.
    // Tab focus only means that a mouse click leaves the focus where it was, which is why
    // ValidateActive exists.
    auto button = [picBottom](const QString& name, const QString& caption, int left) {
        auto* b = new kvButton(picBottom);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->SetCaptionAlignment(4);
        b->SetBackColor(0xC0C0C0);
        geom::SetGeometry(b, left, 90, 975, 375);
        // After the page's fields Tab and Enter reach the button and Space
        // presses it, so a book is made without the mouse.
        b->setFocusPolicy(Qt::TabFocus);
        MarkActsOnEnter(b);
        return b;
    };
    kvbPrior = button(QStringLiteral("kvbPrior"), QStringLiteral("上一步"), 4560);
    kvbNext = button(QStringLiteral("kvbNext"), QStringLiteral("下一步"), 5640);
    kvbCancel = button(QStringLiteral("kvbCancel"), QStringLiteral("取消"), 6720);
    connect(kvbPrior, &kvButton::Click, this, [this] { kvbPrior_Click(); });
    connect(kvbNext, &kvButton::Click, this, [this] { kvbNext_Click(); });
    // Nothing has been written by the wizard before CreateBook runs, so cancelling only has to
    // close the window.
    connect(kvbCancel, &kvButton::Click, this, [this] { close(); });
}

// Makes every control page by page and connects the signals at the end, when all boxes and
// spinners exist. The helper lambdas capture p by reference, so they place controls on whichever
// page p points to when they are called; p must be moved to the new page before they are used.
void frmMNew::BuildPages() {
    const int x = 2400; // inputs start right of the picture
    // Page 0.
    QWidget* p = MakePage(vsT, 0);
    const char* welcome[5] = {
        "欢迎使用《Lumera2020》系统账套初始化向导。", "请按照有关说明和“上一步”“下一步”作出选择。",
        "本向导将帮助您快速产生一个新的账套数据，这些数据包括了新账套的基本选择和基础资料设置数据。其中有些数据以后可"
        "以修改，有的数据则一旦建立不能修改。",
        "您可以在任何时候按“上一步”按钮改变您的选择。", "请点击“下一步”开始。"};
    const int tops[5] = {300, 800, 1300, 2400, 2900};
    for (int i = 0; i < 5; ++i) Note(p, QString::fromUtf8(welcome[i]), x, tops[i], 5300, i == 2 ? 900 : 285);

    // Page 1.
    p = MakePage(vsT, 1);
    // A box starts 840 right of its label. With a width of 4300 it ends at x + 5140, so the star
    // marking a required field stands 20 further, at x + 5160.
    auto row = [&](const QString& name, const QString& label, int max, int left, int top, int width) {
        FormParts::Caption(p, QString(), label, left, top + 30, 800);
        return FormParts::TextBox(p, name, max, left + 840, top, width);
    };
    txtCompanyName = row(QStringLiteral("txtCompanyName"), QStringLiteral("单位名称"), 100, x, 150, 4300);
    FormParts::Star(p, x + 5160, 180);
    FormParts::Caption(p, QString(), QStringLiteral("所属行业"), x, 540, 800);
    kvtcalling = FormParts::LookupBox(p, QStringLiteral("kvtcalling"), 0, x + 840, 510, 4300);
    FormParts::Star(p, x + 5160, 540);
    txtProvince = row(QStringLiteral("txtProvince"), QStringLiteral("所在省"), 20, x, 870, 1500);
    txtCity = row(QStringLiteral("txtCity"), QStringLiteral("所在市"), 20, x + 2800, 870, 1500);
    txtAddress = row(QStringLiteral("txtAddress"), QStringLiteral("地址"), 100, x, 1230, 4300);
    txtPostalCode = row(QStringLiteral("txtPostalCode"), QStringLiteral("邮政编码"), 6, x, 1590, 1500);
    txtTelephone = row(QStringLiteral("txtTelephone"), QStringLiteral("电话"), 30, x + 2800, 1590, 1500);
    txtTaxNo = row(QStringLiteral("txtTaxNo"), QStringLiteral("税号"), 30, x, 1950, 4300);
    FormParts::Caption(p, QString(), QStringLiteral("纳税性质"), x, 2340, 800);
    kvtTaxType = FormParts::LookupBox(p, QStringLiteral("kvtTaxType"), 30, x + 840, 2310, 4300);
    FormParts::Star(p, x + 5160, 2340);
    txtBankName = row(QStringLiteral("txtBankName"), QStringLiteral("开户银行"), 100, x, 2670, 4300);
    txtBankNo = row(QStringLiteral("txtBankNo"), QStringLiteral("账号"), 50, x, 3030, 4300);
    // Two ways lead to a valid industry: the button opens the picker, and leaving the box looks up
    // what was typed. Both also store the code in the Tag property, which Inputs reads.
    connect(kvtcalling, &kvText::BtnClick, this, [this] { IndustryLookup(); });
    connect(kvtcalling, &kvText::LostFocus, this, [this] { IndustryCheck(); });
    connect(kvtTaxType, &kvText::BtnClick, this, [this] { TaxTypeLookup(); });
    connect(kvtTaxType, &kvText::LostFocus, this, [this] { TaxTypeCheck(); });

    // Page 2.
    p = MakePage(vsT, 2);
    FormParts::Caption(p, QString(), QStringLiteral("数量精度"), x, 210, 1500);
    txtNumberPrecison = FormParts::TextBox(p, QStringLiteral("txtNumberPrecison"), 1, x + 1560, 180, 500);
    fsNumberPrecision = Spinner(p, QStringLiteral("fsNumberPrecision"), 0, 9, x + 2070, 180);
    FormParts::Caption(p, QString(), QStringLiteral("单价精度"), x + 2700, 210, 900);
    txtPricePrecision = FormParts::TextBox(p, QStringLiteral("txtPricePrecision"), 1, x + 3600, 180, 500);
    fsPricePrecision = Spinner(p, QStringLiteral("fsPricePrecision"), 0, 9, x + 4110, 180);
    FormParts::Caption(p, QString(), QStringLiteral("货品分类编码级别"), x, 660, 1500);
    txtItemLevel = FormParts::TextBox(p, QStringLiteral("txtItemLevel"), 1, x + 1560, 630, 500);
    fsItemlevel = Spinner(p, QStringLiteral("fsItemlevel"), 1, 5, x + 2070, 630);
    // All five boxes are made at once and only shown or hidden later, so a change of level never
    // creates or destroys controls. Index 0 is the first level. Each box holds one character, so a
    // level is at most 9 digits long.
    for (int i = 0; i < 5; ++i) {
        lblItemSequence << FormParts::Caption(p, QStringLiteral("lblItemSequence%1").arg(i),
                                              QString::fromUtf8(kLevelNames[i]), x + i * 1000, 1110, 900);
        txtItemSequence << FormParts::TextBox(p, QStringLiteral("txtItemSequence%1").arg(i), 1, x + i * 1000, 1410,
                                              600);
        KeyFilter(txtItemSequence[i], QStringLiteral("123456789"));
    }
    Note(p, QStringLiteral("用户可以在此对类别编码结构进行设置。"), x, 2100, 5300);
    Note(p, QStringLiteral("类别编码的最大长度为20，最大级次为五级，对未使用的级次可以进行设置。"), x, 2460, 5300, 570);

    // Page 3.
    p = MakePage(vsT, 3);
    FormParts::Caption(p, QString(), QStringLiteral("科目级别"), x, 210, 1000);
    txtAccJb = FormParts::TextBox(p, QStringLiteral("txtAccJb"), 1, x + 1060, 180, 500);
    fsAccount = Spinner(p, QStringLiteral("fsAccount"), 1, 9, x + 1570, 180);
    // Index 0 is an empty place so that Text6[1] and Lbl1[1] belong to level 1. Loops over these
    // lists must start at 1, since element 0 is null.
    Text6 << nullptr;
    Lbl1 << nullptr;
    for (int i = 1; i <= 9; ++i) {
        const int col = (i - 1) % 5, line = (i - 1) / 5;
        Lbl1 << FormParts::Caption(p, QStringLiteral("Lbl1_%1").arg(i), QString::fromUtf8(kLevelNames[i - 1]),
                                   x + col * 1000, 690 + line * 720, 900);
        Text6 << FormParts::TextBox(p, QStringLiteral("Text6_%1").arg(i), 1, x + col * 1000, 990 + line * 720, 600);
        KeyFilter(Text6[i], QStringLiteral("123456789"));
    }
    Note(p, QStringLiteral("使用说明："), x, 2300, 5300);
    LblCaption = Note(p, QString(), x, 2600, 5300, 800);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));

    // Page 4.
    p = MakePage(vsT, 4);
    Note(p, QStringLiteral("设置启用时间"), x, 150, 2000);
    FormParts::Caption(p, QString(), QStringLiteral("启用年度"), x, 540, 800);
    txty = FormParts::TextBox(p, QStringLiteral("txty"), 4, x + 840, 510, 800);
    KeyFilter(txty, QStringLiteral("0123456789"));
    FormParts::Caption(p, QString(), QStringLiteral("启用期间"), x + 2000, 540, 800);
    txtm = FormParts::TextBox(p, QStringLiteral("txtm"), 2, x + 2840, 510, 600);
    KeyFilter(txtm, QStringLiteral("0123456789"));
    vsF1 = new FlexGrid(p);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, x, 930, 3100, 3600);
    vsF1->SetEditable(false);
    // The grid only shows the periods, so it is kept out of the Tab order and Enter passes from
    // the month box straight on.
    vsF1->setFocusPolicy(Qt::NoFocus);

    // Page 5.
    p = MakePage(vsT, 5);
    Note(p, QStringLiteral("凭证类型选择"), x, 150, 2000);
    // The option has no text of its own; its wording is a separate label. A click on that label
    // would do nothing by itself, so the label gets the event filter and is handed back to be kept
    // in a member, which the filter compares against.
    auto option = [&](const QString& name, const QString& labelName, const QString& text, int top, QLabel*& label) {
        auto* o = FormParts::Option(p, name, QString(), x + 200, top, 300);
        label = FormParts::Caption(p, labelName, text, x + 520, top + 30, 4000);
        label->installEventFilter(this);
        return o;
    };
    optOption1 =
        option(QStringLiteral("optOption1"), QStringLiteral("lblOption1"), QStringLiteral("记账凭证"), 540, lblOption1);
    optOption2 = option(QStringLiteral("optOption2"), QStringLiteral("lblOption2"), QStringLiteral("收、付、转"), 900,
                        lblOption2);
    optOption3 = option(QStringLiteral("optOption3"), QStringLiteral("lblOption3"),
                        QStringLiteral("现收、现付、银收、银付、转账  "), 1260, lblOption3);
    auto check = [&](const QString& name, const QString& labelName, const QString& text, int top) {
        auto* c = FormParts::CheckBox(p, name, QString(), x + 200, top, 300);
        QLabel* l = FormParts::Caption(p, labelName, text, x + 520, top + 30, 4200);
        l->installEventFilter(this);
        // The label carries a pointer to its check box, so the event filter can find the box
        // without a member for each label.
        l->setProperty("check", QVariant::fromValue<QObject*>(c));
        return c;
    };
    chkIsMustCheck = check(QStringLiteral("chkIsMustCheck"), QStringLiteral("lblChk1"),
                           QStringLiteral("凭证过账前必须经过审核"), 2000);
    chkIsSameMan = check(QStringLiteral("chkIsSameMan"), QStringLiteral("lblChk2"),
                         QStringLiteral("凭证制单和审核可以是同一个人"), 2360);
    chkIsCombine = check(QStringLiteral("chkIsCombine"), QStringLiteral("lblChk3"),
                         QStringLiteral("购销存等业务数据自动转为账务上的凭证"), 2720);

    // Page 6.
    p = MakePage(vsT, 6);
    FormParts::Caption(p, QString(), QStringLiteral("部门编码级别"), x, 210, 1300);
    txtDeptLevel = FormParts::TextBox(p, QStringLiteral("txtDeptLevel"), 1, x + 1360, 180, 500);
    fsDeptLevel = Spinner(p, QStringLiteral("fsDeptLevel"), 1, 5, x + 1870, 180);
    for (int i = 0; i < 5; ++i) {
        lblDeptSequence << FormParts::Caption(p, QStringLiteral("lblDeptSequence%1").arg(i),
                                              QString::fromUtf8(kLevelNames[i]), x + i * 1000, 690, 900);
        txtDeptSequence << FormParts::TextBox(p, QStringLiteral("txtDeptSequence%1").arg(i), 1, x + i * 1000, 990, 600);
        KeyFilter(txtDeptSequence[i], QStringLiteral("123456789"));
    }
    Note(p, QStringLiteral("用户可以在此对部门编码结构进行设置。"), x, 1800, 5300);
    Note(p, QStringLiteral("部门编码的最大长度为10，最大级次为五级，对未使用的级次可以进行设置。"), x, 2160, 5300, 570);

    // Page 7.
    p = MakePage(vsT, 7);
    FormParts::Caption(p, QString(), QStringLiteral("账套名称"), x, 210, 1100);
    TxtBookName = FormParts::TextBox(p, QStringLiteral("TxtBookName"), 10, x + 1160, 180, 3000);
    FormParts::Star(p, x + 4220, 210);
    FormParts::Caption(p, QString(), QStringLiteral("账套徽标路径"), x, 600, 1100);
    kvtLogoPath = FormParts::LookupBox(p, QStringLiteral("kvtLogoPath"), 100, x + 1160, 570, 3000);
    Note(p, QStringLiteral("徽标出现在进入系统的上方"), x + 1160, 900, 4000);
    FormParts::Caption(p, QString(), QStringLiteral("系统管理员"), x, 1350, 1100);
    txtUserName = FormParts::TextBox(p, QStringLiteral("txtUserName"), 10, x + 1160, 1320, 3000);
    // The administrator's name can't be edited here; changeEvent writes it again each time the
    // window becomes active.
    txtUserName->setReadOnly(true);
    Note(p, QStringLiteral("系统管理员的缺省设置为system,进入账套后您可以建立其它名称的系统管理员"), x + 1160, 1650,
         4100, 570);
    FormParts::Caption(p, QString(), QStringLiteral("密码"), x, 2370, 1100);
    txtPassword = FormParts::TextBox(p, QStringLiteral("txtPassword"), 10, x + 1160, 2340, 3000);
    txtPassword->setEchoMode(QLineEdit::Password);
    FormParts::Caption(p, QString(), QStringLiteral("确认密码"), x, 2760, 1100);
    txtConfirm = FormParts::TextBox(p, QStringLiteral("txtConfirm"), 10, x + 1160, 2730, 3000);
    txtConfirm->setEchoMode(QLineEdit::Password);
    connect(kvtLogoPath, &kvText::BtnClick, this, [this] { LogoLookup(); });
    connect(kvtLogoPath, &kvText::LostFocus, this, [this] { LogoCheck(); });

    // Key filters and the coupling of boxes and spinners.
    for (QLineEdit* b : {txtNumberPrecison, txtPricePrecision}) KeyFilter(b, QStringLiteral("123456789"));
    KeyFilter(txtItemLevel, QStringLiteral("12345"));
    KeyFilter(txtDeptLevel, QStringLiteral("12345"));
    KeyFilter(txtAccJb, QStringLiteral("123456789"));
    // Carries a spinner's value into its box; the connections below carry the box back to the
    // spinner. The circle ends because the box is written only when its text differs and setValue
    // is silent when the value is unchanged. From 2 to 3: the spinner reports 3, the box becomes
    // "3", the spinner is set to 3 again and reports nothing.
    auto couple = [this](QLineEdit* box, QScrollBar* s) {
        connect(s, &QScrollBar::valueChanged, this, [box](int v) {
            if (box->text() != QString::number(v)) box->setText(QString::number(v));
        });
    };
    couple(txtNumberPrecison, fsNumberPrecision);
    couple(txtPricePrecision, fsPricePrecision);
    couple(txtItemLevel, fsItemlevel);
    couple(txtDeptLevel, fsDeptLevel);
    couple(txtAccJb, fsAccount);
    // An emptied box counts as 0. If the spinner stood at 2, it moves to 0 and writes "0" back
    // into the box; if it already stood at 0, the box stays empty, and Inputs still reads 0.
    connect(txtNumberPrecison, &QLineEdit::textChanged, this,
            [this] { fsNumberPrecision->setValue(Number(txtNumberPrecison)); });
    connect(txtPricePrecision, &QLineEdit::textChanged, this,
            [this] { fsPricePrecision->setValue(Number(txtPricePrecision)); });
    connect(txtAccJb, &QLineEdit::textChanged, this, [this] { LevelRule(txtAccJb, 9); });
    connect(txtItemLevel, &QLineEdit::textChanged, this, [this] { LevelRule(txtItemLevel, 5); });
    connect(txtDeptLevel, &QLineEdit::textChanged, this, [this] { LevelRule(txtDeptLevel, 5); });
    // Leaving the year box validates it and then runs its lost-focus check;
    // leaving the month box moves the month into 1 to 12 (eventFilter). The window sees every key before its controls (Enter, the key filters,
    // Enter in the two boxes that press the next button).
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
    // Every input box recolours the window when it gets or loses the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old && old->window() == this) || (now && now->window() == this)) SetFocusColor(this);
    });
}

// Only records which characters a box takes; eventFilter does the refusing. Text set from code
// does not pass through this filter.
void frmMNew::KeyFilter(QLineEdit* box, const QString& allowed) { keyChars_.insert(box, allowed); }

// Fills the lookup boxes and the period grid. Without an open system database, or when a query
// fails, the industry or tax type can stay blank; the user then has to fill it in, as CheckStep
// refuses page 1 without both. The grid is filled either way.
void frmMNew::LoadWizardDefaults() {
    kvtcalling->SetText(QString());
    kvtcalling->setProperty("Tag", QString());
    kvtTaxType->SetText(QString());
    if (gSysConn && gSysConn->IsOpen()) {
        try {
            Recordset rs = gSysConn->OpenRecordset(QStringLiteral(
                "select CallingName as 行业名称,CallingCode as 行业代码 from acalling where [default]<>0 "));
            // Only the first default row is used. The name is shown and the code goes into Tag, so
            // the two must be set together.
            if (!rs.IsEOF()) {
                kvtcalling->SetText(rs.Value(0).toString());
                kvtcalling->setProperty("Tag", rs.Value(1).toString());
            }
            const QVariant kind =
                gSysConn->Scalar(QStringLiteral("select Property from aCallingProperty  where [default]<>0 "));
            kvtTaxType->SetText(kind.isValid() ? kind.toString() : QString());
        } catch (const DbError&) {}
    }
    // One heading row and twelve period rows, so period n is in row n. WriteFebruaryEnd and Inputs
    // rely on this numbering.
    vsF1->SetRows(13);
    vsF1->SetCols(3);
    vsF1->SetFixedRows(1);
    vsF1->SetFixedCols(0);
    vsF1->SetTextMatrix(0, 0, QStringLiteral("会计期间"));
    vsF1->SetTextMatrix(0, 1, QStringLiteral("开始日期"));
    vsF1->SetTextMatrix(0, 2, QStringLiteral("结束日期"));
    for (int c = 0; c < 3; ++c) vsF1->SetColWidth(c, 900);
    vsF1->SetColAlignment(0, 4);
    vsF1->SetFixedAlignment(1, 4);
    vsF1->SetFixedAlignment(2, 4);
    const QDate today = QDate::currentDate();
    txty->setText(QString::number(today.year()));
    txtm->setText(QString::number(today.month()));
    QStringList begins, ends;
    // The loop below reads indexes 0 to 11 of both lists, so each must hold twelve texts.
    PeriodGridTexts(today.year(), begins, ends);
    for (int i = 0; i < 12; ++i) {
        vsF1->SetTextMatrix(i + 1, 0, QStringLiteral("第 %1 期").arg(i + 1));
        vsF1->SetTextMatrix(i + 1, 1, begins[i]);
        vsF1->SetTextMatrix(i + 1, 2, ends[i]);
    }
}

// Row 2, column 2 is the end date of the second period. The other cells keep the texts written by
// LoadWizardDefaults when the year changes.
void frmMNew::WriteFebruaryEnd() { vsF1->SetTextMatrix(2, 2, FebruaryEndText(Number(txty))); }

// Forces a level count into the range 1 to limit and then brings spinner and length boxes in line.
// Empty or non-numeric text counts as 0 and becomes 1: clearing the item level writes "1", and one
// length box stays visible.
void frmMNew::LevelRule(QLineEdit* box, int limit) {
    const QString t = box->text().trimmed();
    bool ok = false;
    int n = t.toInt(&ok);
    if (!ok) n = 0;
    if (n > limit) n = limit;
    if (n < 1) n = 1;
    if (box->text() != QString::number(n)) {
        box->setText(QString::number(n)); // runs the rule again on the corrected text
        // The setText above has already run this method again through textChanged and done the
        // rest, so going on would only repeat it.
        return;
    }
    // The box decides which spinner and row of boxes follow. Anything other than the first two is
    // treated as the department level, so a new level box needs its own branch.
    if (box == txtAccJb) {
        fsAccount->setValue(n);
        ShowAccLevelBoxes(n);
    } else if (box == txtItemLevel) {
        fsItemlevel->setValue(n);
        ShowItemLevelBoxes(n);
    } else {
        fsDeptLevel->setValue(n);
        ShowDeptLevelBoxes(n);
    }
}

// Hidden boxes keep their digits, so raising the level again brings them back. CheckStep and
// Inputs stop at the chosen level and therefore ignore what is hidden.
void frmMNew::ShowAccLevelBoxes(int levels) {
    for (int i = 1; i <= 9; ++i) {
        Text6[i]->setVisible(i <= levels);
        Lbl1[i]->setVisible(i <= levels);
    }
}

void frmMNew::ShowItemLevelBoxes(int levels) {
    for (int i = 0; i < 5; ++i) {
        txtItemSequence[i]->setVisible(i < levels);
        lblItemSequence[i]->setVisible(i < levels);
    }
}

void frmMNew::ShowDeptLevelBoxes(int levels) {
    for (int i = 0; i < 5; ++i) {
        txtDeptSequence[i]->setVisible(i < levels);
        lblDeptSequence[i]->setVisible(i < levels);
    }
}

// Takes a number written with two to four characters: "2024" passes and "5" is refused. The length
// is tested, not the value. After a refusal the box holds the current year, yet the result is
// still false, so the caller knows that the typed text was not accepted.
bool frmMNew::CheckStartYear(bool validating) {
    const QString t = txty->text().trimmed();
    bool ok = false;
    t.toInt(&ok);
    const bool taken = ok && t.size() <= 4 && t.size() >= 2;
    if (!taken) {
        FormParts::Info(QStringLiteral("启用年度不合法"));
        txty->setText(QString::number(QDate::currentDate().year()));
    }
    // Comes after the possible reset, so the February date matches the year now standing in the
    // box.
    if (validating) WriteFebruaryEnd();
    return taken;
}

// Corrects without a message: an empty box or 0 becomes 1, and 13 becomes 12. A text such as "05"
// is in range and stays as typed.
void frmMNew::CheckStartMonth() {
    const int m = Number(txtm);
    if (m < 1)
        txtm->setText(QStringLiteral("1"));
    else if (m > 12)
        txtm->setText(QStringLiteral("12"));
}

// Talks to the shared picker through globals: gPopSQL must be set before Load, and gPopResult
// holds the answer afterwards. Element 0 is tested as the success flag, and the columns follow
// from element 1, so the name is 1 and the code 2. Without a choice the box and its code stay as
// they were.
void frmMNew::IndustryLookup() {
    gPopSQL = QStringLiteral("select CallingName as 行业名称,CallingCode as 行业代码 from acalling");
    frmGPop* g = frmGPop::Instance();
    g->appMod = QStringLiteral("Others");
    g->myForm = this;
    g->Load();
    // The code column is hidden from the user but still comes back in the result. Load has to run
    // first, so that hiding applies to the loaded grid.
    g->vsFG->SetColHidden(1, true);
    ui::ExecModal(g);
    ui::Repaint();
    if (gPopResult.size() > 2 && gPopResult.value(0).toBool()) {
        kvtcalling->SetText(gPopResult.value(1).toString());
        kvtcalling->setProperty("Tag", gPopResult.value(2).toString());
    }
}

// Completes a typed part of a name to the full name and code of the first match. The query has no
// order, so with several matches the database decides which comes first. Empty text is left for
// CheckStep to refuse, and a database error leaves box and code unchanged.
void frmMNew::IndustryCheck() {
    if (kvtcalling->Text().isEmpty() || !gSysConn) return;
    try {
        Recordset rs = gSysConn->OpenRecordset(
            QStringLiteral(
                "select CallingName as 行业名称,CallingCode as 行业代码 from acalling where CallingName like ?") +
                LikeEscape(),
            {LikeContains(kvtcalling->Text().trimmed())});
        if (rs.IsEOF()) {
            RefuseCode(kvtcalling);
        } else {
            kvtcalling->SetText(rs.Value(0).toString());
            kvtcalling->setProperty("Tag", rs.Value(1).toString());
        }
    } catch (const DbError&) {}
}

void frmMNew::TaxTypeLookup() {
    gPopSQL = QStringLiteral("select Property as 行业性质 from aCallingProperty ");
    frmGPop* g = frmGPop::Instance();
    g->appMod = QStringLiteral("Others");
    g->myForm = this;
    ui::ExecModal(g);
    // The query has a single column, so the value is element 1 and a result of two elements is
    // enough.
    if (gPopResult.size() > 1 && gPopResult.value(0).toBool()) kvtTaxType->SetText(gPopResult.value(1).toString());
}

// Unlike the industry, the tax type must match as a whole and not in part. The stored spelling
// then replaces the typed one.
void frmMNew::TaxTypeCheck() {
    if (kvtTaxType->Text().isEmpty() || !gSysConn) return;
    try {
        const QVariant v = gSysConn->Scalar(QStringLiteral("select Property from aCallingProperty where Property= ?"),
                                            {kvtTaxType->Text().trimmed()});
        if (v.isValid())
            kvtTaxType->SetText(v.toString());
        else
            RefuseCode(kvtTaxType);
    } catch (const DbError&) {}
}

void frmMNew::LogoLookup() {
    const QString f = ui::GetOpenFileName(this, QString(), QStringLiteral("图标文件(*.ico)|*.ico"), ProgramFolder());
    // The answer is written without a test, so an empty one clears the path.
    kvtLogoPath->SetText(f);
}

void frmMNew::LogoCheck() {
    // Only the ending is compared, in lower case, so "LOGO.ICO" passes; whether the file exists is
    // not looked at here.
    if (!kvtLogoPath->Text().trimmed().right(4).toLower().endsWith(QStringLiteral(".ico"))) RefuseCode(kvtLogoPath);
}

// Sees events before the controls do. Returning true swallows a key; mouse and focus events are
// acted on and then passed along, so the control still handles them itself.
bool frmMNew::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only the option and check labels lead to an action. Other widgets have no "check"
        // property, so the cast gives null and the click goes on untouched.
        if (watched == lblOption1)
            optOption1->setChecked(true);
        else if (watched == lblOption2)
            optOption2->setChecked(true);
        else if (watched == lblOption3)
            optOption3->setChecked(true);
        else if (auto* c = qobject_cast<QCheckBox*>(watched->property("check").value<QObject*>()))
            c->setChecked(!c->isChecked());
    } else if (event->type() == QEvent::FocusOut && (watched == txty || watched == txtm)) {
        // A box is left when the focus moves to another control of the wizard;
        // a message box or another window coming up in front leaves it alone.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (watched == txty) {
                // A year refused is put back to this year and asked again in
                // its box, its text selected: the year typed next replaces it
                // there, not the month the keyboard was going to. A year taken
                // lets the keyboard go on to where it was going.
                const QPointer<QWidget> to = QApplication::focusWidget();
                // The destination is noted before this call because a refusal opens a message box,
                // which can move the focus. QPointer turns null if that widget is destroyed
                // meanwhile.
                const bool taken = CheckStartYear(true);
                // By now the box holds either the accepted year or the current one, so this second
                // check passes without another message.
                CheckStartYear(false);
                if (!taken)
                    AskAgain(txty);
                else if (to && to != txty && to->isVisible() && to->isEnabled())
                    to->setFocus(Qt::OtherFocusReason);
            } else {
                CheckStartMonth();
            }
        }
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter) {
            // Enter in the two boxes that end their page presses the next
            // button; anywhere else it is the window's one Tab, sent at once to
            // the control that has the keyboard, so the key typed next lands
            // in the control it moved to. The key is taken here, where it first
            // arrives: a lookup box would hand it on to its frame, and a
            // second Tab would pass a box by.
            if (watched == txtPricePrecision || watched == txtConfirm) {
                kvbNext_Click();
            } else {
                // The loop after this first Tab is limited to ten more, so Enter comes to an end
                // even if no control that takes typing is found.
                SendTab(this);
                // A control that takes no typed text (系统管理员, which only
                // shows its value, the options and check boxes of the voucher
                // words) is passed by: what is typed there would be lost.
                for (int i = 0; i < 10 && TakesNoKey(QApplication::focusWidget()); ++i) SendTab(this);
            }
            return true;
        }
        // The boxes that take digits let only their listed characters through.
        const auto allowed = keyChars_.constFind(watched);
        // Keys that produce no single character, such as the arrows, skip this test and reach the
        // box. A result of 0 means the character is refused, and the key is swallowed.
        if (allowed != keyChars_.constEnd() && k->text().size() == 1 &&
            FilterObject.FilterCharKey(k->text().at(0).unicode(), allowed.value(), true, true) == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmMNew::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(HelpContextOf(this));
        return;
    }
    // Enter was dealt with on its way to the box; it closes nothing here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    // The base class still gets the remaining keys, so Escape rejects the dialog as in other Qt
    // dialogs.
    QDialog::keyPressEvent(event);
}

void frmMNew::changeEvent(QEvent* event) {
    // Qt sends this event both when the window gains and when it loses activation; the second test
    // keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        kvbCancel->SetCaption(QStringLiteral("取消"));
        txtUserName->setText(QStringLiteral("system"));
        // On the last page the button reads 创建账套 and must not be renamed when the user comes back
        // from another window.
        if (CurrentStep != 7) kvbNext->SetCaption(QStringLiteral("下一步"));
    }
    QDialog::changeEvent(event);
}

// Shows a page and brings title, buttons and focus in line with it. The step is not checked here,
// so callers must keep it between 0 and 7.
void frmMNew::ShowStep(int step) {
    CurrentStep = step;
    vsT->setCurrentIndex(step);
    lblPrompt->setText(StepTitles[step]);
    kvbPrior->SetEnable(step > 0);
    kvbNext->SetCaption(step == 7 ? QStringLiteral("创建账套") : QStringLiteral("下一步"));
    // The page shown takes the keyboard in its first control, where the
    // next key typed belongs (the page left is hidden with the control that
    // had it); a page without one (the welcome page) gives it to 下一步.
    QWidget* page = vsT->currentWidget();
    // The button gets the focus first as a fallback; the loop below moves it on if the page has a
    // suitable control.
    kvbNext->setFocus(Qt::TabFocusReason);
    QWidget* w = page;
    // The focus chain is a ring, so the walk needs an end: it stops on returning to the page or on
    // leaving it, and the count is a last limit. It relies on BuildPages making each page's
    // controls directly after the page, which keeps them together in the chain.
    for (int steps = 0; steps < 1000; ++steps) {
        w = w->nextInFocusChain();
        if (!w || w == page || !page->isAncestorOf(w)) break;
        // Of a group of options, the one chosen is the stop (Qt moves the Tab
        // stop among them as they are chosen).
        if (auto* option = qobject_cast<QRadioButton*>(w)) {
            // On the voucher page this skips the options not chosen, so with the defaults the
            // focus lands on the second one.
            if (!option->isChecked()) continue;
        } else if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) {
            continue;
        }
        // Visibility is asked relative to the page, because the constructor calls this before the
        // window is on screen and isVisible would be false. Length boxes hidden by the level are
        // passed over.
        if (w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void frmMNew::ValidateActive() {
    // The buttons take no focus, so a click validates the year box the focus
    // is leaving for it, as moving the focus would.
    if (QApplication::focusWidget() == txty) txty_Validate();
}

void frmMNew::txty_Validate() { CheckStartYear(true); }

// No check is made on the way back, so a half-filled page can be left; going forward again checks
// it.
void frmMNew::kvbPrior_Click() {
    ValidateActive();
    if (CurrentStep > 0) ShowStep(CurrentStep - 1);
}

// Tells whether the page may be left forwards, reporting the first problem only. Pages 0 and 5
// have nothing to refuse and fall to the default.
bool frmMNew::CheckStep(int step) {
    // Returns false in every case, so a check can report and leave in one statement.
    auto refuse = [](const QString& text, QWidget* focus) {
        FormParts::Info(text);
        // The box refused asks again, its text selected for what is typed next.
        if (focus) AskAgain(focus);
        return false;
    };
    // Tests the digit counts of the levels in use. The parameter first evens out the two list
    // layouts: level 1 is box 0 for items and departments but box 1 for accounts. A blank or zero
    // length is refused at its own box. Five item levels of 5 digits sum to 25, over the limit of
    // 20, and are refused.
    auto digits = [&](const QVector<QLineEdit*>& boxes, int first, int levels, int limit, const QString& missing,
                      const QString& tooLong) {
        int sum = 0;
        for (int l = 1; l <= levels; ++l) {
            QLineEdit* b = boxes[first + l - 1];
            if (b->text().trimmed().toInt() == 0)
                return refuse(QStringLiteral("第   ") + QString::number(l) + missing, b);
            sum += b->text().trimmed().toInt();
        }
        // No box gets the focus, since the sum is at fault and not one level.
        if (sum > limit) return refuse(tooLong, nullptr);
        return true;
    };
    switch (step) {
        case 1:
            if (txtCompanyName->text().trimmed().isEmpty())
                return refuse(QStringLiteral("单位名称不能为空。"), txtCompanyName);
            if (kvtcalling->Text().trimmed().isEmpty()) return refuse(QStringLiteral("所属行业不可为空"), kvtcalling);
            if (kvtTaxType->Text().trimmed().isEmpty()) return refuse(QStringLiteral("纳税性质不可为空"), kvtTaxType);
            return true;
        case 2:
            if (Number(txtItemLevel) == 0) return refuse(QStringLiteral("请输入货品分类代码级次!"), txtItemLevel);
            // LevelRule holds the level between 1 and 5, so the lookup stays within the five
            // boxes.
            return digits(txtItemSequence, 0, Number(txtItemLevel), 20,
                          QStringLiteral("  级的货品分类代码长度没有输入"),
                          QStringLiteral("各级货品分类长度之和已经超出货品分类代码的总长度  20  ,请查证后再次输入"));
        case 3:
            return digits(Text6, 1, Number(txtAccJb), 50, QStringLiteral("  级的科目长度没有输入"),
                          QStringLiteral("科目各级的长度之和已经超出科目代码的总长度  50  ,请查证后再次输入"));
        // Only emptiness is tested here. The month is brought into range when ShowStep takes the
        // focus away from its box.
        case 4:
            if (txty->text().trimmed().isEmpty()) return refuse(QStringLiteral("启用年度不可为空"), txty);
            if (txtm->text().trimmed().isEmpty()) return refuse(QStringLiteral("启用月份不可为空"), txtm);
            return true;
        case 6:
            if (Number(txtDeptLevel) == 0) return refuse(QStringLiteral("请输入部门代码级次!"), txtDeptLevel);
            return digits(txtDeptSequence, 0, Number(txtDeptLevel), 10, QStringLiteral("  级的部门代码长度没有输入"),
                          QStringLiteral("各级部门长度之和已经超出部门代码的总长度  10  ,请查证后再次输入"));
        case 7:
            if (TxtBookName->text().trimmed().isEmpty())
                return refuse(QStringLiteral("账套名称不能为空。"), TxtBookName);
            // Runs before the name is used to look for an existing book in the program folder, so
            // that search only gets names that passed this test.
            if (BookNameIsUnsafe(TxtBookName->text()))
                return refuse(QStringLiteral("账套名称不能包含\\/:*?<>|等符号。"), TxtBookName);
            if (BookFileExists(ProgramFolder(), TxtBookName->text()))
                return refuse(QStringLiteral("账套名称已经存在，请更换账套名称。"), TxtBookName);
            // Compared without trimming, so a space at the end counts; Inputs hands the password
            // on untrimmed in the same way.
            if (txtPassword->text() != txtConfirm->text()) return refuse(QStringLiteral("口令有误。"), txtPassword);
            return true;
        default: return true;
    }
}

// The order matters: the year box is validated first, because it may rewrite its text, and only
// then is the page checked. Steps 0 to 6 move on by one; step 7 creates the book.
void frmMNew::kvbNext_Click() {
    if (creating_) return; // a second click while the book is being made starts nothing
    ValidateActive();
    if (!CheckStep(CurrentStep)) return;
    if (CurrentStep < 7) {
        ShowStep(CurrentStep + 1);
        return;
    }
    CreateBook();
}

// Takes one snapshot of all pages and validates nothing; it relies on CheckStep having passed each
// page.
NewBookInput frmMNew::Inputs() const {
    NewBookInput in;
    in.company = txtCompanyName->text().trimmed();
    in.callingName = kvtcalling->Text();
    in.callingCode = kvtcalling->property("Tag").toString();
    in.taxType = kvtTaxType->Text().trimmed();
    in.province = txtProvince->text().trimmed();
    in.city = txtCity->text().trimmed();
    in.address = txtAddress->text().trimmed();
    in.postalCode = txtPostalCode->text().trimmed();
    in.phone = txtTelephone->text().trimmed();
    in.taxNo = txtTaxNo->text().trimmed();
    in.bankName = txtBankName->text().trimmed();
    in.bankNo = txtBankNo->text().trimmed();
    in.logoPath = kvtLogoPath->Text().trimmed();
    in.quantityDecimals = Number(txtNumberPrecison);
    in.priceDecimals = Number(txtPricePrecision);
    in.itemRule.clear();
    // Each level adds its digit count as one character, so the default lengths 2 and 2 become the
    // rule "22".
    for (int i = 0; i < Number(txtItemLevel) && i < 5; ++i) in.itemRule += QString::number(Number(txtItemSequence[i]));
    in.accLevels = Number(txtAccJb);
    in.accStruct.clear();
    // Starts at 1 because element 0 of Text6 is null; the default 4, 2, 2 gives "422".
    for (int i = 1; i <= in.accLevels && i <= 9; ++i) in.accStruct += Text6[i]->text();
    in.startYear = Number(txty);
    in.startMonth = Number(txtm);
    // The period dates are taken as the texts shown in the grid, so they include the February end
    // rewritten for the chosen year.
    for (int r = 1; r <= 12; ++r) {
        in.periodBegin << vsF1->TextMatrix(r, 1);
        in.periodEnd << vsF1->TextMatrix(r, 2);
    }
    // The middle option is the fallback, so the result is always 1, 2 or 3.
    in.scheme = optOption1->isChecked() ? 1 : optOption3->isChecked() ? 3 : 2;
    in.mustCheck = chkIsMustCheck->isChecked();
    in.sameMan = chkIsSameMan->isChecked();
    in.combine = chkIsCombine->isChecked();
    in.deptRule.clear();
    for (int i = 0; i < Number(txtDeptLevel) && i < 5; ++i) in.deptRule += QString::number(Number(txtDeptSequence[i]));
    in.bookName = TxtBookName->text().trimmed();
    in.adminName = txtUserName->text().trimmed();
    in.password = txtPassword->text();
    return in;
}

// Creates the book file, logs into it and refreshes the main window. On a database error the
// wizard stays open on its last page with all entries kept, so the user can change something and
// try again. Both ways out clear creating_, without which the next button would stay dead.
void frmMNew::CreateBook() {
    creating_ = true;
    lblProgress->setText(QStringLiteral("正在创建账套！请稍候..."));
    // Lets the progress text appear before the creation below keeps the window busy.
    ui::Repaint(50);
    const NewBookInput in = Inputs();
    QString path;
    try {
        // Throwing here sends a missing connection through the same cleanup and message as a
        // failed creation.
        if (!gSysConn || !gSysConn->IsOpen()) throw DbError(DbError::kFail, QStringLiteral("系统数据库没有打开。"));
        path = CreateBookFile(*gSysConn, ProgramFolder(), in);
        // The file must exist before the login. The code further down reads gBookPath and gConn,
        // so it has to stay behind this call.
        LoginNewBook(path, in.adminName);
    } catch (const DbError& e) {
        lblProgress->clear();
        creating_ = false;
        ui::MsgBox(ErrorNumberText(e), ui::vbInformation, QStringLiteral("提示"));
        return;
    }
    // The main window may be absent; the book is ready all the same and only the refresh is
    // skipped.
    if (frmMain* main = frmMain::Instance()) {
        main->setWindowTitle(QStringLiteral("Lumera软件--") + gBookPath);
        main->setInitialMenu();
        main->LoadTitle();
        main->picTitle->setVisible(true);
        main->ShowLoggedInUser();
        main->SwitchToTreeLayout();
    }
    lblProgress->clear();
    // The user learns which documents will make vouchers before the first is entered.
    QString note;
    // The book is already finished at this point, so a failing query only means that no note is
    // shown.
    try {
        note = PostingRulesNote(*gConn);
    } catch (const DbError&) {}
    if (!note.isEmpty()) FormParts::Info(note);
    creating_ = false;
    done(QDialog::Accepted);
    // Deletion is deferred because this code still runs inside the dialog's own click handler. A
    // modal dialog is left alone, as its caller may still use it after it closes.
    if (!testAttribute(Qt::WA_DeleteOnClose) && !isModal()) deleteLater();
}
