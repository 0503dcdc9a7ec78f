#pragma once
// Where an uploaded document lives. Records store either an absolute address or a path
// relative to the backend; the file service delivers a stored file under one of two
// delivery paths, and an address naming the wrong one answers 404.
#include <QString>
#include <QUrl>

namespace brackenloft::documents {

// The path itself when it begins with "http" (so also "https"); otherwise the backend base
// URL + "/" + the path. Whether the result is a web address is the caller's check.
QString documentAddress(const QString& path);

// A stored address as the URL that is requested and opened. Stored addresses need not be
// encoded: a blank, a letter outside ASCII or another character an address cannot hold as it
// is gets percent-encoded (UTF-8, "My File.pdf" as "My%20File.pdf"), while an escape already
// there stays as it is ("%20" is not encoded again). "?" starts the query and "#" the
// fragment, as in any address. Text with a backslash (a Windows file or share name) or a
// control character is no address: the URL is invalid. Whether it is a web address is the
// caller's check.
QUrl documentUrl(const QString& address);

// The address under the other delivery path: every "/image/upload/" becomes "/raw/upload/"
// when there is one, else every "/raw/upload/" becomes "/image/upload/"; otherwise unchanged.
QString otherDeliveryPath(const QString& address);

} // namespace brackenloft::documents
