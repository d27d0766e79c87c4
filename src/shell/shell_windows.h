#pragma once
// The start page, the splash, the about box, the two features windows and
// the small message window.
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTimer;
class RichTextBox;
class kvButton;

// Registers the makers of the shell's windows that open inside the main
// window (frmMAbout, frmMNewInfo), so they open like work windows.
void RegisterShellWindows();

// The features document of the two features windows.
QString FeaturesText();

// Reads a value where the old program read the registry: the program's
// settings file in the system scope. found is false when the key is missing.
QString GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, bool* found);
// Starts the system information program, or says "此时系统信息不可用".
void StartSysInfo();

// Opens the sample book as "System" of "管理员组"; false after its message.
// The notice of a book that cannot be written goes to *readOnlyNotice when
// given (the start page shows it once it has closed), else it is shown.
bool OpenSampleBook(QString* readOnlyNotice = nullptr);

class frmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit frmWelcome(QWidget* parent = nullptr);
    kvButton* kvbOpen = nullptr;
    kvButton* kvbNew = nullptr;
    kvButton* kvbCharacteristic = nullptr;
    kvButton* kvbInstance = nullptr;
    kvButton* kvbExit = nullptr;
    QCheckBox* chkDisplay = nullptr;
    void SaveSetting();
};

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    bool cursorSet_ = false;
};

class frmMAbout : public QWidget {
    Q_OBJECT
public:
    frmMAbout();
    QLabel* Image1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    kvButton* kvbOk = nullptr;
    kvButton* kvtSysInfo = nullptr;
};

// The features text in a window; frmNotice runs modally from the start page,
// frmMNewInfo opens inside the main window.
class frmNotice : public QDialog {
    Q_OBJECT
public:
    explicit frmNotice(QWidget* parent = nullptr);
    RichTextBox* RTBoxNewInfo = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class frmMNewInfo : public QWidget {
    Q_OBJECT
public:
    frmMNewInfo();
    RichTextBox* RTBoxNewInfo = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class frmMessage : public QWidget {
    Q_OBJECT
public:
    frmMessage();
    ~frmMessage() override;
    QLabel* lblMessage = nullptr;
};
