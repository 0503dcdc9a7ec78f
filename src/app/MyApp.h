#pragma once
// The application object: the window titled "Brackenloft Desktop" holding the navigator,
// the portal selection screen as home and the one flat map of named routes.
#include "ui/Navigator.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace brackenloft {

class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);

    // The window's size when it first opens.
    static constexpr QSize kInitialSize{1280, 800};

    // "/admin-login", "/teacher-login", "/student-login", "/portal-selection", then the
    // administrator, teacher and student tables in that order.
    static RouteMap buildRouteMap();
    // Installs the pages that modules open of one another through the page factory
    // (the dashboard's "View All" opens the all-transactions page).
    static void installPageMakers();
    Navigator* navigator() const { return m_navigator; }

protected:
    // A page that holds the close (an assessment under way) asks first and keeps the
    // window. With writes still held by a page, the window stays until they have been sent
    // (or the wait bound has passed), then closes.
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<void> flushThenClose();
    Navigator* m_navigator = nullptr;
    bool m_writesFlushed = false;
    bool m_flushing = false;
};

} // namespace brackenloft
