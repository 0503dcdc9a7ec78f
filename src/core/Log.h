#pragma once
// Diagnostics for the debug console only, framed by banners
// ("===== ERROR RESPONSE =====", "===== EXCEPTION ====="). Never pass a token, a password
// or a whole sign-in reply to these.
#include <QString>
#include <QStringList>

namespace brackenloft::log {

void line(const QString& text);
void banner(const QString& title, const QStringList& lines);
inline void exception(const QString& where, const QString& what)
{
    banner(QStringLiteral("EXCEPTION"), {where, what});
}
void errorResponse(const QString& where, int status, const QByteArray& body);

} // namespace brackenloft::log
