#pragma once
// Where an uploaded document lives. Records store either an absolute address or a path
// relative to the backend; the file service delivers a stored file under one of two
// delivery paths, and an address naming the wrong one answers 404.
#include <QString>

namespace brackenloft::documents {

// The path itself when it begins with "http" (so also "https"); otherwise the backend base
// URL + "/" + the path. Whether the result is a web address is the caller's check.
QString documentAddress(const QString& path);

// The address under the other delivery path: every "/image/upload/" becomes "/raw/upload/"
// when there is one, else every "/raw/upload/" becomes "/image/upload/"; otherwise unchanged.
QString otherDeliveryPath(const QString& address);

} // namespace brackenloft::documents
