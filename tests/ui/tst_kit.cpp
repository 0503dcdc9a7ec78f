// The register page kit: page-number windows, the pager, the search pause, snack bars,
// the standard dialogs, the table card, clamped cells, drag scrolling and the "Processing..." wait;
// and the application-wide rules: texts show their "&", the wheel scrolls a form.
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/Overlays.h"
#include "ui/frame/PageFrame.h"
#include "ui/register/LineClampDelegate.h"
#include "ui/register/Pager.h"
#include "ui/register/ProcessingOverlay.h"
#include "ui/register/Registry.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/register/SearchField.h"
#include "ui/widgets/BroadsheetGrid.h"
#include "ui/widgets/CellTextDelegate.h"
#include "ui/widgets/ColorPill.h"
#include "ui/widgets/DragScroll.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/OutlinedBox.h"
#include "ui/widgets/ProcessingVeil.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/WrapLayout.h"
#include "ui/Theme.h"
#include "ui/dialogs/Toast.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QWheelEvent>
#include <QApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tst_kit {

using namespace brackenloft;

// Lets a test decide when an awaited action ends and how; resumes the waiting action at once.
class Gate {
public:
    struct Awaiter {
        Gate* gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { gate->m_waiting = h; }
        bool await_resume()
        {
            if (std::exchange(gate->m_failing, false))
                throw std::runtime_error("connection dropped");
            return gate->m_value;
        }
    };
    QCoro::Task<bool> wait()
    {
        ++waits;
        co_return co_await Awaiter{this};
    }
    void open(bool value)
    {
        m_value = value;
        resume();
    }
    void fail()
    {
        m_failing = true;
        resume();
    }
    int waits = 0;

private:
    void resume()
    {
        if (auto h = std::exchange(m_waiting, {}))
            h.resume();
    }
    std::coroutine_handle<> m_waiting;
    bool m_value = false;
    bool m_failing = false;
};

namespace {

// A register card drawn on the page's grey, painted only where region says.
QImage cardOnGround(RegistryCard& card, const QRegion& region)
{
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF3, 0xF4, 0xF6));
    card.render(&image, region.boundingRect().topLeft(), region, {});
    return image;
}

// The first pixel of area where shown and expected differ, with both colours; empty when
// they agree there.
QString pixelDifference(const QImage& shown, const QImage& expected, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(shown.pixel(x, y)).name(QColor::HexArgb),
                        QColor(expected.pixel(x, y)).name(QColor::HexArgb));
    return {};
}

QString entries(const QList<int>& pages)
{
    QStringList out;
    for (int p : pages)
        out << (p == kPageEllipsis ? QStringLiteral("...") : QString::number(p));
    return out.join(QLatin1Char(' '));
}

// A register table in a shown scroll area filling the host (a column of its own, with
// `before` above the table when one is given), as a register page holds its table.
struct ScrolledTable {
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    RegistryTable* table = nullptr;
};
ScrolledTable scrolledTable(QWidget* host, QWidget* before = nullptr)
{
    ScrolledTable t;
    auto* column = new QVBoxLayout(host);
    t.scroll = new QScrollArea(host);
    t.scroll->setWidgetResizable(true);
    column->addWidget(t.scroll);
    t.content = new QWidget();
    auto* inner = new QVBoxLayout(t.content);
    if (before) {
        before->setParent(t.content);
        inner->addWidget(before);
    }
    t.table = new RegistryTable(t.content);
    inner->addWidget(t.table);
    t.scroll->setWidget(t.content);
    t.scroll->show();
    return t;
}

} // namespace

class TestKit : public QObject {
    Q_OBJECT
    QWidget* host = nullptr;

private Q_SLOTS:
    // A centred wrap layout centres every row, the last short one included.
    void wrapLayoutCentresRows()
    {
        QWidget host;
        auto* wrap = new WrapLayout(&host, 20, 10);
        wrap->setContentsMargins(0, 0, 0, 0);
        wrap->setAlignment(Qt::AlignHCenter);
        QList<QWidget*> items;
        for (int i = 0; i < 4; ++i) {
            auto* w = new QWidget;
            w->setFixedSize(50, 20);
            wrap->addWidget(w);
            items.append(w);
        }
        wrap->setGeometry(QRect(0, 0, 200, 50)); // three fit a row: 190 wide
        QCOMPARE(items[0]->geometry(), QRect(5, 0, 50, 20));
        QCOMPARE(items[2]->geometry(), QRect(145, 0, 50, 20));
        QCOMPARE(items[3]->geometry(), QRect(75, 30, 50, 20));
    }

    void initTestCase()
    {
        testenv::init();
    }
    void init()
    {
        host = new QWidget();
        host->resize(1000, 700);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup()
    {
        delete host;
        host = nullptr;
    }

    void windowedPageNumbers_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one page") << 1 << 1 << "1";
        QTest::newRow("no pages counts as one") << 1 << 0 << "1";
        QTest::newRow("7 pages, all") << 4 << 7 << "1 2 3 4 5 6 7";
        QTest::newRow("8 pages, first") << 1 << 8 << "1 2 3 ... 8";
        QTest::newRow("8 pages, 4") << 4 << 8 << "1 ... 3 4 5 ... 8";
        QTest::newRow("8 pages, 6") << 6 << 8 << "1 ... 5 6 7 8";
        QTest::newRow("10 pages, first") << 1 << 10 << "1 2 3 ... 10";
        QTest::newRow("10 pages, 3") << 3 << 10 << "1 2 3 4 ... 10";
        QTest::newRow("10 pages, 4") << 4 << 10 << "1 ... 3 4 5 ... 10";
        QTest::newRow("10 pages, middle") << 5 << 10 << "1 ... 4 5 6 ... 10";
        QTest::newRow("10 pages, 8") << 8 << 10 << "1 ... 7 8 9 10";
        QTest::newRow("10 pages, last") << 10 << 10 << "1 ... 7 8 9 10";
        QTest::newRow("12 pages, 2") << 2 << 12 << "1 2 3 ... 12";
        QTest::newRow("12 pages, 6") << 6 << 12 << "1 ... 5 6 7 ... 12";
        QTest::newRow("last of the most an int holds") << 2147483647 << 2147483647 << "1 ... 2147483644 2147483645 2147483646 2147483647";
        QTest::newRow("next to last of the most an int holds") << 2147483646 << 2147483647 << "1 ... 2147483644 2147483645 2147483646 2147483647";
    }
    void windowedPageNumbers()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(QString, shown);
        QCOMPARE(entries(brackenloft::windowedPageNumbers(current, pages)), shown);
    }

    void pagerEnablesArrowsAndAsksForPages_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("backEnabled");
        QTest::addColumn<bool>("forwardEnabled");
        QTest::newRow("single page") << 1 << 1 << false << false;
        QTest::newRow("first of 10") << 1 << 10 << false << true;
        QTest::newRow("middle of 10") << 5 << 10 << true << true;
        QTest::newRow("last of 10") << 10 << 10 << true << false;
    }
    // No pages at all: the rule that shows none leaves four disabled arrows; the default
    // rule counts the empty register as one page.
    void pagerWithoutPages()
    {
        QCOMPARE(brackenloft::windowedPageNumbersOrNone(1, 0), QList<int>());
        QCOMPARE(brackenloft::windowedPageNumbersOrNone(2, 9), brackenloft::windowedPageNumbers(2, 9));
        auto* pager = new NumberedPager(host);
        pager->setNumbering(&brackenloft::windowedPageNumbersOrNone);
        pager->setPages(1, 0);
        QVERIFY(pager->shownEntries().isEmpty());
        for (QToolButton* arrow : {pager->firstButton(), pager->previousButton(), pager->nextButton(), pager->lastButton()})
            QVERIFY(!arrow->isEnabled());
        pager->setNumbering(nullptr);
        QCOMPARE(pager->shownEntries(), QStringList{QStringLiteral("1")});
    }

    void pagerEnablesArrowsAndAsksForPages()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(bool, backEnabled);
        QFETCH(bool, forwardEnabled);
        auto* pager = new NumberedPager(host);
        pager->show();
        pager->setPages(current, pages);
        QCOMPARE(pager->firstButton()->isEnabled(), backEnabled);
        QCOMPARE(pager->previousButton()->isEnabled(), backEnabled);
        QCOMPARE(pager->nextButton()->isEnabled(), forwardEnabled);
        QCOMPARE(pager->lastButton()->isEnabled(), forwardEnabled);
        QCOMPARE(pager->shownEntries().join(QLatin1Char(' ')), entries(brackenloft::windowedPageNumbers(current, pages)));
        QCOMPARE(pager->firstButton()->accessibleName(), QStringLiteral("First Page"));
        QCOMPARE(pager->lastButton()->toolTip(), QStringLiteral("Last Page"));

        QSignalSpy asked(pager, &NumberedPager::pageRequested);
        QList<int> expected;
        if (backEnabled) {
            testenv::click(pager->firstButton());
            testenv::click(pager->previousButton());
            expected << 1 << current - 1;
        }
        if (forwardEnabled) {
            testenv::click(pager->nextButton());
            testenv::click(pager->lastButton());
            expected << current + 1 << pages;
        }
        // Every number asks for its page, the current one too.
        for (QPushButton* number : pager->numberButtons()) {
            testenv::click(number);
            expected << number->text().toInt();
        }
        QVERIFY(pager->numberButtons().size() >= 1);
        QList<int> got;
        for (const auto& args : asked)
            got << args.at(0).toInt();
        QCOMPARE(got, expected);
    }

    void searchWaitsForThePauseAfterTheLastKeystroke()
    {
        auto* field = new SearchField(QStringLiteral("Search Class..."), host);
        field->setPauseMs(60);
        field->show();
        QSignalSpy asked(field, &SearchField::searchRequested);

        QTest::keyClicks(field, QStringLiteral("js"));
        QTest::keyClicks(field, QStringLiteral("s 1"));
        QCOMPARE(asked.count(), 0); // nothing before the pause
        QVERIFY(field->isPending());
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("jss 1")); // as typed, not trimmed

        // Text set by the program asks for nothing.
        field->setText(QStringLiteral("other"));
        QVERIFY(!field->isPending());

        // On submit: Enter searches at once and drops the pending wait.
        field->setSearchOnSubmit(true);
        QTest::keyClicks(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(asked.count(), 2);
        QCOMPARE(asked.at(1).at(0).toString(), QStringLiteral("otherx"));
        QVERIFY(!field->isPending());
        QTest::qWait(120);
        QCOMPARE(asked.count(), 2);
    }

    void toastReplacesOrQueues()
    {
        showToast(host, QStringLiteral("Class added successfully"), ToastOptions::success(60000));
        showToast(host, QStringLiteral("Delete failed"), ToastOptions::error(60000));
        QVERIFY(Toast::current(host));
        QCOMPARE(Toast::current(host)->text(), QStringLiteral("Delete failed"));
        QVERIFY(Toast::waiting(host).isEmpty());

        showToast(host, QStringLiteral("Saved"), ToastOptions::indigo(60000).queued());
        showToast(host, QStringLiteral("Published"), ToastOptions::teal(60000).queued());
        QCOMPARE(Toast::current(host)->text(), QStringLiteral("Delete failed"));
        QCOMPARE(Toast::waiting(host), (QStringList{QStringLiteral("Saved"), QStringLiteral("Published")}));
        Toast::current(host)->dismiss();
        QCOMPARE(Toast::current(host)->text(), QStringLiteral("Saved"));

        // A replacing toast drops the waiting ones as well.
        showToast(host, QStringLiteral("Update failed"), true, 60000);
        QCOMPARE(Toast::current(host)->text(), QStringLiteral("Update failed"));
        QVERIFY(Toast::waiting(host).isEmpty());

        // The time runs out and the bar goes.
        showToast(host, QStringLiteral("Brief"), ToastOptions::success(30));
        QTRY_VERIFY(!Toast::current(host));
    }

    void toastColoursAndPlacement_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("placement");
        QTest::addColumn<QColor>("color");
        QTest::newRow("success, floating") << 0 << int(ToastPlacement::BottomFloating) << toastSuccessColor();
        QTest::newRow("error, full width") << 1 << int(ToastPlacement::BottomFixed) << toastErrorColor();
        QTest::newRow("indigo, top") << 2 << int(ToastPlacement::TopFloating) << theme::indigo;
        QTest::newRow("teal") << 3 << int(ToastPlacement::BottomFloating) << theme::teal;
        QTest::newRow("any colour") << 4 << int(ToastPlacement::BottomFloating) << theme::argb(0xFF303F9F);
    }
    void toastColoursAndPlacement()
    {
        QFETCH(int, preset);
        QFETCH(int, placement);
        QFETCH(QColor, color);
        const ToastOptions presets[] = {ToastOptions::success(), ToastOptions::error(), ToastOptions::indigo(),
                                        ToastOptions::teal(), ToastOptions::withColor(theme::argb(0xFF303F9F))};
        ToastOptions o = presets[preset];
        o.placement = ToastPlacement(placement);
        showToast(host, QStringLiteral("Category name is required"), o);
        Toast* t = Toast::current(host);
        QVERIFY(t);
        QCOMPARE(t->color(), color);
        QCOMPARE(t->accessibleName(), QStringLiteral("Category name is required"));
        const QRect g = t->geometry();
        switch (ToastPlacement(placement)) {
        case ToastPlacement::BottomFloating:
            QCOMPARE(g.bottom() + 1, host->height() - 16);
            QVERIFY(qAbs(g.center().x() - host->rect().center().x()) <= 1);
            QVERIFY(g.width() < host->width() - 32 + 1);
            break;
        case ToastPlacement::BottomFixed:
            QCOMPARE(g.bottom() + 1, host->height());
            QCOMPARE(g.width(), host->width());
            break;
        case ToastPlacement::TopFloating:
            QCOMPARE(g.top(), 16);
            break;
        }
        clearToasts(host);
        QVERIFY(!Toast::current(host));
    }

    void toastActionRunsAndCloses()
    {
        int undone = 0;
        showToast(host, QStringLiteral("Row removed"), ToastOptions().action(QStringLiteral("Undo"), [&] { ++undone; }));
        Toast* t = Toast::current(host);
        QVERIFY(t && t->actionButton());
        QCOMPARE(t->actionButton()->accessibleName(), QStringLiteral("Undo"));
        testenv::click(t->actionButton());
        QCOMPARE(undone, 1);
        QVERIFY(!Toast::current(host));
    }

    void formDialogStaysOpenWhileSavingAndOnFailure()
    {
        auto* field = new QLabel(QStringLiteral("typed text"));
        QPointer<FormDialog> d = new FormDialog(host, {.title = QStringLiteral("Add Class")}, field);
        Gate gate;
        d->setSaveAction([&gate] { return gate.wait(); });
        QSignalSpy saves(d.data(), &FormDialog::saveRequested);
        QSignalSpy finished(d.data(), &ModalDialog::finished);
        d->open();
        QCOMPARE(d->content()->width() > 0, true);

        QTest::mouseDClick(d->saveButton(), Qt::LeftButton); // a double click saves once
        testenv::click(d->saveButton());
        QCOMPARE(saves.count(), 1);
        QCOMPARE(gate.waits, 1);
        QVERIFY(d->isSaving());
        QVERIFY(!d->saveButton()->isEnabled());
        QVERIFY(!d->cancelButton()->isEnabled());
        QVERIFY(d->saveButton()->findChild<Spinner*>());
        QCOMPARE(d->saveButton()->accessibleName(), QStringLiteral("Save"));
        QVERIFY(!field->isEnabled()); // the form takes no input meanwhile
        QTest::keyClick(d.data(), Qt::Key_Escape); // not while saving
        QVERIFY(d->isOpen());

        gate.open(false); // refused: the form stays with what was typed
        QVERIFY(d && d->isOpen());
        QVERIFY(!d->isSaving());
        QVERIFY(d->saveButton()->isEnabled());
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Save"));
        QVERIFY(!d->saveButton()->findChild<Spinner*>());
        QCOMPARE(field->text(), QStringLiteral("typed text"));
        QVERIFY(field->isEnabled());

        testenv::click(d->saveButton());
        gate.fail(); // an exception leaves it open too
        QVERIFY(d && d->isOpen() && !d->isSaving());

        testenv::click(d->saveButton());
        gate.open(true);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(ModalDialog::Accepted));
        QTRY_VERIFY(!d);
    }

    void confirmDeleteRunsTheActionWhileBusy()
    {
        Gate gate;
        int runs = 0;
        auto action = [&]() -> QCoro::Task<bool> {
            ++runs;
            co_return co_await gate.wait();
        };

        // Cancel answers false and runs nothing.
        {
            auto task = confirmDelete(host, {.title = QStringLiteral("Delete Class"),
                                             .message = QStringLiteral("Are you sure you want to delete JSS 1?")},
                                      action);
            auto* d = qobject_cast<ConfirmDialog*>(ModalDialog::topDialog(host));
            QVERIFY(d);
            QCOMPARE(d->messageLabel()->text(), QStringLiteral("Are you sure you want to delete JSS 1?"));
            QCOMPARE(d->confirmButton()->property("variant").toString(), QStringLiteral("danger"));
            testenv::click(d->cancelButton());
            QCOMPARE(testenv::await(std::move(task)), false);
            QCOMPARE(runs, 0);
        }
        // Delete: busy while the action runs; an exception leaves the dialog open and idle;
        // the next answer closes it with the action's result.
        {
            auto task = confirmDelete(host, {.title = QStringLiteral("Delete Class"), .message = QStringLiteral("Sure?")},
                                      action);
            QPointer<ConfirmDialog> d = qobject_cast<ConfirmDialog*>(ModalDialog::topDialog(host));
            testenv::click(d->confirmButton());
            QVERIFY(d->isBusy());
            QVERIFY(!d->confirmButton()->isEnabled() && !d->cancelButton()->isEnabled());
            QVERIFY(d->confirmButton()->findChild<Spinner*>());
            QTest::mouseClick(d.data(), Qt::LeftButton, {}, QPoint(2, 2)); // the barrier does nothing now
            QVERIFY(d->isOpen());

            gate.fail();
            QVERIFY(d && d->isOpen() && !d->isBusy());
            QCOMPARE(d->confirmButton()->text(), QStringLiteral("Delete"));

            testenv::click(d->confirmButton());
            gate.open(true);
            QCOMPARE(testenv::await(std::move(task)), true);
            QCOMPARE(runs, 2);
            QVERIFY(!ModalDialog::topDialog(host));
        }
        // A refused delete closes the dialog with false.
        {
            auto task = confirmDelete(host, {.title = QStringLiteral("Delete Class"), .message = QStringLiteral("Sure?")},
                                      action);
            testenv::click(qobject_cast<ConfirmDialog*>(ModalDialog::topDialog(host))->confirmButton());
            gate.open(false);
            QCOMPARE(testenv::await(std::move(task)), false);
            QVERIFY(!ModalDialog::topDialog(host));
        }
    }

    void modalDialogKeepsTabInsideTheCard_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("focusOrder");
        QTest::newRow("Tab") << true << QStringList{"Name", "Cancel", "Save", "Name", "Cancel"};
        QTest::newRow("Shift+Tab") << false << QStringList{"Save", "Cancel", "Name", "Save", "Cancel"};
    }
    void modalDialogKeepsTabInsideTheCard()
    {
        QFETCH(bool, forward);
        QFETCH(QStringList, focusOrder);
        auto* under = new QLineEdit(host);
        under->setAccessibleName(QStringLiteral("Under the barrier"));
        under->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        under->setFocus();
        auto* d = new ModalDialog(host, {.title = QStringLiteral("Edit")});
        auto* field = new QLineEdit();
        field->setAccessibleName(QStringLiteral("Name"));
        d->setContent(field);
        d->addButton(QStringLiteral("Cancel"), ModalDialog::Rejected);
        d->addButton(QStringLiteral("Save"), ModalDialog::Accepted);
        auto* after = new QLineEdit(host); // created after the dialog: later in the window's focus chain
        after->setAccessibleName(QStringLiteral("After the dialog"));
        after->show();
        d->open();
        QStringList seen;
        for (int i = 0; i < focusOrder.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            focus = QApplication::focusWidget();
            seen << (focus ? focus->accessibleName() : QString());
        }
        QCOMPARE(seen, focusOrder);
        d->done(ModalDialog::Rejected);
        QCOMPARE(QApplication::focusWidget(), under);
    }

    // Every layer that covers part of a page (a page's processing veil, the registers'
    // "Processing..." overlay, the register table's veil, the error overlay) keeps the
    // keyboard from what it covers as it keeps the mouse: focus on a covered control moves to
    // the layer and comes back when it goes; keys sent to a covered control do nothing; Tab
    // passes over the covered part; what stands on the layer (the error's "Retry") works.
    void coverLayerKeepsTheKeyboardFromWhatItCovers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tabLandsOn");
        QTest::newRow("processing veil") << "veil" << "Outside";
        QTest::newRow("processing overlay") << "overlay" << "Outside";
        QTest::newRow("register table veil") << "table" << "Outside";
        QTest::newRow("error overlay") << "error" << "Retry";
    }
    void coverLayerKeepsTheKeyboardFromWhatItCovers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, tabLandsOn);
        auto* column = new QVBoxLayout(host);
        auto* body = new QWidget(host);
        auto* outside = new QPushButton(QStringLiteral("Outside"), host);
        column->addWidget(body, 1);
        column->addWidget(outside);
        auto* covered = new QPushButton(QStringLiteral("Delete"));
        auto* field = new QLineEdit();
        int deletes = 0;
        int retries = 0;
        connect(covered, &QPushButton::clicked, this, [&deletes] { ++deletes; });
        std::function<void(bool)> cover;
        std::optional<ProcessingGuard> guard;
        if (kind == QLatin1String("table")) {
            auto* table = new RegistryTable(body);
            (new QVBoxLayout(body))->addWidget(table);
            table->setColumns({{QStringLiteral("Name"), 0.5}, {QStringLiteral("Actions"), 0.5}});
            table->setRows({{QString(), QString()}});
            table->setCellWidget(0, 0, field);
            table->setCellWidget(0, 1, covered);
            cover = [table](bool on) { table->setVeiled(on); };
        } else {
            auto* row = new QHBoxLayout(body);
            row->addWidget(field);
            row->addWidget(covered);
            if (kind == QLatin1String("veil")) {
                auto* veil = new ProcessingVeil(body);
                cover = [veil](bool on) {
                    veil->setVisible(on);
                    if (on)
                        veil->raise();
                };
            } else if (kind == QLatin1String("overlay")) {
                cover = [&guard, body](bool on) {
                    if (on)
                        guard.emplace(body);
                    else
                        guard.reset();
                };
            } else {
                auto* error = new ErrorOverlay(body);
                error->setOnRetry([&retries] { ++retries; });
                error->hide();
                cover = [error](bool on) { error->setVisible(on); };
            }
        }
        body->show();
        outside->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        const auto focus = [] { return QApplication::focusWidget(); };

        covered->setFocus();
        cover(true);
        auto* layer = qobject_cast<CoverLayer*>(focus());
        QVERIFY2(layer, focus() ? focus()->metaObject()->className() : "no focus");
        QCOMPARE(CoverLayer::coveringLayer(covered), layer);
        QVERIFY(!CoverLayer::coveringLayer(outside));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(covered, key);
        QTest::keyClick(focus(), Qt::Key_Space);
        QTest::keyClicks(field, QStringLiteral("typed"));
        QCOMPARE(deletes, 0);
        QCOMPARE(field->text(), QString());

        // Focus that code gives a covered field moves to the layer, and comes back after.
        field->setFocus();
        QTRY_COMPARE(focus(), layer);
        cover(false);
        QCOMPARE(focus(), field);
        QTest::keyClicks(field, QStringLiteral("now"));
        QCOMPARE(field->text(), QStringLiteral("now"));

        // Tab from the layer passes over what it covers; the focus stays where the user took it.
        // The processing overlay is built afresh for each action: the layer is looked up again.
        cover(true);
        layer = CoverLayer::coveringLayer(covered);
        QVERIFY(layer);
        QTRY_COMPARE(focus(), layer);
        QTest::keyClick(focus(), Qt::Key_Tab);
        QTRY_VERIFY(qobject_cast<QAbstractButton*>(focus()));
        auto* reached = qobject_cast<QAbstractButton*>(focus());
        QCOMPARE(reached->text(), tabLandsOn);
        QTest::keyClick(reached, Qt::Key_Space);
        QCOMPARE(retries, reached == outside ? 0 : 1);
        cover(false);
        if (reached == outside)
            QCOMPARE(focus(), outside);
        QCOMPARE(deletes, 0);
    }

    void awaitedDialogEndsWhenClosedOrDeleted_data()
    {
        QTest::addColumn<bool>("deleteWhileOpen");
        QTest::addColumn<int>("expected");
        QTest::newRow("closed by its button") << false << int(ModalDialog::Accepted);
        QTest::newRow("deleted while open (window closed)") << true << int(ModalDialog::Rejected);
    }
    void awaitedDialogEndsWhenClosedOrDeleted()
    {
        QFETCH(bool, deleteWhileOpen);
        QFETCH(int, expected);
        auto* d = new ModalDialog(host, {.title = QStringLiteral("Question")});
        d->addButton(QStringLiteral("OK"), ModalDialog::Accepted);
        std::optional<int> answer;
        auto wait = [](ModalDialog* dialog, std::optional<int>* out) -> QCoro::Task<void> {
            const int r = co_await dialog->exec();
            *out = r;
        };
        auto task = wait(d, &answer);
        QVERIFY(d->isOpen());
        if (deleteWhileOpen)
            delete d;
        else
            testenv::click(d->button(QStringLiteral("OK")));
        QVERIFY(!answer); // the caller resumes from the event loop, not inside done() or the destructor
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
    }

    void detailsDialogRows()
    {
        auto* d = new DetailsDialog(host, {.title = QStringLiteral("Class Details")});
        d->addRow(QStringLiteral("Class"), QStringLiteral("JSS 1"));
        d->addRow(QStringLiteral("Students"), QStringLiteral("0"));
        d->addHeading(QStringLiteral("Parent Information"));
        d->addRow(QStringLiteral("Description"), QString());
        d->open();
        QCOMPARE(d->value(QStringLiteral("Class")), QStringLiteral("JSS 1"));
        QCOMPARE(d->value(QStringLiteral("Students")), QStringLiteral("0"));
        QVERIFY(d->value(QStringLiteral("Description")).isEmpty());
        QVERIFY(!d->value(QStringLiteral("Description")).isNull());
        QVERIFY(d->value(QStringLiteral("Section")).isNull());
        const auto labels = d->content()->findChildren<QLabel*>(QStringLiteral("DetailLabel"));
        QCOMPARE(labels.size(), 3);
        for (QLabel* l : labels)
            QCOMPARE(l->width(), 120);
        QVERIFY(testenv::hasText(d, QStringLiteral("Parent Information")));
        QSignalSpy finished(d, &ModalDialog::finished);
        testenv::click(d->closeButton());
        QCOMPARE(finished.count(), 1);
    }

    void registryTableEmptyStateAndUpdatingChip()
    {
        auto* table = new RegistryTable(host);
        table->setColumns({{QStringLiteral("S/N"), 0.1}, {QStringLiteral("Category"), 0.7}, {QStringLiteral("Actions"), 0.2}});
        table->setEmptyText(QStringLiteral("No Categories Found"));
        table->resize(900, 500);
        table->show();

        // Empty: the text alone, even during a silent reload.
        table->setUpdating(true);
        QVERIFY(table->isEmptyStateShown());
        QVERIFY(table->emptyLabel()->isVisible());
        QCOMPARE(table->emptyLabel()->text(), QStringLiteral("No Categories Found"));
        QVERIFY(!table->table()->isVisible());
        QVERIFY(!table->pager()->isVisible());
        QVERIFY(!table->isUpdatingChipShown());

        int edited = -1;
        table->setRows({{QStringLiteral("1"), QStringLiteral("Junior Secondary")}, {QStringLiteral("2"), QStringLiteral("Senior")}});
        for (int r = 0; r < 2; ++r)
            table->setCellWidget(r, 2, rowActions({RowAction::edit(QStringLiteral("Edit Category"), [&edited, r] { edited = r; }),
                                                  RowAction::remove(QStringLiteral("Delete Category"), {})}));
        QVERIFY(!table->isEmptyStateShown());
        QVERIFY(table->table()->isVisible());
        QVERIFY(table->pager()->isVisible());
        QCOMPARE(table->cellText(0, 1), QStringLiteral("Junior Secondary"));
        QVERIFY(table->isUpdatingChipShown());
        QVERIFY(testenv::hasText(table->updatingChip(), QStringLiteral("Updating...")));
        QTRY_VERIFY(table->updatingChip()->isVisible());
        // The chip sits on the table's top right corner.
        const QRect chip = table->updatingChip()->geometry();
        const QRect view = table->table()->geometry();
        QVERIFY(view.contains(chip));
        QVERIFY(chip.right() > view.center().x() && chip.top() < view.top() + 20);
        table->setUpdating(false);
        QVERIFY(!table->isUpdatingChipShown());

        // Columns take their shares of the width.
        const int w = table->table()->viewport()->width();
        QVERIFY(qAbs(table->table()->columnWidth(1) - int(w * 0.7)) <= 2);

        // Row actions: icon buttons named by their tooltips.
        const auto buttons = table->cellWidget(1, 2)->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->accessibleName(), QStringLiteral("Edit Category"));
        QCOMPARE(buttons[1]->toolTip(), QStringLiteral("Delete Category"));
        testenv::click(buttons[0]);
        QCOMPARE(edited, 1);

        table->setRows({});
        QVERIFY(table->isEmptyStateShown());
        QVERIFY(!table->pager()->isVisible());
    }

    // A cell's own colour (the ledgers' green and red amounts) shows; a cell without one is in
    // the table's text colour.
    void registryTableCellsShowTheirOwnColour()
    {
        auto* table = new RegistryTable(host);
        table->setColumns({{QStringLiteral("Amount"), 1.0}});
        table->setRows({{QStringLiteral("WWWWWWWW")}, {QStringLiteral("WWWWWWWW")}});
        const QColor own = theme::material::green;
        table->table()->item(0, 0)->setForeground(own);
        table->resize(400, 300);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        const QImage shot = table->table()->viewport()->grab().toImage();
        // The pixels of a cell within a small distance of a colour.
        const auto count = [&shot](const QRect& cell, const QColor& near) {
            int n = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    n += qAbs(c.red() - near.red()) + qAbs(c.green() - near.green()) + qAbs(c.blue() - near.blue()) < 40;
                }
            return n;
        };
        const QRect first = table->table()->visualRect(table->table()->model()->index(0, 0));
        const QRect second = table->table()->visualRect(table->table()->model()->index(1, 0));
        QVERIFY(count(first, own) > 20);
        QCOMPARE(count(second, own), 0);
        QVERIFY(count(second, theme::material::grey900) > 20);
    }

    // A cell whose text is cut (an amount in a narrow column) shows its whole text as a tooltip
    // when the pointer rests on it; a cell that shows its text whole has none.
    void registryTableCutCellsTellTheirWholeText()
    {
        auto* table = new RegistryTable(host);
        table->setColumns({{QStringLiteral("Total Fee"), 1.0}, {QStringLiteral("Note"), 4.0}});
        const QString amount = QStringLiteral("₦1,234,567,890.50");
        table->setRows({{amount, QStringLiteral("Paid")}});
        table->resize(420, 300);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTableView* view = table->table();
        QVERIFY(view->fontMetrics().horizontalAdvance(amount) > view->columnWidth(0));
        const auto tipAt = [view](int column) {
            return testenv::tooltipAt(view->viewport(), view->visualRect(view->model()->index(0, column)).center());
        };
        QCOMPARE(tipAt(1), QString());
        QCOMPARE(tipAt(0), amount);
    }

    // A negative amount in a narrow wrapping column stays on one line with its sign: the line
    // breaker ended the first line after the "-", and the cell showed "-" over "₦45,000.00",
    // the amount alone as if it were positive. Cut, it is cut as one ("-₦45,…"), and its
    // tooltip holds it whole, as written.
    void negativeAmountsKeepTheirSign()
    {
        const QString amount = QStringLiteral("-₦45,000.00");
        auto* table = new QTableWidget(1, 2, host);
        table->setWordWrap(true);
        table->setShowGrid(false);
        table->setItemDelegate(new CellTextDelegate(table));
        table->setItem(0, 0, new QTableWidgetItem(amount));
        table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Owed")));
        const int width = table->fontMetrics().horizontalAdvance(amount) * 3 / 4;
        table->setColumnWidth(0, width);
        table->setRowHeight(0, table->fontMetrics().height() * 3);
        table->resize(400, 200);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTableView* view = table;
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        const QImage shot = view->viewport()->grab(cell).toImage();
        const QColor ground = shot.pixelColor(0, 0);
        const auto ink = [&](int x, int y) { return qGray(shot.pixel(x, y)) < qGray(ground.rgb()) - 80; };
        const auto inkIn = [&](int x) {
            for (int y = 0; y < shot.height(); ++y)
                if (ink(x, y))
                    return true;
            return false;
        };
        // The sign is the first run of inked columns; the rest of the text follows a blank one.
        int x = 0;
        while (x < shot.width() && !inkIn(x))
            ++x;
        const int signFrom = x;
        while (x < shot.width() && inkIn(x))
            ++x;
        const int restFrom = x;
        int signTop = shot.height(), restTop = shot.height(), right = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int col = signFrom; col < shot.width(); ++col)
                if (ink(col, y)) {
                    (col < restFrom ? signTop : restTop) = std::min(col < restFrom ? signTop : restTop, y);
                    right = std::max(right, col);
                }
        QVERIFY(restTop < shot.height());
        QVERIFY2(signTop >= restTop, "the sign stands on a line above the amount");
        QVERIFY2(right > width / 2, "only the sign was shown");

        QCOMPARE(testenv::tooltipAt(view->viewport(), cell.center()), amount);
    }

    // The two lines of a two-line cell (a student over a class, a fee over a term) are drawn in
    // their cell, each within the cell's margin and told whole in its tooltip when the column
    // is too narrow for it (and only then); a screen reader reads both lines.
    void twoLineCellsShowBothLinesAndTellACutOneWhole()
    {
        const QString top = QStringLiteral("Adébáyọ̀ Chukwuemeka Okonkwo-Ìbádàn");
        const QString bottom = QStringLiteral("JSS 1 Gold");
        auto* table = new RegistryTable(host);
        table->setColumns({{QStringLiteral("Reference"), 1.0}, {QStringLiteral("Student / Class"), 1.0},
                           {QStringLiteral("Date"), 1.0}});
        table->setRows({{QStringLiteral("R1"), QString(), QStringLiteral("2026-06-01")}});
        table->setTwoLineCell(0, 1, top, bottom);
        table->resize(420, 300);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTableView* view = table->table();
        const QRect cell = view->visualRect(view->model()->index(0, 1));
        QVERIFY(view->fontMetrics().horizontalAdvance(top) > cell.width());

        // Ink in each half of the cell, and none in its last 8 pixels (the lines' margin): the
        // cut line ends with its ellipsis inside the cell.
        const QImage shot = view->viewport()->grab(cell).toImage();
        const auto inked = [&shot](int fromX, int toX, int fromY, int toY) {
            for (int y = fromY; y < toY; ++y)
                for (int x = fromX; x < toX; ++x)
                    if (qGray(shot.pixel(x, y)) < 160)
                        return true;
            return false;
        };
        const int half = shot.height() / 2;
        QVERIFY(inked(0, shot.width(), 0, half));
        QVERIFY(inked(0, shot.width(), half, shot.height()));
        QVERIFY(!inked(shot.width() - 8, shot.width(), 0, shot.height()));

        const QPoint upper(cell.left() + 30, cell.top() + cell.height() / 4);
        const QPoint lower(cell.left() + 30, cell.bottom() - cell.height() / 4);
        QCOMPARE(testenv::tooltipAt(view->viewport(), upper), top);
        QCOMPARE(testenv::tooltipAt(view->viewport(), lower), QString());
        table->setColumns({{QStringLiteral("Reference"), 1.0}, {QStringLiteral("Student / Class"), 0.3},
                           {QStringLiteral("Date"), 1.0}});
        QTRY_COMPARE(testenv::tooltipAt(view->viewport(), QPoint(view->visualRect(view->model()->index(0, 1)).left() + 20, lower.y())),
                     bottom);

        QAccessibleTableInterface* grid = QAccessible::queryAccessibleInterface(view)->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->cellAt(0, 1)->text(QAccessible::Name), top + QStringLiteral(", ") + bottom);
    }

    // A badge cell (a status) is its fill from the cell's left, as wide as its text and 10
    // pixels either side, with its text in white; in a column too narrow for it, it keeps to
    // its cell. A screen reader reads its text.
    void badgeCellsShowTheirStatus()
    {
        const QString status = QStringLiteral("Outstanding");
        const QColor fill = theme::material::orange;
        auto* table = new RegistryTable(host);
        const auto columns = [table](double statusShare) {
            table->setColumns({{QStringLiteral("Name"), 1.0}, {QStringLiteral("Status"), statusShare},
                               {QStringLiteral("Date"), 1.0}});
        };
        columns(1.0);
        table->setRows({{QStringLiteral("Ada"), QString(), QStringLiteral("2026-06-01")}});
        table->setBadgeCell(0, 1, status, fill);
        table->resize(500, 300);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTableView* view = table->table();
        const auto cellShot = [view](int column) {
            return view->viewport()->grab(view->visualRect(view->model()->index(0, column))).toImage();
        };
        // The columns of a picture holding the fill, and its white pixels.
        const auto fillColumns = [&fill](const QImage& shot, int* first, int* last, int* white) {
            *first = -1;
            *last = -1;
            *white = 0;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c == fill) {
                        *first = *first < 0 ? x : *first;
                        *last = x;
                    }
                    *white += *first >= 0 && c == QColor(Qt::white);
                }
        };
        int first = 0, last = 0, white = 0;
        fillColumns(cellShot(1), &first, &last, &white);
        const int textWidth = QFontMetrics([&] {
            QFont f = view->font();
            f.setPixelSize(12);
            f.setBold(true);
            return f;
        }()).horizontalAdvance(status);
        QVERIFY2(first >= 0 && first < 16, "the chip starts at the cell's left");
        QVERIFY(qAbs((last - first + 1) - (textWidth + 20)) <= 2);
        QVERIFY(white > 20);

        columns(0.15);
        QTRY_VERIFY(view->columnWidth(1) < textWidth);
        fillColumns(cellShot(1), &first, &last, &white);
        QVERIFY(first >= 0);
        fillColumns(cellShot(2), &first, &last, &white);
        QCOMPARE(first, -1);

        QCOMPARE(QAccessible::queryAccessibleInterface(view)->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), status);
    }

    // A status cell shows its word in green after a tick, or in red after a cross; its text
    // and what a screen reader reads is the word.
    void statusCellsShowTheirState_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("other");
        QTest::newRow("active") << true << QColor(theme::material::green) << QColor(theme::material::red);
        QTest::newRow("suspended") << false << QColor(theme::material::red) << QColor(theme::material::green);
    }
    void statusCellsShowTheirState()
    {
        QFETCH(bool, active);
        QFETCH(QColor, colour);
        QFETCH(QColor, other);
        auto* table = new RegistryTable(host);
        table->setColumns({{QStringLiteral("Name"), 1.0}, {QStringLiteral("Status"), 1.0}});
        table->setRows({{QStringLiteral("Ada")}});
        table->setStatusCell(0, 1, active, QStringLiteral("Active"), QStringLiteral("Suspended"));
        table->resize(400, 200);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTableView* view = table->table();
        const QImage shot = view->viewport()->grab(view->visualRect(view->model()->index(0, 1))).toImage();
        int inColour = 0, inOther = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                inColour += shot.pixelColor(x, y) == colour;
                inOther += shot.pixelColor(x, y) == other;
            }
        QVERIFY(inColour > 40);
        QCOMPARE(inOther, 0);
        const QString word = active ? QStringLiteral("Active") : QStringLiteral("Suspended");
        QCOMPARE(table->cellText(0, 1), word);
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), word);
    }

    // A count too wide for a narrow card (five to a row) is drawn smaller and read whole; only
    // below the smallest size is it cut, and then its tooltip holds it whole. Before, the card
    // showed the digits that fitted, without any sign that some were missing.
    void statCardsShowTheirCountsWhole()
    {
        auto* row = new StatCardRow(host);
        QList<StatCard*> cards;
        for (int i = 0; i < 5; ++i)
            cards << row->addCard(QStringLiteral("Card %1").arg(i), QStringLiteral("people"), Qt::blue);
        const QString big = QStringLiteral("987654321");
        const QString absurd = QStringLiteral("98765432109876543210987654321");
        cards[0]->setValue(QStringLiteral("42"));
        cards[1]->setValue(big);
        cards[2]->setValue(absurd);
        row->resize(1050, 110);
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(row->window()));
        const auto valueOf = [](StatCard* card) { return dynamic_cast<ElidedLabel*>(card->findChild<QLabel*>(QStringLiteral("StatValue"))); };
        for (StatCard* card : cards)
            QVERIFY(valueOf(card));
        QCOMPARE(valueOf(cards[0])->shownFont().pixelSize(), 26);
        ElidedLabel* wide = valueOf(cards[1]);
        QVERIFY(QFontMetrics(wide->font()).horizontalAdvance(big) > wide->contentsRect().width()); // too wide at its size
        QCOMPARE(wide->shownText(), big);
        QVERIFY(wide->shownFont().pixelSize() < 26);
        QVERIFY(QFontMetrics(wide->shownFont()).horizontalAdvance(big) <= wide->contentsRect().width());

        ElidedLabel* cut = valueOf(cards[2]);
        QVERIFY(cut->shownText().endsWith(QStringLiteral("…")));
        QCOMPARE(testenv::tooltipAt(wide, wide->rect().center()), QString());
        QCOMPARE(testenv::tooltipAt(cut, cut->rect().center()), absurd);
    }

    // Qt's tree of a table view never reaches widgets in cells; the register table's does, and
    // Tab walks its row actions in reading order between the controls around the table.
    void registryRowActionsForScreenReadersAndKeyboard()
    {
        auto* column = new QVBoxLayout(host);
        auto* before = new QPushButton(QStringLiteral("Before"), host);
        auto* table = new RegistryTable(host);
        column->addWidget(before);
        column->addWidget(table);
        table->setColumns({{QStringLiteral("S/N"), 0.1}, {QStringLiteral("Category"), 0.7}, {QStringLiteral("Actions"), 0.2}});
        QList<int> edited;
        const auto fill = [&](const QStringList& names) {
            QList<QStringList> rows;
            for (int r = 0; r < names.size(); ++r)
                rows << QStringList{QString::number(r + 1), names[r]};
            table->setRows(rows);
            for (int r = 0; r < names.size(); ++r)
                table->setCellWidget(r, 2, rowActions({RowAction::edit(QStringLiteral("Edit ") + names[r], [&edited, r] { edited << r; }),
                                                      RowAction::remove(QStringLiteral("Delete ") + names[r], {})}));
        };
        fill({QStringLiteral("Junior"), QStringLiteral("Senior")});
        before->show();
        table->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));

        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table->table());
        QCOMPARE(view->role(), QAccessible::Table);
        QAccessibleTableInterface* grid = view->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(view->childCount(), 9); // the header row, then two rows
        QCOMPARE(view->child(2)->role(), QAccessible::ColumnHeader);
        QCOMPARE(view->child(2)->text(QAccessible::Name), QStringLiteral("Actions"));
        QAccessibleInterface* name = grid->cellAt(1, 1);
        QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Senior"));
        QCOMPARE(view->indexOfChild(name), 7);
        QCOMPARE(name->parent(), view);

        QAccessibleInterface* actions = grid->cellAt(1, 2);
        QCOMPARE(actions->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name), QStringLiteral("Actions"));
        QCOMPARE(actions->childCount(), 1);
        QAccessibleInterface* box = actions->child(0);
        QCOMPARE(box->parent(), actions);
        QCOMPARE(box->childCount(), 2);
        QAccessibleInterface* edit = box->child(0);
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Edit Senior"));
        QCOMPARE(edit->parent(), box);
        QVERIFY(edit->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        edit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(edited, QList<int>{1});
        QCOMPARE(view->childAt(edit->rect().center().x(), edit->rect().center().y()), actions);

        // Tab from the control before the table: each row's actions in turn, then the pager;
        // Space presses the one with the focus.
        before->setFocus();
        QStringList order;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->accessibleName();
        }
        QCOMPARE(order.mid(0, 4), (QStringList{"Edit Junior", "Delete Junior", "Edit Senior", "Delete Senior"}));
        QVERIFY(table->pager()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Edit Senior"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(edited, (QList<int>{1, 1}));

        // New rows: the cells of the old ones are gone for a screen reader that kept them.
        const QAccessible::Id oldCell = QAccessible::uniqueId(actions);
        fill({QStringLiteral("Nursery")});
        QVERIFY(!QAccessible::accessibleInterface(oldCell));
        QCOMPARE(view->childCount(), 6);
        QCOMPARE(grid->cellAt(0, 2)->child(0)->child(1)->text(QAccessible::Name), QStringLiteral("Delete Nursery"));
        QVERIFY(!grid->cellAt(1, 0));
    }

    void registryMakesLongTablesRowWidgetsInRowOrder()
    {
        // A table far longer than the window: the rows in view get their actions at once, the
        // others in the next turns of the event loop, or at once when they are asked for.
        auto* before = new QPushButton(QStringLiteral("Before"));
        const ScrolledTable scrolled = scrolledTable(host, before);
        RegistryTable* table = scrolled.table;
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        table->setColumns({{QStringLiteral("S/N"), 0.2}, {QStringLiteral("Name"), 0.5}, {QStringLiteral("Actions"), 0.3}});
        QList<int> edited;
        int made = 0;
        const auto fill = [&](int count) {
            QList<QStringList> rows;
            for (int r = 0; r < count; ++r)
                rows << QStringList{QString::number(r + 1), QStringLiteral("Row %1").arg(r + 1)};
            table->setRows(rows);
            for (int r = 0; r < count; ++r) {
                table->setRowActions(r, 2, {RowAction::edit(QStringLiteral("Edit %1").arg(r + 1), [&edited, r] { edited << r; })});
                table->setCellWidgetLater(r, 0, [&made] {
                    ++made;
                    return new QLabel(QStringLiteral("no tab stop"));
                });
            }
        };
        const int count = 120;
        fill(count);
        QVERIFY(table->table()->cellWidget(0, 2));
        QVERIFY(!table->table()->cellWidget(count - 1, 2));
        QVERIFY(table->hasPendingCellWidgets());

        // The accessibility tree finds a later row's action and presses it.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table->table());
        QAccessibleInterface* actions = view->tableInterface()->cellAt(90, 2);
        QCOMPARE(actions->childCount(), 1);
        QAccessibleInterface* edit = actions->child(0)->child(0);
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Edit 91"));
        edit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(edited, QList<int>{90});
        QVERIFY(table->cellWidget(100, 2));

        // Tab meets every row's action in row order, whichever way it was made.
        QTRY_VERIFY(!table->hasPendingCellWidgets());
        QCOMPARE(made, count);
        before->setFocus();
        QStringList order;
        QStringList expected;
        for (int r = 0; r < count; ++r) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->accessibleName();
            expected << QStringLiteral("Edit %1").arg(r + 1);
        }
        QCOMPARE(order, expected);

        // New rows before the old ones were all made: the old ones' makers never run.
        fill(count);
        made = 0;
        fill(2);
        QVERIFY(!table->hasPendingCellWidgets());
        QTest::qWait(20);
        QCOMPARE(made, 2);
        QCOMPARE(table->cellWidget(1, 2)->findChild<QToolButton*>()->accessibleName(), QStringLiteral("Edit 2"));
        QVERIFY(!table->cellWidget(5, 2));
    }

    // New rows are painted with the widgets of the rows in view before any turn is spent on
    // the widgets of the rows below the window.
    void registryPaintsRowsInViewBeforeMakingTheRest()
    {
        const ScrolledTable scrolled = scrolledTable(host);
        RegistryTable* table = scrolled.table;
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        table->setColumns({{QStringLiteral("Name"), 0.7}, {QStringLiteral("Actions"), 0.3}});
        QTest::qWait(20);

        struct FirstPaint : QObject {
            QTableWidget* view = nullptr;
            int rows = 0;
            bool seen = false;
            bool firstRowMade = false;
            bool lastRowMade = false;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && !seen) {
                    seen = true;
                    firstRowMade = view->cellWidget(0, 1) != nullptr;
                    lastRowMade = view->cellWidget(rows - 1, 1) != nullptr;
                }
                return false;
            }
        } first;
        // Few enough rows below the window for one turn to make them all.
        first.rows = 40;
        first.view = table->table();
        // Filled as a page fills it: in a turn of the event loop that takes a reply in, with
        // a timer of the window due meanwhile (a spinner's, a clock's), which Qt fires in the
        // same turn with every other timer due by then.
        QTimer due;
        due.setSingleShot(true);
        due.start(0);
        QMetaObject::invokeMethod(table, [table, &first] {
            QList<QStringList> rows;
            for (int r = 0; r < first.rows; ++r)
                rows << QStringList{QStringLiteral("Row %1").arg(r + 1)};
            table->setRows(rows);
            for (int r = 0; r < first.rows; ++r)
                table->setRowActions(r, 1, {RowAction::edit(QStringLiteral("Edit %1").arg(r + 1), [] {})});
            table->table()->viewport()->installEventFilter(&first);
        }, Qt::QueuedConnection);
        QTRY_VERIFY(first.seen);
        QVERIFY(first.firstRowMade);
        QVERIFY2(!first.lastRowMade, "the rows below the window got their widgets before the rows in view were painted");
        QTRY_VERIFY(!table->hasPendingCellWidgets());
        QVERIFY(table->table()->cellWidget(first.rows - 1, 1));
    }

    // The widgets of the rows below the window are placed in later turns: placing them
    // paints nothing of the table in view again (each placed widget paints itself).
    void registryPlacesLaterRowWidgetsWithoutRepaintingTheTable()
    {
        const ScrolledTable scrolled = scrolledTable(host);
        RegistryTable* table = scrolled.table;
        QScrollArea* scroll = scrolled.scroll;
        // Taller than the window from the start: the scroll bar is there before the rows
        // come, so their coming changes no column's width (which repaints the table).
        scrolled.content->setMinimumHeight(4000);
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        table->setColumns({{QStringLiteral("Name"), 0.7}, {QStringLiteral("Actions"), 0.3}});
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        const int count = 3000;
        QList<QStringList> rows;
        for (int r = 0; r < count; ++r)
            rows << QStringList{QStringLiteral("Row %1").arg(r + 1)};
        table->setRows(rows);
        for (int r = 0; r < count; ++r)
            table->setRowActions(r, 1, {RowAction::edit(QStringLiteral("Edit %1").arg(r + 1), [] {})});
        // The table laid out at its full height and painted: its layouts reach the scroll area
        // one turn per level, so the placing is watched from the first 30 ms without a paint.
        QTRY_VERIFY(table->table()->height() == table->table()->maximumHeight());
        bool quiet = false;
        for (int tries = 0; tries < 40 && !quiet && table->hasPendingCellWidgets(); ++tries) {
            testenv::PaintCounter settling;
            QTest::qWait(30);
            quiet = settling.paints(table->table()->viewport()) == 0 && table->hasPendingCellWidgets();
        }
        QVERIFY2(quiet, "the rows in view were painted again in every 30 ms while the rows below were placed");

        testenv::PaintCounter paints;
        QTRY_VERIFY_WITH_TIMEOUT(!table->hasPendingCellWidgets(), 30000);
        QTest::qWait(20);
        QCOMPARE(paints.paints(table->table()->viewport()), 0);
        QVERIFY(table->cellWidget(count - 1, 1)->geometry().intersects(table->table()->visualRect(table->table()->model()->index(count - 1, 1))));
    }

    // A table whose columns take a new width is painted once with them, its cells' widgets
    // moved with their columns.
    void registryPaintsNewColumnWidthsOnce()
    {
        auto* column = new QVBoxLayout(host);
        auto* table = new RegistryTable(host);
        column->addWidget(table);
        column->addStretch(1);
        table->setColumns({{QStringLiteral("Name"), 0.7}, {QStringLiteral("Class"), 0.3}});
        table->setRows({{QStringLiteral("Ada"), QStringLiteral("JSS 1")}, {QStringLiteral("Bola"), QStringLiteral("JSS 2")}});
        table->setRowActions(1, 1, {RowAction::edit(QStringLiteral("Edit Bola"), [] {})});
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        QTest::qWait(50);
        const int before = table->table()->columnWidth(0);

        testenv::PaintCounter paints;
        table->setMinimumWidth(0);
        host->resize(host->width() - 100, host->height());
        QTRY_VERIFY(table->table()->columnWidth(0) < before);
        QTest::qWait(50);
        QCOMPARE(paints.paints(table->table()->viewport()), 1);
        QWidget* actions = table->cellWidget(1, 1);
        QVERIFY(actions);
        const QRect cell = table->table()->visualRect(table->table()->model()->index(1, 1));
        QVERIFY2(cell.contains(actions->geometry()), "the row's actions stay in their cell");
    }

    void runLoadingCoversTheBodyAndClearsOnException()
    {
        auto* body = new QWidget(host);
        body->resize(600, 400);
        body->show();
        bool coveredDuring = false;
        QString shownText;
        auto failing = [&]() -> QCoro::Task<void> {
            coveredDuring = isProcessing(body);
            if (auto* o = body->findChild<LoadingOverlay*>(QStringLiteral("ProcessingOverlay")))
                shownText = o->text();
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw std::runtime_error("no connection");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testenv::await(runLoading(body, failing)));
        QVERIFY(coveredDuring);
        QCOMPARE(shownText, QStringLiteral("Processing..."));
        QVERIFY(!isProcessing(body));

        // Overlapping actions: the overlay goes with the last one.
        {
            ProcessingGuard first(body);
            {
                ProcessingGuard second(body);
                QVERIFY(isProcessing(body));
            }
            QVERIFY(isProcessing(body));
        }
        QVERIFY(!isProcessing(body));
    }

    // A page column narrower than its sections scrolls sideways, so that the section's far
    // end (a header's last button) can be brought into view; one that fits shows no bar.
    void registryPageBodyScrollsSidewaysWhenNarrow()
    {
        auto* body = new RegistryPageBody(host);
        auto* section = body->makeSection<QWidget>();
        section->setMinimumWidth(900);
        auto* row = new QHBoxLayout(section);
        row->addStretch(1);
        auto* far = new QPushButton(QStringLiteral("Refresh"), section);
        row->addWidget(far);
        body->resize(960, 400);
        body->show();
        QVERIFY(QTest::qWaitForWindowExposed(body->window()));
        QTRY_VERIFY(!body->horizontalScrollBar()->isVisible());

        body->resize(600, 400);
        QTRY_VERIFY(body->horizontalScrollBar()->isVisible());
        QVERIFY(body->horizontalScrollBar()->maximum() >= 900 - 600);
        body->horizontalScrollBar()->setValue(body->horizontalScrollBar()->maximum());
        const QRect shown(far->mapTo(body->viewport(), QPoint(0, 0)), far->size());
        QVERIFY2(body->viewport()->rect().contains(shown), "the far button is still out of view");
        delete body;
    }

    // In a page's frame, the page's column covers the whole viewport and paints the page's
    // ground itself, so the viewport behind it is not painted as well when the page is
    // painted again; the ground is the page colour, below sections too short to fill the
    // page as much as beside them.
    void registryPageBodyPaintsItsGroundOnce()
    {
        auto* body = new RegistryPageBody();
        body->makeSection<QWidget>()->setFixedHeight(60);
        auto* frame = new PortalScaffold(new QWidget, new QWidget, body, host);
        frame->resize(900, 500);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(body->window()));
        QVERIFY(testenv::waitUntilUnpainted(body->widget()));

        testenv::PaintCounter paints;
        frame->resize(920, 500); // all of it laid out and painted again
        QTRY_VERIFY(paints.paints(body->widget()) > 0);
        QCOMPARE(paints.paints(body->viewport()), 0);
        QCOMPARE(body->widget()->geometry(), body->viewport()->rect());
        const QImage shot = body->grab().toImage();
        QCOMPARE(shot.pixelColor(5, 5), theme::adminBackground);
        QCOMPARE(shot.pixelColor(300, body->height() - 10), theme::adminBackground);
        delete frame;
    }

    // Rows given as a count and a maker are made as they are first asked for: those in view
    // when the grid paints, any other when it is read (a screen reader, a scroll), each once;
    // rows set again drop the old maker.
    void broadsheetGridMakesRowsAsTheyAreAsked()
    {
        auto* column = new QVBoxLayout(host);
        auto* grid = new BroadsheetGrid(host);
        column->addWidget(grid);
        grid->setColumns(
            {{QStringLiteral("STUDENT NAME"), BroadsheetColumn::Name}, {QStringLiteral("Maths"), BroadsheetColumn::Turned}},
            110);
        QList<int> made;
        grid->setRows(5000, [&made](int r) {
            made << r;
            return QList<BroadsheetCell>{{QStringLiteral("Student %1").arg(r + 1)},
                                         {QString::number(r % 100), Qt::red, QStringLiteral("tip %1").arg(r)}};
        });
        QCOMPARE(grid->rowCount(), 5000);
        QVERIFY(made.isEmpty());
        QTRY_VERIFY(!made.isEmpty()); // painted
        QVERIFY2(made.size() < 100, qPrintable(QString::number(made.size())));
        QVERIFY(!made.contains(4999));

        QCOMPARE(testenv::viewRowTexts(grid, 4999), QStringList({QStringLiteral("Student 5000"), QStringLiteral("99")}));
        QCOMPARE(testenv::viewCellColor(grid, 4999, 1), QColor(Qt::red));
        QCOMPARE(testenv::viewCell(grid, 4999, 1, Qt::ToolTipRole).toString(), QStringLiteral("tip 4999"));
        QCOMPARE(made.count(4999), 1);
        grid->scrollToBottom();
        QTest::qWait(50);
        QCOMPARE(made.count(4999), 1);
        QCOMPARE(std::count(made.cbegin(), made.cend(), 0), 1);

        grid->setRows({{{QStringLiteral("Ada")}, {QStringLiteral("53")}}});
        made.clear();
        QTest::qWait(50);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(testenv::viewRowTexts(grid, 0), QStringList({QStringLiteral("Ada"), QStringLiteral("53")}));
        QVERIFY(made.isEmpty());
    }

    void lineClampKeepsAtMostTheGivenLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("shown"); // empty: checked by its shape below
        const QString longText = QStringLiteral("Counts objects to twenty and names each number aloud while pointing at the "
                                                "objects one by one in a row");
        QTest::newRow("short text unchanged") << QStringLiteral("Counts to ten") << 2 << QStringLiteral("Counts to ten");
        QTest::newRow("two short lines unchanged") << QStringLiteral("a\nb") << 2 << QStringLiteral("a\nb");
        QTest::newRow("hard breaks beyond two lines join on the last") << QStringLiteral("a\nb\nc\nd") << 2
                                                                       << QStringLiteral("a\nb c d");
        QTest::newRow("long text cut on the second line") << longText << 2 << QString();
        QTest::newRow("one long word") << QString(200, QLatin1Char('x')) << 2 << QString();
        QTest::newRow("one line") << longText << 1 << QString();
    }

    void lineClampKeepsAtMostTheGivenLines()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(QString, shown);
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        const int width = 160;
        const QString clamped = LineClampDelegate::clamp(text, font, width, maxLines);
        if (!shown.isEmpty()) {
            QCOMPARE(clamped, shown);
            return;
        }
        const QStringList lines = clamped.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), maxLines);
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY2(clamped.endsWith(QChar(0x2026)), qPrintable(clamped));
        QVERIFY2(text.startsWith(lines.first().chopped(maxLines == 1 ? 1 : 0)), qPrintable(clamped));
    }

    // Every widget where Qt reads "&" as a shortcut marker shows its text as written and a
    // screen reader hears it so: texts set before the widget shows and texts set later (a state
    // text, a name from the backend). Buttons that draw their own text keep it and are named
    // after it; Qt's own marked texts (a button box's, a text field's menu) keep their markers.
    void textsShowTheirAmpersands()
    {
        auto* column = new QVBoxLayout(host);
        auto* push = new QPushButton(QStringLiteral("Commit & Save Full Sheet"));
        auto* check = new QCheckBox(QStringLiteral("Math & Formulas Only"));
        auto* radio = new QRadioButton(QStringLiteral("Q & A"));
        auto* tool = new QToolButton();
        tool->setText(QStringLiteral("R&D"));
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* tabs = new QTabWidget();
        tabs->addTab(new QWidget(), QStringLiteral("General Identity & Registry"));
        tabs->addTab(new QWidget(), QStringLiteral("Plain"));
        auto* group = new QGroupBox(QStringLiteral("Weights & Switches"));
        auto* field = new QLineEdit();
        auto* caption = new QLabel(QStringLiteral("Name & Title"));
        caption->setBuddy(field);
        auto* pill = new ColorPill(QStringLiteral("Good & Rising"));
        auto* menuButton = new QPushButton(QStringLiteral("Export"));
        auto* menu = new QMenu(menuButton);
        QAction* action = menu->addAction(QStringLiteral("Print & Save"));
        auto* box = new QDialogButtonBox(QDialogButtonBox::Yes);
        const QString yes = box->button(QDialogButtonBox::Yes)->text();
        QVERIFY(yes.contains(QLatin1Char('&')));
        for (QWidget* w : std::initializer_list<QWidget*>{push, check, radio, tool, tabs, group, caption, field, pill, menuButton, box})
            column->addWidget(w);
        const auto name = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
        const auto tabName = [&](int i) { return QAccessible::queryAccessibleInterface(tabs->tabBar())->child(i)->text(QAccessible::Name); };

        const QList<std::pair<std::function<QString()>, QString>> shownTexts{
            {[&] { return push->text(); }, "Commit & Save Full Sheet"},
            {[&] { return check->text(); }, "Math & Formulas Only"},
            {[&] { return radio->text(); }, "Q & A"},
            {[&] { return tool->text(); }, "R&D"},
            {[&] { return tabs->tabText(0); }, "General Identity & Registry"},
            {[&] { return group->title(); }, "Weights & Switches"},
            {[&] { return caption->text(); }, "Name & Title"},
            {[&] { return action->text(); }, "Print & Save"},
        };
        for (const auto& entry : shownTexts) {
            const std::function<QString()>& text = entry.first;
            QTRY_COMPARE(literaltext::shown(text()), entry.second);
            QCOMPARE(literaltext::written(text()), entry.second);
        }
        QCOMPARE(tabs->tabText(1), QStringLiteral("Plain"));
        QCOMPARE(name(push), QStringLiteral("Commit & Save Full Sheet"));
        QCOMPARE(name(check), QStringLiteral("Math & Formulas Only"));
        QCOMPARE(name(group), QStringLiteral("Weights & Switches"));
        QCOMPARE(tabName(0), QStringLiteral("General Identity & Registry"));
        QVERIFY(push->shortcut().isEmpty()); // no stray Alt shortcut
        // drawn by itself: the text stays, the name follows it
        QCOMPARE(pill->text(), QStringLiteral("Good & Rising"));
        QTRY_COMPARE(name(pill), QStringLiteral("Good & Rising"));

        // Texts set later: a state text, a chip named by the backend.
        push->setText(QStringLiteral("Saving & Checking..."));
        auto* chip = new QPushButton(QStringLiteral("Arts & Crafts"));
        column->addWidget(chip);
        pill->setText(QStringLiteral("Fair & Steady"));
        QTRY_COMPARE(literaltext::shown(push->text()), QStringLiteral("Saving & Checking..."));
        QTRY_COMPARE(literaltext::shown(chip->text()), QStringLiteral("Arts & Crafts"));
        QCOMPARE(name(chip), QStringLiteral("Arts & Crafts"));
        QTRY_COMPARE(name(pill), QStringLiteral("Fair & Steady"));
        // a text that holds "&&" as written shows both
        chip->setText(QStringLiteral("a && b"));
        QTRY_COMPARE(literaltext::shown(chip->text()), QStringLiteral("a && b"));

        // Qt's own texts keep their markers.
        QCOMPARE(box->button(QDialogButtonBox::Yes)->text(), yes);
        std::unique_ptr<QMenu> editMenu(field->createStandardContextMenu());
        QVERIFY(editMenu->actions().first()->text().startsWith(QStringLiteral("&Undo")));
    }

    // A label's text that looks like markup shows as written (a teacher's "x<a and a>0" would
    // otherwise lose "<a and a>" as a link tag); a label that asks for markup keeps it.
    void labelsShowMarkupAsWritten()
    {
        auto* column = new QVBoxLayout(host);
        auto* solution = new QLabel(QStringLiteral("Sol: x<a and a>0"));
        auto* later = new QLabel();
        auto* rich = new QLabel();
        rich->setTextFormat(Qt::RichText);
        rich->setText(QStringLiteral("<b>Welcome</b>"));
        for (QWidget* w : std::initializer_list<QWidget*>{solution, later, rich})
            column->addWidget(w);
        QTRY_VERIFY(solution->isVisible() && solution->testAttribute(Qt::WA_WState_Polished));
        later->setText(QStringLiteral("<b>Bold</b> & <i>italic</i>"));
        QCOMPARE(solution->textFormat(), Qt::PlainText);
        QCOMPARE(later->textFormat(), Qt::PlainText);
        QCOMPARE(rich->textFormat(), Qt::RichText);
        // Drawn with its tags: wider than the same text taken as markup.
        QLabel asMarkup;
        asMarkup.setTextFormat(Qt::RichText);
        asMarkup.setText(later->text());
        asMarkup.setFont(later->font());
        QVERIFY(later->sizeHint().width() > asMarkup.sizeHint().width());
    }

    // A tip shows its text as written too: a widget's own tip, an item's tip in a view and the
    // whole text of a cut label (a remark "<b>Late</b>" from the backend would show bold and
    // "&lt;3" as "<3"). A tip without markup is handed over unchanged.
    void tipsShowMarkupAsWritten()
    {
        const QString remark = QStringLiteral("<b>Late</b> again &lt;3");
        // What the tip's label shows of the text it was handed.
        const auto shown = [](const QString& tip) {
            return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        };
        auto* column = new QVBoxLayout(host);
        auto* button = new QPushButton(QStringLiteral("Remark"));
        button->setToolTip(remark);
        auto* plain = new QPushButton(QStringLiteral("Edit"));
        plain->setToolTip(QStringLiteral("Edit record"));
        auto* table = new QTableWidget(1, 1);
        auto* item = new QTableWidgetItem(QStringLiteral("Remark"));
        item->setToolTip(remark);
        table->setItem(0, 0, item);
        auto* cut = new ElidedLabel(remark + QStringLiteral(" and a long tail that cannot fit the narrow box"));
        cut->setFixedWidth(60);
        for (QWidget* w : std::initializer_list<QWidget*>{button, plain, table, cut})
            column->addWidget(w);
        QTRY_VERIFY(cut->isVisible() && cut->shownText() != cut->text());

        QCOMPARE(shown(testenv::tooltipAt(button, button->rect().center())), remark);
        QCOMPARE(testenv::tooltipAt(plain, plain->rect().center()), QStringLiteral("Edit record"));
        QCOMPARE(shown(testenv::tooltipAt(table->viewport(), table->visualItemRect(item).center())), remark);
        QCOMPARE(shown(testenv::tooltipAt(cut, cut->rect().center())), cut->text());
    }

    // The wheel over a drop-down, number box or slider in a scrolling form scrolls the form and
    // changes nothing unless the control has the focus; then it changes the value.
    void wheelScrollsTheFormOverAnUnfocusedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focused");
        for (const char* c : {"drop-down", "number box", "slider"}) {
            QTest::addRow("%s, unfocused", c) << QString::fromLatin1(c) << false;
            QTest::addRow("%s, focused", c) << QString::fromLatin1(c) << true;
        }
    }
    void wheelScrollsTheFormOverAnUnfocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(bool, focused);
        auto* area = new QScrollArea(host);
        area->resize(300, 200);
        auto* form = new QWidget();
        auto* column = new QVBoxLayout(form);
        auto* other = new QLineEdit();
        column->addWidget(other);
        QWidget* w = nullptr;
        std::function<int()> value;
        if (control == QLatin1String("drop-down")) {
            auto* combo = new QComboBox();
            combo->addItems({"JSS 1", "JSS 2", "JSS 3", "SS 1"});
            combo->setCurrentIndex(1);
            w = combo;
            value = [combo] { return combo->currentIndex(); };
        } else if (control == QLatin1String("number box")) {
            auto* spin = new QSpinBox();
            spin->setValue(5);
            w = spin;
            value = [spin] { return spin->value(); };
        } else {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 10);
            slider->setValue(5);
            w = slider;
            value = [slider] { return slider->value(); };
        }
        column->addWidget(w);
        column->addSpacing(900);
        area->setWidget(form);
        area->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        QVERIFY((w->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus); // a wheel does not focus it
        (focused ? w : static_cast<QWidget*>(other))->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() && (focused ? w->isAncestorOf(QApplication::focusWidget()) || w->hasFocus() : other->hasFocus()));

        const int before = value();
        const QPointF at = QPointF(w->rect().center());
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        if (focused) {
            QVERIFY(value() != before);
            QCOMPARE(area->verticalScrollBar()->value(), 0);
        } else {
            QCOMPARE(value(), before);
            QVERIFY(area->verticalScrollBar()->value() > 0);
        }
    }

    // In a register table (its cells padded by the style sheet) the clamped lines fit the box
    // the style draws the text in: each line is drawn as one line, so the cell shows at most
    // the given lines and no word is glued to the next.
    void lineClampMeasuresTheDrawnBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("sentence") << QStringLiteral("Counts objects to twenty and names each number aloud while pointing at the "
                                                    "objects one by one, in the hall and at home, with a partner");
        QTest::newRow("short words") << QString(QStringLiteral("ab ")).repeated(60).trimmed();
    }
    void lineClampMeasuresTheDrawnBox()
    {
        QFETCH(QString, text);
        class View : public QTableWidget {
        public:
            using QTableWidget::QTableWidget;
            using QTableWidget::initViewItemOption;
        };
        class Probe : public LineClampDelegate {
        public:
            using LineClampDelegate::LineClampDelegate;
            using LineClampDelegate::initStyleOption;
        };
        auto* table = new View(1, 1, host);
        theme::setLook(table, "register");
        table->setWordWrap(true);
        auto* probe = new Probe(2, table);
        table->setItemDelegate(probe);
        table->setItem(0, 0, new QTableWidgetItem(text));
        table->setColumnWidth(0, 260);
        table->setRowHeight(0, 56);
        table->resize(300, 120);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));

        const QModelIndex index = table->model()->index(0, 0);
        QStyleOptionViewItem option;
        table->initViewItemOption(&option);
        option.rect = table->visualRect(index);
        probe->initStyleOption(&option, index);
        QStyle* style = table->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const int box = style->subElementRect(QStyle::SE_ItemViewItemText, &option, table).width() - 2 * margin;
        QVERIFY2(box < option.rect.width() - 2 * margin, "the register's padding narrows the text box");
        const QStringList lines = option.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        const QFontMetrics metrics(option.font);
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= box, qPrintable(line));
        QString shown = lines.join(QLatin1Char(' '));
        shown.chop(1); // the ellipsis
        QVERIFY2(text.startsWith(shown.trimmed()), qPrintable(option.text));
    }

    // Cells drawn from kept layouts show the very pixels Qt's delegate draws: short, wrapped,
    // cut, aligned, coloured, bold, right-to-left and multi-line texts, and texts in a column
    // too narrow for any, in a register table (its padded cells) with and without wrapping;
    // again from the kept layouts; and after a text, a colour and a column's width change.
    void cellTextsDrawAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("wrapping") << true;
        QTest::newRow("one line") << false;
    }
    void cellTextsDrawAsTheStyleDrawsThem()
    {
        QFETCH(bool, wrap);
        const QString sentence = QStringLiteral("Counts objects to twenty and names each number aloud while pointing "
                                                "at the objects one by one, in the hall and at home");
        // The last column is narrower than the cell's padding: no room for any text.
        const QList<QStringList> rows{
            {QStringLiteral("Adébáyọ̀ Okonkwo"), QStringLiteral("₦45,000.00"), sentence, QStringLiteral("Hidden")},
            {QStringLiteral("Zainab Bello-Nwachukwu of JSS 1A"), QStringLiteral("Paid"), QStringLiteral("Two words"), QStringLiteral("x")},
            {QStringLiteral("First line\nsecond line\nthird line"), QStringLiteral("₦1,250,000.50"), QStringLiteral("مرحبا بالعالم"), QString()},
            {QString(), QStringLiteral("A & B"), QStringLiteral("W").repeated(60), QStringLiteral("W W W")},
        };
        auto* table = new QTableWidget(int(rows.size()), 4, host);
        theme::setLook(table, "register");
        table->setWordWrap(wrap);
        table->setShowGrid(false);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 4; ++c)
                table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        table->item(0, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->item(0, 1)->setForeground(theme::material::green);
        table->item(1, 1)->setTextAlignment(Qt::AlignCenter);
        QFont bold = table->font();
        bold.setBold(true);
        table->item(1, 0)->setFont(bold);
        table->item(2, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
        table->item(3, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        table->setColumnWidth(0, 170);
        table->setColumnWidth(1, 120);
        table->setColumnWidth(2, 260);
        table->setColumnWidth(3, 12);
        for (int r = 0; r < rows.size(); ++r)
            table->setRowHeight(r, 56);
        table->resize(620, 300);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));

        auto* qt = new QStyledItemDelegate(table);
        auto* kept = new CellTextDelegate(table);
        const auto shot = [table](QAbstractItemDelegate* delegate) {
            table->setItemDelegate(delegate);
            return table->viewport()->grab().toImage();
        };
        const auto same = [&](const char* when) {
            const QImage expected = shot(qt);
            const QImage first = shot(kept);
            const QImage again = shot(kept);
            int differing = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    differing += first.pixel(x, y) != expected.pixel(x, y) || again.pixel(x, y) != expected.pixel(x, y);
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels differ").arg(QLatin1String(when)).arg(differing)));
        };
        same("first paint");
        if (QTest::currentTestFailed())
            return;
        table->item(1, 2)->setText(sentence + QStringLiteral(" and again"));
        table->item(0, 0)->setForeground(theme::material::grey900);
        table->item(0, 1)->setText(QStringLiteral("₦9.99"));
        same("after the texts and a colour changed");
        if (QTest::currentTestFailed())
            return;
        table->setColumnWidth(2, 200);
        same("after the width changed");
    }

    void dragScrollMovesTheViewAndKeepsClicks()
    {
        auto* table = new QTableWidget(40, 40, host);
        table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        table->resize(300, 300);
        table->show();
        dragscroll::enable(table);
        QWidget* viewport = table->viewport();
        QSignalSpy clicks(table, &QTableWidget::cellClicked);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };

        // A drag moves the content with the pointer and is no click.
        send(QEvent::MouseButtonPress, {150, 150}, Qt::LeftButton);
        send(QEvent::MouseMove, {120, 130}, Qt::LeftButton);
        send(QEvent::MouseMove, {70, 90}, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {70, 90}, Qt::NoButton);
        QCOMPARE(table->horizontalScrollBar()->value(), 80);
        QCOMPARE(table->verticalScrollBar()->value(), 60);
        QCOMPARE(clicks.size(), 0);

        // Dragging back beyond the start stops at the edge.
        send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
        send(QEvent::MouseMove, {250, 250}, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {250, 250}, Qt::NoButton);
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
        QCOMPARE(table->verticalScrollBar()->value(), 0);

        // A press that stays put is a click and scrolls nothing.
        send(QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton);
        send(QEvent::MouseMove, {41, 20}, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {41, 20}, Qt::NoButton);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
    }

    // A drag may start where nothing takes the press (a label, the blank between fields) and on
    // a button, which then does not click; a press on a field stays the field's.
    void dragScrollStartsOnLabelsAndButtonsNotOnFields_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("label") << "label" << true;
        QTest::newRow("button") << "button" << true;
        QTest::newRow("text field") << "field" << false;
    }
    void dragScrollStartsOnLabelsAndButtonsNotOnFields()
    {
        QFETCH(QString, start);
        QFETCH(bool, scrolls);
        auto* area = new QScrollArea(host);
        area->resize(300, 200);
        auto* pane = new QWidget();
        auto* column = new QVBoxLayout(pane);
        auto* label = new QLabel(QStringLiteral("Official Corporate Institution Designation Name"));
        auto* button = new QPushButton(QStringLiteral("Upload"));
        auto* field = new QLineEdit(QStringLiteral("Hill Top College"));
        column->addWidget(label);
        column->addWidget(button);
        column->addWidget(field);
        column->addSpacing(900);
        area->setWidget(pane);
        dragscroll::enable(area);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area));
        QSignalSpy clicks(button, &QPushButton::clicked);
        QWidget* w = start == QLatin1String("label") ? label : start == QLatin1String("button") ? button : static_cast<QWidget*>(field);
        const QPoint from = w->rect().center();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, from - QPoint(0, 80));
        QTest::mouseRelease(w, Qt::LeftButton, {}, from - QPoint(0, 80));
        QCOMPARE(area->verticalScrollBar()->value(), scrolls ? 80 : 0);
        QCOMPARE(clicks.size(), 0);
        QVERIFY(!button->isDown());
        // a press that stays put is the button's click
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    void outlinedBoxBlendsLooksAndPaintsFractionalOutlines()
    {
        const BoxLook plain{Qt::white, QColor(0xD1, 0xD5, 0xDB), 1, 10};
        const BoxLook picked{QColor(0xE8, 0xEA, 0xF6), QColor(0x3F, 0x51, 0xB5), 2, 10};
        QCOMPARE(BoxLook::mix(plain, picked, 0), plain);
        QCOMPARE(BoxLook::mix(plain, picked, 1), picked);
        const BoxLook half = BoxLook::mix(plain, picked, 0.5);
        QCOMPARE(half.borderWidth, 1.5);
        QCOMPARE(half.fill, QColor(0xF4, 0xF5, 0xFB));
        // No outline on one side: the other's colour fades in from transparent.
        const BoxLook bare{Qt::white, QColor(), 0, 0};
        QCOMPARE(BoxLook::mix(bare, picked, 0.5).border.alpha(), 128);

        // A glide ends on its target; a glide of 0 ms shows the target at once.
        OutlinedBox box(plain);
        box.resize(60, 40);
        box.setLook(picked, 40);
        QCOMPARE(box.look(), picked);
        box.setLook(plain, 0);
        QCOMPARE(box.look(), plain);

        // A 1.5 px outline: the first column is all outline colour, the second part of it.
        OutlinedBox card({Qt::white, QColor(0, 160, 0), 1.5, 0});
        card.resize(60, 40);
        QImage image(card.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        card.render(&image);
        QCOMPARE(QColor(image.pixel(0, 20)), QColor(0, 160, 0));
        const QColor second(image.pixel(1, 20));
        QVERIFY2(second != QColor(0, 160, 0) && second != QColor(Qt::white), qPrintable(second.name()));
        QCOMPARE(QColor(image.pixel(3, 20)), QColor(Qt::white));
    }

    // A card repainted in part (inside it, across a rounded end, over its shadow) shows the
    // same pixels there as the card painted whole.
    void registryCardRepaintedInPartMatchesTheWholeCard_data()
    {
        QTest::addColumn<QRect>("part");
        QTest::newRow("inside") << QRect(20, 40, 200, 300);
        QTest::newRow("one column at the left edge") << QRect(4, 30, 1, 400);
        QTest::newRow("across the top corner") << QRect(0, 0, 60, 40);
        QTest::newRow("in the top corner, on the card") << QRect(5, 4, 20, 8);
        QTest::newRow("the rows of the bottom end") << QRect(10, 480, 200, 20);
        QTest::newRow("shadow and edge on the right") << QRect(230, 100, 10, 200);
    }
    void registryCardRepaintedInPartMatchesTheWholeCard()
    {
        QFETCH(QRect, part);
        RegistryCard card;
        card.setRadius(12);
        card.resize(240, 500);
        const QImage whole = cardOnGround(card, card.rect());
        const QString difference = pixelDifference(cardOnGround(card, part), whole, part);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Inside, the card is white; at its rounded top left corner the background shows.
        QCOMPARE(QColor(whole.pixel(120, 250)), QColor(Qt::white));
        QVERIFY(QColor(whole.pixel(4, 3)) != QColor(Qt::white));
    }

    // However long or short the card, it shows what its rounded outlines draw: four fading
    // shadows 2 pixels lower, then the white card, in a margin of 4 at the sides, 3 above and
    // 7 below. (Cards shorter than their two rounded ends are among the cases.)
    void registryCardsDrawTheirRoundedOutlines_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::newRow("a table's card") << QSize(300, 900) << 12;
        QTest::newRow("larger corners") << QSize(260, 400) << 16;
        QTest::newRow("square corners") << QSize(200, 120) << 0;
        QTest::newRow("just taller than its ends") << QSize(120, 44) << 12;
        QTest::newRow("shorter than its ends") << QSize(300, 30) << 12;
        QTest::newRow("no card inside its margins") << QSize(40, 10) << 12;
    }
    void registryCardsDrawTheirRoundedOutlines()
    {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        RegistryCard card;
        card.setRadius(radius);
        card.resize(size);
        const QImage shown = cardOnGround(card, card.rect());

        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(0xF3, 0xF4, 0xF6));
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            const QRectF body(QRect(QPoint(4, 3), size - QSize(8, 10)));
            for (int i = 4; i >= 1; --i) {
                p.setBrush(QColor(0, 0, 0, 6 + (4 - i) * 2));
                p.drawRoundedRect(body.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
            }
            p.setBrush(Qt::white);
            p.drawRoundedRect(body, radius, radius);
        }
        const QString difference = pixelDifference(shown, drawn, card.rect());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

} // namespace tst_kit

BRACKENLOFT_TEST_MAIN(tst_kit, TestKit)
#include "tst_kit.moc"
