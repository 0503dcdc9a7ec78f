#pragma once
// Pieces the two student performance pages build alike: the indigo banner with "Refresh"
// and the bar that stands in for the class choice while the class list loads.
#include <QString>

class QProgressBar;

namespace brackenloft {

class RegistryHeaderCard;

// The analytics banner: indigo 700 to indigo 500, title, line and "Refresh".
RegistryHeaderCard* performanceBanner(const QString& title, const QString& line);
// A thin running bar named "Loading classes".
QProgressBar* classListProgress();

} // namespace brackenloft
