#include "support/RegisterFixtures.h"

#include "support/TestEnv.h"
#include "ui/register/RegisterPage.h"
#include "ui/register/Registry.h"
#include "ui/dialogs/Toast.h"

#include <QComboBox>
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
    return button(table->cellWidget(row, table->table()->columnCount() - 1), tooltip);
}

} // namespace testenv
