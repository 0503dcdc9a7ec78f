/*
 * Writes plain lines and framed blocks to Qt's debug output, unquoted.
 */
#include "core/Log.h"

#include <QDebug>

namespace brackenloft::log {

void line(const QString& text)
{
    qDebug().noquote() << text;
}

void banner(const QString& title, const QStringList& lines)
{
    qDebug().noquote() << QStringLiteral("===== %1 =====").arg(title);
    for (const QString& l : lines)
        qDebug().noquote() << l;
    // Matches the heading's width: "EXCEPTION" has 9 characters, plus 2 for its spaces.
    qDebug().noquote() << QStringLiteral("=====%1=====").arg(QString(title.size() + 2, QLatin1Char('=')));
}

void errorResponse(const QString& where, int status, const QByteArray& body)
{
    // Only the body's first 2000 bytes are printed, to keep large replies short.
    banner(QStringLiteral("ERROR RESPONSE"),
           {where, QStringLiteral("Status: %1").arg(status), QStringLiteral("Body: %1").arg(QString::fromUtf8(body.left(2000)))});
}

} // namespace brackenloft::log
