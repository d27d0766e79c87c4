// Opening the page setting window over a print job: its loads, the sample
// page and the refresh. The sample copies at most 11 rows of the job, so a
// job of 10,000 rows opens as fast as one of 50.
//
//   BM_OpenPageSetting/50, /10000
//
// Expected: /10000 within 1.5x of /50.
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/os/ui.h"
#include "printing/frm_g_page_setting.h"
#include "printing/page_canvas.h"
#include "printing/print_job.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class QuietUi : public ui::QuietBackend {
public:
    QString Input(const QString&, const QString&, const QString&, bool* ok) override {
        if (ok) *ok = false;
        return QString();
    }
};

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

void OpenBook() {
    static QuietUi quiet;
    if (gConn) return;
    const QString path = Folder().path() + QStringLiteral("/bench.kv");
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(path);
    gUserName = QStringLiteral("System");
    ui::SetBackend(&quiet);
    InstallPrintFonts();
}

// The print job of a list of rows x 8 columns under the layout "Iinlist".
void SetJob(int rows) {
    gPrintReportID = QStringLiteral("Iinlist");
    gReportType = 0;
    gPrintModule = QStringLiteral("Inventory");
    gPrintMode = 1;
    gPrintColNames = QStringLiteral("编号|货品名称|型号|单位|数量|单价|金额|备注|");
    gPrintColAligns = QStringLiteral("6|6|6|7|8|8|8|6|");
    gPrintCells = PrintCellArray(8, QVector<QVariant>(rows));
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < rows; ++r) gPrintCells[c][r] = QStringLiteral("格%1-%2").arg(r).arg(c);
    gConn->Execute(QStringLiteral("UPDATE gReport SET TotalCols=8, FieldesWidth='1200|2000|1000|600|800|900|1000|900|' "
                                  "WHERE ReportID='Iinlist'"));
}

void BM_OpenPageSetting(benchmark::State& state) {
    OpenBook();
    SetJob(int(state.range(0)));
    for (auto _ : state) {
        frmGPageSetting w;
        benchmark::DoNotOptimize(w.VSP1->PageCount());
    }
}
BENCHMARK(BM_OpenPageSetting)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::SetBackend(nullptr);
    gConn.reset();
    return 0;
}
