// Build-time tool: the sample company's year of trade.
//   mksample OUTPUT START
// START is the sample book as its SQL scripts make it: 北京华联商贸有限公司 at
// the start of 2026, with its masters, opening balances and payroll set-up.
// The tool drives January to November 2026 of business through the mixed
// trade (the record procedures the windows call), adds what the company does
// besides trading (rent, running costs, depreciation, taxes, the monthly
// payroll), checks each month's income statement against the profit-and-loss
// accounts before the carry-over and the balance sheet after the closing,
// and leaves December as a working month: some documents not yet audited,
// vouchers in every state. Any refusal, unexpected message or failed check
// stops the build and leaves no OUTPUT.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "sample_year.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// Outside the driver's own steps nothing may ask the user anything.
class RefusingUi : public ui::QuietBackend {
public:
    QStringList messages;
    int Message(const ui::MessageRequest& r) override {
        messages << r.text;
        return (r.style & 7) == ui::vbYesNo || (r.style & 7) == ui::vbYesNoCancel ? ui::vbNo : ui::vbOK;
    }
    QString Input(const QString& prompt, const QString&, const QString&, bool* ok) override {
        messages << prompt;
        if (ok) *ok = false;
        return {};
    }
};

int Fail(const QString& temp, const QStringList& problems) {
    for (const QString& p : problems) std::fprintf(stderr, "mksample: %s\n", qPrintable(p));
    if (gConn) gConn->Close();
    gConn.reset();
    QFile::remove(temp);
    return 1;
}

// The offscreen platform says so each time a please-wait window comes up.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietOffscreen);
    // Some saves show the please-wait window; nothing is ever drawn.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mksample OUTPUT START\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString temp = output + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(QString::fromLocal8Bit(argv[2]), temp)) {
        std::fprintf(stderr, "mksample: cannot copy %s\n", argv[2]);
        return 1;
    }
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);

    RefusingUi refusing;
    ui::SetBackend(&refusing);
    QElapsedTimer clock;
    clock.start();
    SampleYearResult result;
    try {
        gConn = std::make_shared<Connection>();
        gConn->Open(temp);
        // A build step on a file of its own: a crash leaves no output at all,
        // so no commit has to wait for the disk.
        gConn->Scalar(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        gConn->Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        gUserName = QStringLiteral("System");
        gUserGroup = QStringLiteral("管理员组");
        gBookPath = temp;
        LoadBookSettings(*gConn);
        gCurPeriod = LoadCurrentPeriod(*gConn);
        result = DriveSampleYear(*gConn);
        gConn->Execute(QStringLiteral("VACUUM"));
    } catch (const DbError& e) {
        result.problems << e.LogText();
    }
    rt::SetToday(QDateTime());
    result.problems << refusing.messages;
    if (!result.problems.isEmpty()) return Fail(temp, result.problems);
    gConn->Close();
    gConn.reset();
    QFile::remove(output);
    if (!QFile::rename(temp, output)) {
        std::fprintf(stderr, "mksample: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("mksample: %d documents, %d months closed in %.1f s\n  %s\n", result.documents, result.monthsClosed,
                clock.elapsed() / 1000.0, qPrintable(result.summary));
    return 0;
}
