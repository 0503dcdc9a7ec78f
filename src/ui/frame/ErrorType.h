#pragma once

#include <QString>

namespace brackenloft {

// The kind of a failure, as the frame's error overlay shows it.
enum class ErrorType { network, timeout, server, unknown };

// Classifies a failure text by the words it contains (any letter case).
ErrorType getErrorType(const QString& message);
QString errorTypeText(ErrorType type);
QString errorTypeIcon(ErrorType type);

} // namespace brackenloft
