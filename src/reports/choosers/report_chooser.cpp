#include "reports/choosers/report_chooser.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/ask_again.h"
#include "common/text_procs.h"
#include "common/kit/control_geometry.h"
#include "common/kit/enter_stops.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>

namespace {

constexpr int kRowHeight = 270;
constexpr int kInventoryRows = 50;

struct AreaTraits {
    const char* areaKey;
    const char16_t* caption;
    const char* reportClass;
    bool refreshBeforeShow; // the sales window is refreshed (loaded) first, then shown
};

const AreaTraits& Traits(ChooserArea area) {
    static const AreaTraits purchase{"Purchase", u"采购统计报表", "frmPFixedReport", false};
    static const AreaTraits sales{"Sale", u"销售报表", "frmSReport", true};
    static const AreaTraits inventory{"Inventory", u"库存固定报表", "frmIReport", false};
    switch (area) {
        case ChooserArea::Purchase: return purchase;
        case ChooserArea::Sales: return sales;
        case ChooserArea::Inventory: break;
    }
    return inventory;
}

// The report window tells a build the book refused itself; nothing to add.
void Refresh(QWidget* reportWindow) { QMetaObject::invokeMethod(reportWindow, "formrefresh", Qt::DirectConnection); }

void ShowDbError(const DbError& e) { ui::MsgBox(ErrorNumberText(e), ui::vbInformation, QStringLiteral("提示")); }

} // namespace

ReportChooser::ReportChooser(ChooserArea area, QWidget* parent) : WorkWindow(parent), area_(area) {
    const bool inventory = area == ChooserArea::Inventory;
    Label1 = FormParts::Caption(this, QStringLiteral("Label1"), QStringLiteral("请选择报表:"), 120, 720, 2000);
    vsReport = new FlexGrid(this);
    vsReport->setObjectName(QStringLiteral("vsReport"));
    geom::SetGeometry(vsReport, 120, 980, 2900, 3220);
    vsReport->SetFixedRows(0);
    vsReport->SetFixedCols(0);
    vsReport->SetCols(1);
    vsReport->SetRows(0);
    vsReport->SetEditable(false);
    vsReport->SetSelectionMode(1); // the whole current row is highlighted
    vsReport->SetAllowUserResizing(0);

    Frame1 = new QGroupBox(QStringLiteral("请选择查询条件"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    geom::SetGeometry(Frame1, 3200, 720, 3000, 1300);
    lblfdate = FormParts::Caption(Frame1, QStringLiteral("lblfdate"), QStringLiteral("起始日期"), 150, 380, 900);
    kvtStartdate = FormParts::LookupBox(Frame1, QStringLiteral("kvtStartdate"), 0, 1050, 340, 1800);
    lbledate = FormParts::Caption(Frame1, QStringLiteral("lbledate"), QStringLiteral("截止日期"), 150, 840, 900);
    kvtEnddate = FormParts::LookupBox(Frame1, QStringLiteral("kvtEnddate"), 0, 1050, 800, 1800);

    // The inventory filters lie over the upper part of the description, so
    // its text keeps to the lower part.
    lblDescription = FormParts::Caption(this, QStringLiteral("lblDescription"), QString(), 3200, 2150, 3000);
    geom::SetGeometry(lblDescription, 3200, 2150, 3000, 2050);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | (inventory ? Qt::AlignBottom : Qt::AlignTop));

    connect(vsReport, &FlexGrid::RowColChange, this, [this] {
        if (!loading_) ShowDescription();
    });
    connect(vsReport, &FlexGrid::DblClick, this, &ReportChooser::OpenChosenReport);
    connect(vsReport, &FlexGrid::KeyPress, this, [this](int& keyAscii) {
        if (keyAscii == 13) OpenChosenReport();
    });
    // Enter on a report opens it: the list is a stop of Enter though it
    // takes no typed text.
    MarkActsOnEnter(vsReport);
    for (kvText* box : {kvtStartdate, kvtEnddate})
        connect(box, &kvText::BtnClick, this, [this, box] { PickDate(box); });
    // Validation gives every box a date; a text that is no date is said, put
    // back and the box asked again, so the date typed next lands there.
    connect(kvtStartdate, &kvText::LostFocus, this, [this] { PutDateText(kvtStartdate, NormalizeDateText); });
    connect(kvtEnddate, &kvText::LostFocus, this, [this] {
        PutDateText(kvtEnddate, DateTextOrToday);
        EndDateLeft();
    });
}

// The boxes lose the focus while the window goes: their handlers must not
// run on a window half destroyed.
ReportChooser::~ReportChooser() {
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

QString ReportChooser::ReportWindowClass() const { return QString::fromLatin1(Traits(area_).reportClass); }

void ReportChooser::Load(QWidget* lastCondition) {
    const AreaTraits& t = Traits(area_);
    // The conditions come first and the list last, so that Enter on a report
    // opens it with the range typed above.
    QWidget::setTabOrder(lastCondition ? lastCondition : kvtEnddate, vsReport);
    InitForm(QString::fromLatin1(t.areaKey), gMenuKey, QStringLiteral("帮助"), this, QString::fromUtf16(t.caption));
    geom::Resize(this, 6500, 4800);
    LayoutFrame();
    kvtStartdate->SetText(ProposedDate().toString(QStringLiteral("yyyy年MM月01日")));
    kvtEnddate->SetText(DateText(ProposedDate()));
    try {
        ChooserCatalogueUpkeep(*gConn, area_);
    } catch (const DbError& e) {
        ShowDbError(e); // the list is still worth showing
    }
    FillReportList();
}

void ReportChooser::FillReportList() {
    const bool inventory = area_ == ChooserArea::Inventory;
    QVector<ChooserReport> reports;
    try {
        reports = ChooserReportList(*gConn, area_);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    loading_ = true;
    vsReport->SetRedraw(false);
    vsReport->Clear();
    vsReport->SetCols(1);
    if (inventory) {
        // A list of fixed length: the reports first, at most as many as it holds.
        vsReport->SetRows(kInventoryRows);
        if (reports.size() > kInventoryRows) reports.resize(kInventoryRows);
    } else {
        vsReport->SetRows(int(reports.size()));
    }
    for (int r = 0; r < reports.size(); ++r) vsReport->SetTextMatrix(r, 0, reports[r].name);
    vsReport->SetRowHeight(-1, kRowHeight);
    if (!inventory && !reports.isEmpty()) SetGridFormat(vsReport, QStringLiteral("<"), true);
    if (inventory || reports.isEmpty()) {
        vsReport->SetColAlignment(0, 1); // left, vertically centred
        vsReport->SetColWidth(0, geom::Width(vsReport) - (inventory ? 330 : 60));
    }
    vsReport->SetRedraw(true);
    lblDescription->setText(reports.isEmpty() ? QString() : reports.first().description);
    if (!reports.isEmpty()) vsReport->Select(0, 0);
    loading_ = false;
    if (inventory && !reports.isEmpty()) ReportChosen(reports.first().id);
}

void ReportChooser::ShowDescription() {
    const int row = vsReport->Row();
    const QString name = row >= 0 && row < vsReport->Rows() ? vsReport->TextMatrix(row, 0) : QString();
    ChooserReport found;
    bool known = false;
    if (!name.isEmpty()) {
        try {
            known = ChooserReportByName(*gConn, area_, name, &found);
        } catch (const DbError&) {
            known = false; // a description that cannot be read is shown empty
        }
    }
    lblDescription->setText(known ? found.description : QString());
    if (area_ == ChooserArea::Inventory) ReportChosen(known ? found.id : QString());
}

void ReportChooser::OpenChosenReport() {
    const int row = vsReport->Row();
    if (row < 0 || row >= vsReport->Rows()) return;
    const QString name = vsReport->TextMatrix(row, 0);
    if (name.isEmpty()) return;
    gReportName = name;
    gReportDateFrom = kvtStartdate->Text();
    gReportDateTo = kvtEnddate->Text();
    HandOverFilters();

    const QString cls = ReportWindowClass();
    if (QWidget* open = WindowRegistry::FindByCaption(cls, name)) {
        Refresh(open);
        WindowRegistry::BringForward(open);
        return;
    }
    if (!WindowRegistry::HasMaker(cls)) return;
    // The default instance when the class has none loaded, else a further one.
    QWidget* made = WindowRegistry::IsLoaded(cls) ? WindowRegistry::MakeFurther(cls) : WindowRegistry::GetByName(cls);
    if (!made) return;
    PlaceInWorkArea(made);
    if (Traits(area_).refreshBeforeShow) {
        Refresh(made);
        WindowRegistry::BringForward(made);
    } else {
        WindowRegistry::BringForward(made);
        Refresh(made);
        WindowRegistry::BringForward(made);
    }
}

void ReportChooser::PickDate(kvText* box) {
    box->setFocus();
    ShowDatePicker(this,
                   area_ == ChooserArea::Purchase ? ControlTag(this) : QString::fromLatin1(Traits(area_).areaKey));
}

void ReportChooser::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // As a Tab: the focus moves on. In the list the Enter still reaches
        // it and opens the report; elsewhere it is used up, so a date box its
        // leaving check asks again, the message answered, takes no Enter and
        // the keys typed after it land there.
        if (ActiveControl(this) != vsReport) keyAscii = 0;
        FocusNextField(this);
        return;
    }
    if (area_ != ChooserArea::Inventory)
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
}
