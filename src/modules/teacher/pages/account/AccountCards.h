#pragma once
// What the teacher's profile and bank pages share: the banner, the titled form card, the
// password field with its eye, the saving layer's column and the pages' snack bar.
#include "core/Json.h"

#include <QColor>
#include <QString>
#include <qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace brackenloft {

class RegistryCard;
class RegistryHeaderCard;
class RegistryPageBody;

namespace accountcards {

// The page column: scrolls, 24 pixels in from every side and between its cards.
RegistryPageBody* pageColumn();
// The banner: icon, title and a line on a left-to-right gradient.
RegistryHeaderCard* banner(
    const QString& iconName, const QString& title, const QString& line, const QColor& from, const QColor& to);
// A white card with a bold title (and a muted line under it when given); its column holds
// the fields.
RegistryCard* formCard(const QString& title, const QString& line, QVBoxLayout** column);
// A secret field with an eye button at its end that shows or hides the text; the crossed-out
// eye shows while the text is hidden. The eye is the Tab stop after the field, pressed with
// Space or by a reader's press as by a click, and heard as "Show password" or "Hide password".
QLineEdit* passwordField();
// The two fields side by side.
QWidget* sideBySide(QWidget* left, QWidget* right);
// A row holding button at the right.
QWidget* rightAligned(QWidget* button);
// The pages' snack bar: replaces the one on show, medium weight, teal for a success, deep red
// for an error; nothing once the page is gone.
void showToast(QWidget* page, const QString& message, bool error = false);

// The snack bar texts of a details save.
struct SaveTexts {
    QString done; // saved
    QString refused; // refused without a "message"
    QString lost; // no reply, or one that is not JSON
    QString where; // the debug console's heading for a failure
};
// Sends the staff details record and says how it went on the page; true when saved.
QCoro::Task<bool> saveStaffDetails(QWidget* page, Json body, SaveTexts texts);

} // namespace accountcards
} // namespace brackenloft
