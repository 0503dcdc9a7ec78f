#pragma once
// The one HTTP client of the application, used through QCoro coroutines:
//   HttpResponse r = co_await Http::send(request);
// Requests carry their headers in the order a screen lists them, an ordered query that
// percent-encodes every key and value, and a time-out: a total limit where the screen
// gives one, otherwise an idle limit (no byte moving for Config::idleTimeoutMs).
// Multipart uploads are built with MultipartForm.
// Transport failures raise HttpError whose text sorts into the frames' error kinds:
// "Failed host lookup" / "Connection refused" / "Network is unreachable" (network),
// "... timed out" (time-out), "ClientException: ..." (network, anything else).
#include "core/Json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QIODevice;
class QNetworkAccessManager;

namespace brackenloft {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Ordered query string. Every key and value is percent-encoded (UTF-8); spaces go out as
// %20, or as "+" when built with SpaceAsPlus.
class Query {
public:
    enum SpaceEncoding { SpaceAsPercent20, SpaceAsPlus };
    explicit Query(SpaceEncoding spaces = SpaceAsPercent20) : m_spaces(spaces) {}
    Query(std::initializer_list<QPair<QString, QString>> items, SpaceEncoding spaces = SpaceAsPercent20);

    Query& add(const QString& key, const QString& value);
    Query& add(const QString& key, qint64 value);
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<QPair<QString, QString>>& items() const { return m_items; }
    QByteArray encoded() const;

private:
    QList<QPair<QString, QString>> m_items;
    SpaceEncoding m_spaces;
};

// application/x-www-form-urlencoded serializer of the URL standard: UTF-8, space as "+",
// everything but ASCII alphanumerics and *-._ percent-encoded.
QByteArray formUrlEncode(const QList<QPair<QString, QString>>& fields);
// A multipart/form-data body: the text fields in the order added, then the file parts in
// the order added. A file part carries its field name, the file's own name and
// "application/octet-stream" unless a type is named. In the quoted names a '"', CR or LF
// goes out as %22, %0D or %0A, so a file name can never end its header early. A file part
// added by path is streamed from disk when the request is sent, never read whole.
//
//   MultipartForm form;
//   form.addFile("logo", "crest.png", bytes);
//   HttpRequest r = HttpRequest::multipart("POST", Http::api("/api/updateSchoolLogo"), form, headers);
class MultipartForm {
public:
    MultipartForm();

    MultipartForm& addField(const QString& name, const QString& value);
    MultipartForm& addFile(const QString& name, const QString& fileName, const QByteArray& bytes,
                           const QByteArray& contentType = QByteArray());
    // A file part whose content is read from path while the request is sent.
    MultipartForm& addFileFromDisk(const QString& name, const QString& fileName, const QString& path,
                                   const QByteArray& contentType = QByteArray());
    bool hasDiskFiles() const;

    // The boundary; random per form and absent from every part's content held in memory
    // (streamed files are not scanned: 128 random bits make a clash negligible).
    QByteArray boundary() const;
    // "multipart/form-data; boundary=<boundary>"
    QByteArray contentType() const;
    // The whole body in memory (a form without disk files).
    QByteArray body() const;
    // The body as a device that reads disk files as it goes; raises HttpError when a file
    // cannot be opened.
    std::shared_ptr<QIODevice> openStream() const;

    // A name as it is written inside the quotes of Content-Disposition.
    static QByteArray quotedName(const QString& name);

private:
    struct Part {
        QString name;
        QString fileName;
        QByteArray bytes;
        QByteArray contentType;
        QString path; // a file streamed from disk; empty: bytes
    };
    QByteArray partHead(const Part& part) const;
    QList<Part> m_fields;
    QList<Part> m_files;
    mutable QByteArray m_boundary;
};

// One path segment built from data ("/api/editClass/" + segment(id)). An empty value, "."
// or ".." gives a segment that makes the address invalid: Http::send raises HttpError for
// it and sends nothing (such a value would otherwise address another resource).
QString segment(const QString& value);
QString segment(qint64 value);

struct HttpRequest {
    QByteArray method = "GET";
    QString url;           // base URL + path (path segments already encoded)
    Query query;
    HttpHeaders headers;   // sent in this order
    QByteArray body;
    std::shared_ptr<QIODevice> bodyDevice; // when set, the body is read from it instead
    int totalTimeoutMs = 0; // 0: no total limit, the idle limit applies
    int idleTimeoutMs = -1; // -1: Config::idleTimeoutMs; 0: none

    static HttpRequest get(const QString& url, Query query = Query(), HttpHeaders headers = {});
    static HttpRequest withJson(QByteArray method, const QString& url, const Json& body, HttpHeaders headers);
    // The caller's headers in their order, then the form's "Content-Type" with its boundary.
    // A form with disk files streams them (raises HttpError when one cannot be opened).
    static HttpRequest multipart(QByteArray method, const QString& url, const MultipartForm& form, HttpHeaders headers);
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    HttpHeaders headers;

    bool ok() const { return status == 200; }
    // Decoded body; nullopt when it is not JSON.
    std::optional<Json> json() const { return json::parse(body); }
    QByteArray header(const QByteArray& name) const;
};

class HttpError : public std::runtime_error {
public:
    enum Kind { HostLookup, ConnectionRefused, Unreachable, Timeout, Other };
    HttpError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

// The full URL of a request: url + "?" + encoded query (when any).
QUrl requestUrl(const HttpRequest& request);

class Http {
public:
    // Sends the request; resumes with the response whatever its status code; throws
    // HttpError on a transport failure or time-out. A request whose method changes data
    // (anything but GET, HEAD and OPTIONS) goes out once, on a connection of its own: when
    // that connection closes before a reply, it fails as a closed connection
    // ("ClientException: Connection closed") and nothing below sends it again; a redirect
    // answering it is its reply (the write is not sent on). Reads share pooled connections,
    // and the network layer sends a read again on such a close.
    static QCoro::Task<HttpResponse> send(HttpRequest request);
    // Base URL of the backend followed by path ("/api/...").
    static QString api(const QString& path);
    static QNetworkAccessManager& manager();
    // Forgets what replies asked the reads' manager to keep (cookies): a session that ends,
    // or a new sign-in, starts without what the backend set for the one before.
    static void forgetCookies();
};

} // namespace brackenloft
