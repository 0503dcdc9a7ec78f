#pragma once
// Test environment shared by every test executable: a private secure-store service and
// preferences file per test process (parallel tests never share a session record), short
// retry waits, and small helpers for driving widgets.
#include "core/Json.h"
#include "core/Session.h"
#include "support/FakeBackend.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QColor>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

namespace testenv {

// Call first in initTestCase(): isolates the stores, applies the theme and installs the
// accessible buttons, as the application's start-up does.
void init();
// Whether init() has pointed the secure store at this process's own test service (whose
// entries may be removed freely), not at the application's.
bool storeIsIsolated();
// Points the backend base URL at the fake backend.
void useBackend(const FakeBackend& backend);

namespace detail {
// Runs body in a nested event loop until it finishes; rethrows what it threw.
void runToCompletion(const std::function<QCoro::Task<void>()>& body);
} // namespace detail

// Runs a task to completion in a nested event loop and returns its result; an exception
// thrown by the task is rethrown here (QCoro::waitFor would wait forever instead).
template<typename T> T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    detail::runToCompletion([&]() -> QCoro::Task<void> { result.emplace(co_await task); });
    return std::move(*result);
}
inline void await(QCoro::Task<void>&& task)
{
    detail::runToCompletion([&]() -> QCoro::Task<void> { co_await task; });
}

// Session records as the sign-ins leave them.
struct Seed {
    QString token = QStringLiteral("test-token");
    qint64 schoolId = 3;
    qint64 userId = 7;
    QString name;
    QString role;
    QString position;
    QString term = QStringLiteral("First Term");
    QString session = QStringLiteral("2024-2025");
};
void seedAdmin(const Seed& seed);
void seedTeacher(const Seed& seed);
void seedStudent(const Seed& seed);
// Ada Obi ("Super Admin", position "administrator"), Tunde Ade ("Form Teacher") and Zainab
// Bello ("Student"). Overloads, not default arguments: GCC 12 gives a default argument
// built with designated initializers of QStringLiteral texts the texts of another one.
void seedAdmin();
void seedTeacher();
void seedStudent();
// A record for name "Someone" with this role and (administrator) position.
Seed roleSeed(const QString& role, const QString& position = QString());
void clearSession();
std::optional<QString> storedToken();

// Spins the event loop until every read the client sent on its shared connections has had
// its reply and the reply has been taken in: a late reply that a page must drop has then
// come and gone, however slow the machine. False on time-out (a read still unanswered).
// Writes, which go out on connections of their own, are not waited for.
bool readsAnswered(int timeoutMs = 15000);

// Widget helpers: search by visible text among descendants (visible ones first).
QAbstractButton* button(const QWidget* root, const QString& text);
QLabel* label(const QWidget* root, const QString& text);
bool hasText(const QWidget* root, const QString& text);
QStringList texts(const QWidget* root);
void click(QAbstractButton* button);
// The tooltip w shows when the pointer rests at `at` (in w's coordinates): the text shown,
// empty when none. Any tooltip already up is hidden first, and the one asked for after.
QString tooltipAt(QWidget* w, const QPoint& at);

// What an item view's model gives it for a cell (the text by default); a row's texts as
// shown, one per column; a cell's text colour (invalid when the cell has none of its own).
QVariant viewCell(const QAbstractItemView* view, int row, int column, int role = Qt::DisplayRole);
QStringList viewRowTexts(const QAbstractItemView* view, int row);
QColor viewCellColor(const QAbstractItemView* view, int row, int column);

// A small PNG image filled with color, as a server sends it.
QByteArray pngBytes(const QColor& color);

// The two headers the client sets itself ("Authorization", "Content-Type") among a
// request's headers, in wire order.
QList<QByteArray> apiHeaderNames(const RecordedRequest& request);

// The debug console's lines written while it lives (one capture at a time).
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const QStringList& lines() const;
    QStringList startingWith(const QString& prefix) const;

private:
    QtMessageHandler m_previous;
};

// How many times each widget is painted while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter();
    ~PaintCounter() override;
    int paints(const QObject* widget) const { return m_paints.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<const QObject*, int> m_paints;
};

// Waits until widget has gone quietMs without being painted (its first paints, and those of
// the layers shown over it, are over), for at most timeoutMs; whether it did.
bool waitUntilUnpainted(const QObject* widget, int quietMs = 60, int timeoutMs = 5000);

} // namespace testenv
