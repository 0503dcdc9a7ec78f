/*
 * Builds one sign-in form and runs it for three portals that differ only in the LoginVariant they
 * pass to the constructor. Button clicks and the Return key lead to login(), a coroutine that
 * posts the fields, checks the reply, turns it into a SessionRecord, stores that and then asks the
 * navigator for the dashboard. The widgets follow three members, m_busy, m_errorText and
 * m_hidePassword: code changes those and then calls redraw(). The screen can go away while login()
 * is suspended, so after an await it checks that the screen is still mounted before using its
 * members.
 */
#include "auth/LoginScreen.h"
#include "core/net/ApiService.h"
#include "core/Log.h"
#include "core/Session.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/widgets/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

// The sign-in card on the navy gradient.
constexpr QColor kNavy = theme::seed;
constexpr QColor kNavyHover = theme::argb(0xFF1B2E4D);
constexpr QColor kFieldCaption = theme::material::grey700;
constexpr QColor kFieldBorder = theme::argb(0xFFC4C6D0);
constexpr QColor kFieldFill = theme::argb(0xFFFAFAFD);
constexpr QColor kFieldText = theme::argb(0xFF1A1B20);
constexpr QColor kFieldFocus = theme::argb(0xFF435E91);
constexpr theme::TextLook kBrandLook{theme::whiteAt(0.8), 12, 600};
constexpr theme::TextLook kTitleLook{kNavy, 24, 800, 1};
constexpr theme::TextLook kSubtitleLook{theme::material::grey600, 13};
constexpr theme::TextLook kErrorLook{theme::danger, 13};

// The seven colours fill %1 to %7 by position, so a new one goes at the end or the markers need
// renumbering. QColor::name() gives #rrggbb without alpha, which is why the translucent colours
// are written out as rgba() in the text.
const theme::PageLooks kLooks([] {
    return QStringLiteral(
               "#LoginCard { background: white; border-radius: 18px; }"
               "#LoginCard QLabel[role=\"field\"] { color: %1; font-size: 11px; font-weight: 700; letter-spacing: 2px; }"
               "#LoginCard QLineEdit { min-height: 36px; padding: 0 12px; border: 1px solid %2; border-radius: 8px;"
               " background: %3; color: %4; font-size: 14px; }"
               "#LoginCard QLineEdit:focus { border: 2px solid %5; }"
               "#LoginButton { background: %6; color: white; border: none; border-radius: 8px; min-width: 140px;"
               " min-height: 42px; font-weight: 700; letter-spacing: 1px; }"
               "#LoginButton:hover { background: %7; }"
               "#LoginBack { background: rgba(255,255,255,0.12); border: 1px solid transparent; border-radius: 22px; padding: 0; }"
               "#LoginBack:hover { background: rgba(255,255,255,0.22); }"
               "#LoginEye { background: transparent; border: none; }")
        .arg(kFieldCaption.name(), kFieldBorder.name(), kFieldFill.name(), kFieldText.name(), kFieldFocus.name(),
             kNavy.name(), kNavyHover.name());
});

// Thrown when a reply arrives but its content cannot be used. login() catches it as a
// std::exception and logs its text, so messages name the key at fault and never quote its value.
class BadLoginReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text value of the reply: absent or null gives nothing; any other kind is a bad reply.
std::optional<QString> optionalText(const Json& reply, const char* key)
{
    const Json* v = json::find(reply, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw BadLoginReply(std::string("\"") + key + "\" is not text");
    return json::toQString(v->get_ref<const std::string&>());
}

// An id of the reply: its text form read as a decimal whole number.
std::optional<qint64> optionalId(const Json& reply, const char* key)
{
    const Json* v = json::find(reply, key);
    if (!v || v->is_null())
        return std::nullopt;
    const auto n = json::wholeNumber(*v);
    if (!n)
        throw BadLoginReply(std::string("\"") + key + "\" is not a whole number");
    return n;
}

// More lenient than optionalText: a value that is not text is converted instead of rejected, and
// an absent or null one becomes an empty string, so an odd name part does not stop the sign-in.
QString nameText(const Json& user, const char* key)
{
    const Json* v = json::find(user, key);
    if (!v || v->is_null())
        return {};
    return json::textForm(*v);
}

// Joins the names and trims the result, so a lone first name "Ada" gives "Ada" and not "Ada ". The
// fallback is used when "user" is absent or null, or when both names are empty; a "user" of
// another kind makes the reply bad.
QString displayName(const Json& reply, const QString& fallback)
{
    const Json* user = json::find(reply, "user");
    if (!user || user->is_null())
        return fallback;
    if (!user->is_object())
        throw BadLoginReply("\"user\" is not an object");
    const QString first = nameText(*user, "first_name");
    const QString last = nameText(*user, "last_name");
    if (first.isEmpty() && last.isEmpty())
        return fallback;
    return (first + QLatin1Char(' ') + last).trimmed();
}

// Reads and checks every value of a successful reply before anything is stored.
SessionRecord readRecord(const Json& reply, const LoginVariant& v)
{
    SessionRecord r;
    // The storage keys travel with the values, so one record type serves the admin, staff and
    // student sign-ins.
    r.nameKey = v.nameKey;
    r.roleKey = v.roleKey;
    r.idKey = v.idKey;
    // Trimming is only for the emptiness test below; the token itself is kept exactly as received.
    r.token = optionalText(reply, "token");
    // A success that grants no token would open a portal whose every request is refused.
    if (!r.token || r.token->trimmed().isEmpty())
        throw BadLoginReply("the reply holds no token");
    r.userId = optionalId(reply, "user_id");
    r.schoolId = optionalId(reply, "school_id");
    r.term = optionalText(reply, "term");
    r.session = optionalText(reply, "session");
    r.role = optionalText(reply, "role");
    // For the variants that do not store a position the key is not even read, so a malformed one
    // cannot fail their sign-in.
    if (v.storesPosition)
        r.position = optionalText(reply, "position");
    r.schoolLogo = optionalText(reply, "school_logo");
    r.displayName = displayName(reply, v.fallbackName);
    return r;
}

} // namespace

// Builds the whole form once; the final redraw() brings the icon, tooltips and button text in line
// with the members' initial values. Child widgets are parented to the screen or the card, so Qt
// deletes them with it.
LoginScreen::LoginScreen(LoginVariant variant, QWidget* parent) : QWidget(parent), m_variant(std::move(variant))
{
    setObjectName(QStringLiteral("LoginScreen"));
    theme::setLook(this, "navy");

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);

    auto* top = new QHBoxLayout();
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("LoginBack"));
    m_back->setFixedSize(44, 44);
    m_back->setIcon(icon(QStringLiteral("arrow back"), Qt::white, 22));
    m_back->setIconSize(QSize(22, 22));
    m_back->setToolTip(tr("Back"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->pop();
    });
    auto* brand = new QLabel(QStringLiteral("B R A C K E N L O F T"), this);
    // A screen reader gets the plain word instead of the spaced-out letters.
    brand->setAccessibleName(QStringLiteral("Brackenloft"));
    theme::setTextLook(brand, kBrandLook);
    top->addWidget(m_back, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(brand, 0, Qt::AlignTop);
    root->addLayout(top);
    // With this stretch of 1 above the card and one of 2 below it, the card sits a third of the
    // way down the spare height.
    root->addStretch(1);

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("LoginCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setFixedWidth(420);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(36, 32, 36, 28);
    col->setSpacing(8);

    auto* key = new QLabel(card);
    key->setPixmap(iconPixmap(QStringLiteral("key"), kNavy, 56));
    key->setAlignment(Qt::AlignCenter);
    col->addWidget(key);
    auto* title = new QLabel(m_variant.title, card);
    title->setAlignment(Qt::AlignCenter);
    theme::setTextLook(title, kTitleLook);
    col->addWidget(title);
    auto* subtitle = new QLabel(tr("School Management System Login"), card);
    subtitle->setAlignment(Qt::AlignCenter);
    theme::setTextLook(subtitle, kSubtitleLook);
    col->addWidget(subtitle);
    col->addSpacing(16);

    auto* userLabel = new QLabel(tr("USERNAME"), card);
    // The style sheet's QLabel[role="field"] rule selects on this dynamic property; without it the
    // caption loses its look.
    userLabel->setProperty("role", "field");
    col->addWidget(userLabel);
    m_user = new QLineEdit(card);
    m_user->setAccessibleName(tr("USERNAME"));
    userLabel->setBuddy(m_user);
    col->addWidget(m_user);
    col->addSpacing(8);

    auto* passLabel = new QLabel(tr("PASSWORD"), card);
    passLabel->setProperty("role", "field");
    col->addWidget(passLabel);
    auto* passRow = new QHBoxLayout();
    passRow->setSpacing(4);
    m_password = new QLineEdit(card);
    m_password->setAccessibleName(tr("PASSWORD"));
    m_password->setEchoMode(QLineEdit::Password);
    passLabel->setBuddy(m_password);
    m_eye = new QPushButton(card);
    m_eye->setObjectName(QStringLiteral("LoginEye"));
    m_eye->setFixedSize(36, 36);
    m_eye->setCursor(Qt::PointingHandCursor);
    connect(m_eye, &QPushButton::clicked, this, [this] {
        m_hidePassword = !m_hidePassword;
        redraw();
    });
    passRow->addWidget(m_password, 1);
    passRow->addWidget(m_eye);
    col->addLayout(passRow);

    m_error = new QLabel(card);
    m_error->setWordWrap(true);
    theme::setTextLook(m_error, kErrorLook);
    m_error->hide();
    col->addWidget(m_error);
    col->addSpacing(12);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    m_login = new QPushButton(tr("LOGIN"), card);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_login->setAccessibleName(tr("LOGIN"));
    m_login->setCursor(Qt::PointingHandCursor);
    // The spinner is a child of the button but in no layout, so redraw() has to place it by hand.
    m_spinner = new Spinner(20, Qt::white, m_login);
    m_spinner->hide();
    buttonRow->addWidget(m_login);
    col->addLayout(buttonRow);

    auto* center = new QHBoxLayout();
    center->addStretch(1);
    center->addWidget(card);
    center->addStretch(1);
    root->addLayout(center);
    root->addStretch(2);

    // Return in the user name field only moves on to the password; Return there submits. qOverload
    // picks the setFocus that takes no arguments.
    connect(m_user, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { login(); });
    connect(m_login, &QPushButton::clicked, this, [this] { login(); });
    redraw();
}

// Copies the state members into the widgets. It can be called at any time after the constructor
// has created them, and has to be called after each change to m_busy, m_errorText or
// m_hidePassword.
void LoginScreen::redraw()
{
    m_password->setEchoMode(m_hidePassword ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(icon(m_hidePassword ? QStringLiteral("visibility") : QStringLiteral("visibility off"), kFieldCaption, 20));
    m_eye->setIconSize(QSize(20, 20));
    // The tooltip and the accessible name tell what a click will do, not the present state.
    const QString eyeTip = m_hidePassword ? tr("Show password") : tr("Hide password");
    m_eye->setToolTip(eyeTip);
    m_eye->setAccessibleName(eyeTip);
    m_error->setText(m_errorText);
    m_error->setVisible(!m_errorText.isEmpty());
    m_login->setText(m_busy ? QString() : tr("LOGIN"));
    // Centres the spinner in the button's current size: in a button of 140 by 42, a spinner of 20
    // by 20 goes to (60, 11). The style sheet's min-width keeps the button from shrinking while
    // its text is empty.
    m_spinner->move((m_login->width() - m_spinner->width()) / 2, (m_login->height() - m_spinner->height()) / 2);
    m_spinner->setVisible(m_busy);
}

QCoro::Task<void> LoginScreen::login()
{
    if (m_busy)
        co_return;
    // Set before the first co_await, so a second click or Return during the request finds it and
    // leaves.
    m_busy = true;
    m_errorText.clear();
    redraw();

    // The QPointer turns null if the screen is deleted during an await. The variant and the field
    // texts are copied into the coroutine, so they stay valid then and later typing does not
    // affect this request.
    QPointer<LoginScreen> self(this);
    const LoginVariant variant = m_variant;
    const QList<QPair<QString, QString>> fields{{QStringLiteral("email"), m_user->text().trimmed()},
                                                {QStringLiteral("password"), m_password->text().trimmed()}};
    // The outcome is held in locals and reaches the members only after the mounted check below.
    QString error;
    bool signedIn = false;
    try {
        const HttpResponse reply = co_await ApiService::post(Http::api(variant.signInPath), fields);
        // Only 200 counts as an answer; even a 201 is reported as "Server error: 201".
        if (reply.status != 200) {
            error = QStringLiteral("Server error: %1").arg(reply.status);
        } else {
            const std::optional<Json> body = reply.json();
            if (!body || !body->is_object())
                throw BadLoginReply("the reply is not a JSON object");
            const Json* status = json::find(*body, "status");
            // Anything but the exact text "success" is a refusal, including an absent status. The
            // server's own "error" value is then shown, or "Login failed" when it has none.
            if (!status || !status->is_string() || status->get_ref<const std::string&>() != "success") {
                const Json* err = json::find(*body, "error");
                error = err && !err->is_null() ? json::textForm(*err) : QStringLiteral("Login failed");
            } else if (variant.requireAdminUserType
                       && !(json::find(*body, "user_type") && json::find(*body, "user_type")->is_string()
                            && json::find(*body, "user_type")->get_ref<const std::string&>() == "admin")) {
                // Reached before readRecord, so an account whose "user_type" is not "admin" leaves
                // the stored session untouched.
                error = QStringLiteral("Unauthorized access detected.");
            } else {
                // A bad value throws here, before the old session is replaced, so a half-read
                // record is never stored.
                SessionRecord record = readRecord(*body, variant);
                // A sign-in the user has left (the screen went back) stores nothing: another
                // portal may have signed in since.
                if (!Navigator::isMounted(self))
                    co_return;
                // Awaited so that the new record is in place before the dashboard is opened.
                co_await Session::replace(std::move(record));
                NetworkService::instance();
                signedIn = true;
            }
        }
    } catch (const std::exception& e) {
        // The reply carries the token: only the kind of failure goes to the console.
        log::exception(QStringLiteral("Sign-in to %1").arg(variant.signInPath), QString::fromUtf8(e.what()));
        // Failed requests and unusable replies both end here with the same text for the user; the
        // log line tells them apart.
        error = QStringLiteral("Network error. Please try again.");
    }

    if (!Navigator::isMounted(self))
        co_return;
    if (signedIn) {
        if (Navigator* nav = Navigator::of(this))
            nav->pushReplacementNamed(variant.dashboardRoute);
    }
    // Checked again because the replacement may have removed this screen. If it is still mounted,
    // for instance because no navigator was found, the form becomes usable again, with an empty
    // error after a successful sign-in.
    if (!Navigator::isMounted(self))
        co_return;
    m_busy = false;
    m_errorText = error;
    redraw();
}

// The initialiser follows the field order of LoginVariant. The first true demands the "admin" user
// type, the second stores the position; this is the only variant that sets either.
AdminLoginScreen::AdminLoginScreen(QWidget* parent)
    : LoginScreen({QStringLiteral("/admin-login"), QStringLiteral("ADMIN PANEL"), QStringLiteral("/api/admin-login"), true,
                   QString::fromLatin1(keys::adminName), QStringLiteral("Admin Account"), QString::fromLatin1(keys::adminRole),
                   true, QString::fromLatin1(keys::adminId), QStringLiteral("/admin-dashboard")},
                  parent)
{
}

// The teacher panel signs in through the staff path and stores its name, role and id under the
// staff keys.
TeacherLoginScreen::TeacherLoginScreen(QWidget* parent)
    : LoginScreen({QStringLiteral("/teacher-login"), QStringLiteral("TEACHER PANEL"), QStringLiteral("/api/staff-login"),
                   false, QString::fromLatin1(keys::staffName), QStringLiteral("Teacher Account"),
                   QString::fromLatin1(keys::staffRole), false, QString::fromLatin1(keys::staffId),
                   QStringLiteral("/teacher-dashboard")},
                  parent)
{
}

// Like the teacher's variant, this leaves both flags off, so neither "user_type" nor "position" is
// looked at.
StudentLoginScreen::StudentLoginScreen(QWidget* parent)
    : LoginScreen({QStringLiteral("/student-login"), QStringLiteral("STUDENT PANEL"), QStringLiteral("/api/student-login"),
                   false, QString::fromLatin1(keys::studentName), QStringLiteral("Student Account"),
                   QString::fromLatin1(keys::studentRole), false, QString::fromLatin1(keys::studentId),
                   QStringLiteral("/student-dashboard")},
                  parent)
{
}

} // namespace brackenloft
