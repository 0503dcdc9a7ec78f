/*
 * Drives the controls of the register pages and reads back what they show: toasts, table cells,
 * accessible names and header order. Lookups that find nothing return an empty text or a null
 * pointer for the caller to check, while choose records a test failure itself.
 */
#include "support/RegisterFixtures.h"

#include "support/TestEnv.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/dialogs/Toast.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace testenv {

using namespace brackenloft;

Json okReply()
{
    return Json{{"status", "success"}};
}

void choose(QComboBox* combo, const QString& text)
{
    QVERIFY2(combo, "combo not found");
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // handlers connected to it would not run. It is emitted even when the entry was already the
    // current one.
    Q_EMIT combo->activated(i);
}

QString toastText(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t ? t->text() : QString();
}

QString takeToast(QWidget* w, QColor* color)
{
    Toast* t = Toast::current(w);
    const QString text = t ? t->text() : QString();
    // The colour is read before the toasts are cleared, while t is still on show. Without a toast,
    // color keeps the value the caller gave it.
    if (t && color)
        *color = t->color();
    clearToasts(w);
    return text;
}

bool toastIsError(QWidget* w)
{
    Toast* t = Toast::current(w);
    return t && t->color() == toastErrorColor();
}

QStringList columnTexts(RegistryTable* table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->cellText(r, c);
    return out;
}

QAbstractButton* rowButton(RegisterPage* page, int row, const QString& tooltip)
{
    RegistryTable* table = page->table();
    // The search goes by button(), which compares a button's text or, when it has none, its
    // accessible name; the tooltip property itself is not read.
    return button(table->cellWidget(row, table->table()->columnCount() - 1), tooltip);
}

// The interactive controls of root that a screen reader could not name.
QStringList unnamedControls(QWidget* root)
{
    QStringList out;
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root->window()) || !w->isEnabled())
            continue;
        const bool interactive = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                                 || qobject_cast<QComboBox*>(w);
        if (!interactive)
            continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // an editable combo box's own line edit
        // The name a screen reader gets can come from more than accessibleName(): a push button is
        // named by its own text, so only controls with neither are listed.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        const QString name = iface ? iface->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            out << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    }
    return out;
}

QList<QByteArray> sessionHeaderOrder(const RecordedRequest& r)
{
    QList<QByteArray> names;
    // The order of arrival is kept: a request sending Accept, Authorization, Content-Type gives
    // "authorization", "content-type".
    for (const QByteArray& name : r.headerNames())
        if (name.toLower() == "content-type" || name.toLower() == "authorization")
            names << name.toLower();
    return names;
}

} // namespace testenv
