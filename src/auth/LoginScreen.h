#pragma once
// The three sign-in screens share one design: post the credentials, store the token and
// the session record, replace the screen with the portal's dashboard.
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brackenloft {

class Spinner;

struct LoginVariant {
    QString route;
    QString title;
    QString signInPath;
    bool requireAdminUserType = false;
    QString nameKey;
    QString fallbackName;
    QString roleKey;
    bool storesPosition = false;
    QString idKey;
    QString dashboardRoute;
};

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(LoginVariant variant, QWidget* parent = nullptr);

    const LoginVariant& variant() const { return m_variant; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QLineEdit* userNameField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* eyeButton() const { return m_eye; }
    QPushButton* backButton() const { return m_back; }
    bool isPasswordHidden() const { return m_hidePassword; }

    // Runs the sign-in; a call while one is in flight does nothing.
    QCoro::Task<void> login();

private:
    void redraw();
    LoginVariant m_variant;
    bool m_busy = false;
    bool m_hidePassword = true;
    QString m_errorText;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_eye = nullptr;
    QPushButton* m_back = nullptr;
    QLabel* m_error = nullptr;
    Spinner* m_spinner = nullptr;
};

class AdminLoginScreen : public LoginScreen {
    Q_OBJECT
public:
    explicit AdminLoginScreen(QWidget* parent = nullptr);
};

class TeacherLoginScreen : public LoginScreen {
    Q_OBJECT
public:
    explicit TeacherLoginScreen(QWidget* parent = nullptr);
};

class StudentLoginScreen : public LoginScreen {
    Q_OBJECT
public:
    explicit StudentLoginScreen(QWidget* parent = nullptr);
};

} // namespace brackenloft
