#pragma once
// The frame every portal page stands in: the portal's header across the top, the portal's
// sidebar down the left and the page body in the content area, with the loading overlay
// and the error overlay ("Unable to Load Data" with "Retry") laid over the content area
// only. A page creates its frame once with its body and hands it new values whenever its
// state changes (setState, or one of the setters).
//
//   auto* frame = new AdminScaffold(body, this);   // modules/admin/layout/AdminScaffold.h
//   FrameState s; s.pageTitle = "Classes"; s.onRetry = [this] { load(); };
//   frame->setState(s);
//   ... frame->setLoading(true); frame->setErrorMessage(reply.message);
#include "ui/frame/ErrorType.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

namespace brackenloft {

class BlurLayer;
class ErrorOverlay;
class LoadingOverlay;

// One entry of the header's message or notification drop-down.
struct MenuEntry {
    int value = 0;
    QString text;
};

// The values a page hands its frame, in the frame's parameter order.
struct FrameState {
    QString pageTitle;
    std::function<void()> onRetry; // empty: "Retry" is shown disabled
    bool isLoading = false;
    // The keyboard reaches the page under the loading overlay (a search typed while a list
    // loads is kept); off for a form whose fields the load fills or a save clears, where
    // what was typed meanwhile would be overwritten.
    bool keyboardPassesUnderLoading = true;
    QString errorMessage;          // empty: no error
    int messageCount = 0;
    int notificationCount = 0;
    QList<MenuEntry> messageItems;
    QList<MenuEntry> notificationItems;
    std::function<void()> onViewAllMessages;
    std::function<void()> onViewAllNotifications;
    std::function<void()> onProfile;
    std::function<void()> onLogout; // the header's "Logout" always runs the confirmed full logout
    QString displayName;
    QString displayRole;
};

// Implemented by the portal headers so the frame can hand them the page's values.
class FrameHeader {
public:
    virtual ~FrameHeader() = default;
    virtual void setFrameState(const FrameState& state) = 0;
};

// The common frame. The portal frames (AdminScaffold, StaffScaffold, StudentScaffold in
// modules/<portal>/layout) construct it with their own header (a QWidget that is also a
// FrameHeader) and sidebar.
class PortalScaffold : public QWidget {
    Q_OBJECT
public:
    PortalScaffold(QWidget* header, QWidget* sidebar, QWidget* pageBody, QWidget* parent = nullptr);
    ~PortalScaffold() override;

    const FrameState& state() const { return m_state; }
    QWidget* pageBody() const { return m_body; }
    QWidget* header() const { return m_header; }
    QWidget* sidebar() const { return m_sidebar; }

    void setState(const FrameState& state);
    void setPageTitle(const QString& title);
    void setLoading(bool loading);
    void setKeyboardPassesUnderLoading(bool passes);
    void setErrorMessage(const QString& message);
    void setOnRetry(std::function<void()> onRetry);
    void setCounts(int messageCount, int notificationCount);
    void setMenuItems(const QList<MenuEntry>& messages, const QList<MenuEntry>& notifications);
    void setDisplay(const QString& name, const QString& role);
    void setHeaderActions(std::function<void()> onViewAllMessages, std::function<void()> onViewAllNotifications,
                          std::function<void()> onProfile, std::function<void()> onLogout);

    // The overlays as they stand (for tests and accessibility).
    bool isLoadingOverlayVisible() const;
    bool isErrorOverlayVisible() const;
    bool isBlurVisible() const;
    QWidget* contentArea() const;
    LoadingOverlay* loadingOverlay() const;
    ErrorOverlay* errorOverlay() const;
    BlurLayer* blurLayer() const;

    static constexpr int kHeaderHeight = 70;
    static constexpr int kSidebarWidth = 280;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    struct Private;
    FrameState m_state;
    QWidget* m_body = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_sidebar = nullptr;
    Private* d = nullptr;
};

// Dark app bar with a fixed title over a padded body on the same dark background; used by
// the all-transactions page. The bar always reads "All Transactions", the one page that
// uses this frame; the title handed in is kept (pageTitle()) but not drawn. The menu
// button at the bar's leading end has no drawer to open and does nothing.
class ParentPageScaffold : public QWidget {
    Q_OBJECT
public:
    ParentPageScaffold(QWidget* pageBody, const QString& pageTitle, QWidget* parent = nullptr);

    QString pageTitle() const { return m_pageTitle; }
    QWidget* pageBody() const { return m_body; }
    QLabel* titleLabel() const { return m_title; }
    QAbstractButton* menuButton() const { return m_menu; }
    // Pops the page that holds the frame off its navigator.
    QAbstractButton* backButton() const { return m_back; }

    static constexpr QRgb kBackground = 0xFF1B1B2F;

private:
    QString m_pageTitle;
    QWidget* m_body = nullptr;
    QLabel* m_title = nullptr;
    QAbstractButton* m_menu = nullptr;
    QAbstractButton* m_back = nullptr;
};

// Makes frame fill page edge to edge, the page's only child in its layout. Make the frame
// right after the page's empty body and fill the body in place: a body filled apart is
// styled again, all of it, as the frame takes it in.
void fillWithFrame(QWidget* page, QWidget* frame);

} // namespace brackenloft
