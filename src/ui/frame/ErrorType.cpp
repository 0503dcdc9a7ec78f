/*
 * Sorts a failure text into a kind by the phrases found in it, and gives each kind a sentence for
 * the user and an icon name. Those depend on the kind alone, so the original message does not
 * appear in them.
 */
#include "ui/frame/ErrorType.h"

#include <utility>

namespace brackenloft {

ErrorType getErrorType(const QString& message)
{
    const QString text = message.toLower();
    // The first match wins, so the order counts: "SocketException: connection timed out" is
    // network, not timeout. Phrases must be in lower case, because the text has been lowered.
    static const std::pair<const char*, ErrorType> kWords[] = {
        {"failed host lookup", ErrorType::network},
        {"socketexception", ErrorType::network},
        {"network is unreachable", ErrorType::network},
        {"connection refused", ErrorType::network},
        {"clientexception", ErrorType::network},
        {"timed out", ErrorType::timeout},
        {"server error", ErrorType::server},
        {"500", ErrorType::server},
    };
    for (const auto& [word, type] : kWords)
        if (text.contains(QLatin1String(word)))
            return type;
    return ErrorType::unknown;
}

QString errorTypeText(ErrorType type)
{
    switch (type) {
    case ErrorType::network: return QStringLiteral("No internet connection. Please check your network.");
    case ErrorType::timeout: return QStringLiteral("Request timed out. Please try again.");
    case ErrorType::server: return QStringLiteral("Server is currently unavailable.");
    case ErrorType::unknown: break;
    }
    return QStringLiteral("Something went wrong. Please try again.");
}

QString errorTypeIcon(ErrorType type)
{
    switch (type) {
    case ErrorType::network: return QStringLiteral("wifi off");
    case ErrorType::timeout: return QStringLiteral("timer off");
    case ErrorType::server: return QStringLiteral("dns");
    case ErrorType::unknown: break;
    }
    return QStringLiteral("error outline");
}

} // namespace brackenloft
