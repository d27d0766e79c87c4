#pragma once
// The login window, and the change of operator and of password.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class kvButton;
class kvText;

// Ends the program at once (the fifth failed login). Tests put their own handler in.
std::function<void()>& EndProgramHandler();

// frmLogin "打开账套": opens a book and logs a user of it in. The login state
// is replaced only when the book opened and the user was found; a cancel or a
// failure leaves the book that was open before, and its user, as they were.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    kvText* kvtBookName = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    kvButton* kvbOk = nullptr;
    kvButton* kvtCancel = nullptr;

    void kvbOk_Click();
    void kvtCancel_Click();
    void ChooseBook();

    // Attempts counted in this run of the program (tests start again from 0).
    static int Attempts();
    static void ResetAttempts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// frmMChgUser "更换操作员": another user of the open book takes over.
class frmMChgUser : public QDialog {
    Q_OBJECT
public:
    explicit frmMChgUser(QWidget* parent = nullptr);
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    kvButton* kvbOk = nullptr;
    kvButton* kvtCancel = nullptr;
    void kvbOk_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// frmMChgPW "更改密码": the logged-in user sets a new password.
class frmMChgPW : public QDialog {
    Q_OBJECT
public:
    explicit frmMChgPW(QWidget* parent = nullptr);
    QLabel* lblOperatorName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtCheck = nullptr;
    kvButton* kvbOk = nullptr;
    kvButton* kvtCancel = nullptr;
    void kvbOk_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct DbError;

// The messages of a database failure in the login windows. A failure of the
// book's own (busy, damaged, moved) is told as it stands.
void ShowLoginDbError(const DbError& error, bool bookLevel);
