#include "updateexchange.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace Tenuro::Host {

namespace {

// Bytes taken from the socket at a time; Qt keeps no more than this unread either.
constexpr qint64 READ_CHUNK = 16 * 1024;
constexpr qsizetype MAX_CHUNK_LINE = 1024;
constexpr int MAX_INTERIM_ANSWERS = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

UpdateExchange::UpdateExchange(const QUrl &url, bool allowHttp,
                               std::function<void(const HttpAnswer &)> done, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_allowHttp(allowHttp)
    , m_done(std::move(done))
{}

UpdateExchange::~UpdateExchange()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void UpdateExchange::start()
{
    connectTo(m_url);
}

void UpdateExchange::abort(const QString &error)
{
    fail(error);
}

void UpdateExchange::connectTo(const QUrl &url)
{
    if (m_finished)
        return;
    m_url = url;
    m_buffer.clear();
    m_headDone = false;
    m_answer = HttpAnswer();
    m_location.clear();
    m_framing = Framing::UntilClose;
    m_remaining = 0;
    m_chunk = ChunkState::Size;
    m_interim = 0;

    const bool secure = url.scheme() == u"https";
    if (secure && !QSslSocket::supportsSsl()) {
        fail(QStringLiteral("no TLS support for the update service"));
        return;
    }
    QTcpSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    // Qt stops taking bytes from the system while this much waits unread, so an answer that
    // never ends cannot pile up in memory.
    socket->setReadBufferSize(READ_CHUNK);
    connect(socket, &QAbstractSocket::readyRead, this, &UpdateExchange::readMore);
    connect(socket, &QAbstractSocket::disconnected, this, &UpdateExchange::closed);
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::RemoteHostClosedError)
                    closed();
                else
                    fail(socket->errorString());
            });
    const auto send = [this, socket, url] {
        const QByteArray target
            = url.path(QUrl::FullyEncoded).toLatin1()
              + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
        const QByteArray host
            = url.host(QUrl::FullyEncoded).toLatin1()
              + (url.port() >= 0 ? ":" + QByteArray::number(url.port()) : QByteArray());
        socket->write("GET " + (target.isEmpty() ? QByteArray("/") : target) + " HTTP/1.1\r\nHost: "
                      + host + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
    };
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        connect(ssl, &QSslSocket::encrypted, this, send);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, send);
        socket->connectToHost(url.host(), port);
    }
}

void UpdateExchange::readMore()
{
    while (!m_finished && m_socket && m_socket->bytesAvailable() > 0) {
        m_buffer += m_socket->read(READ_CHUNK);
        if (!m_headDone && !readHead())
            continue;
        if (m_headDone)
            readBody();
    }
}

void UpdateExchange::closed()
{
    if (m_finished || !m_socket)
        return;
    readMore();
    if (m_finished || !m_socket)
        return;
    if (!m_headDone)
        fail(QStringLiteral("update service closed the connection before answering"));
    else if (m_framing == Framing::UntilClose)
        finishBody();
    else
        fail(QStringLiteral("update service closed the connection inside the answer"));
}

bool UpdateExchange::readHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? m_buffer : m_buffer.left(end);
    if (head.size() > MAX_HEAD_BYTES) {
        fail(QStringLiteral("update answer's head is over %1 bytes").arg(MAX_HEAD_BYTES));
        return false;
    }
    // The status line and up to MAX_HEADER_LINES headers.
    if (head.count('\n') > MAX_HEADER_LINES) {
        fail(QStringLiteral("update answer has over %1 header lines").arg(MAX_HEADER_LINES));
        return false;
    }
    if (end < 0)
        return false;
    m_buffer.remove(0, end + 4);

    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    bool numeric = false;
    const int code = status.size() >= 2 ? status.at(1).toInt(&numeric) : 0;
    if (!status.first().startsWith("HTTP/1.") || !numeric || code < 100 || code > 999) {
        fail(QStringLiteral("update service did not answer in HTTP"));
        return false;
    }
    m_answer.status = code;
    m_answer.statusLine
        = QString::fromLatin1(lines.first().trimmed().mid(status.first().size() + 1)).trimmed();
    m_framing = Framing::UntilClose;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            m_framing = Framing::Chunked;
        } else if (name == "content-length" && m_framing != Framing::Chunked) {
            bool ok = false;
            m_remaining = value.toLongLong(&ok);
            if (!ok || m_remaining < 0) {
                fail(QStringLiteral("update answer has a malformed length"));
                return false;
            }
            m_framing = Framing::Length;
        } else if (name == "location") {
            m_location = value;
        }
    }

    if (code < 200 && code != 101) {
        // An interim answer: the real one follows.
        if (++m_interim > MAX_INTERIM_ANSWERS) {
            fail(QStringLiteral("update service sent too many interim answers"));
            return false;
        }
        return readHead();
    }
    if (isRedirect(code) && !m_location.isEmpty()) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(m_location, QUrl::StrictMode));
        const QString scheme = next.scheme().toLower();
        if (++m_redirects > MAX_REDIRECTS) {
            fail(QStringLiteral("update service redirected too often"));
        } else if (!next.isValid() || next.host().isEmpty()
                   || (scheme != u"https" && !(m_allowHttp && scheme == u"http"))) {
            fail(QStringLiteral("update service redirected to an address that is not safe"));
        } else {
            m_socket->disconnect(this);
            m_socket->abort();
            m_socket->deleteLater();
            m_socket = nullptr;
            QTimer::singleShot(0, this, [this, next] { connectTo(next); });
        }
        return false;
    }
    m_headDone = true;
    if (code == 204 || code == 304 || (m_framing == Framing::Length && m_remaining == 0))
        finishBody();
    return true;
}

void UpdateExchange::readBody()
{
    QByteArray &body = m_answer.body;
    // Takes up to `size` bytes of the buffer into the body, keeping no more than its limit.
    const auto take = [this, &body](qint64 size) {
        const qsizetype n = qsizetype(qMin<qint64>(size, m_buffer.size()));
        body += m_buffer.left(qMin<qsizetype>(n, MAX_BODY_BYTES - body.size()));
        m_buffer.remove(0, n);
        return n;
    };
    switch (m_framing) {
    case Framing::UntilClose:
        take(m_buffer.size());
        break;
    case Framing::Length:
        m_remaining -= take(m_remaining);
        if (m_remaining == 0) {
            finishBody();
            return;
        }
        break;
    case Framing::Chunked:
        while (!m_finished && !m_buffer.isEmpty() && body.size() < MAX_BODY_BYTES) {
            if (m_chunk == ChunkState::Size || m_chunk == ChunkState::End) {
                const qsizetype eol = m_buffer.indexOf("\r\n");
                if (eol < 0) {
                    if (m_buffer.size() > MAX_CHUNK_LINE)
                        fail(QStringLiteral("update answer has a malformed chunk"));
                    return;
                }
                const QByteArray line = m_buffer.left(eol);
                m_buffer.remove(0, eol + 2);
                if (m_chunk == ChunkState::End) {
                    m_chunk = ChunkState::Size;
                    continue;
                }
                bool ok = false;
                const qsizetype semicolon = line.indexOf(';');
                m_remaining
                    = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
                if (!ok || m_remaining < 0) {
                    fail(QStringLiteral("update answer has a malformed chunk"));
                    return;
                }
                if (m_remaining == 0) {
                    finishBody();
                    return;
                }
                m_chunk = ChunkState::Data;
            } else {
                m_remaining -= take(m_remaining);
                if (m_remaining == 0)
                    m_chunk = ChunkState::End;
            }
        }
        break;
    }
    // A longer body is cut at the limit; nothing beyond it is wanted.
    if (!m_finished && body.size() >= MAX_BODY_BYTES)
        finishBody();
}

void UpdateExchange::finishBody()
{
    finish(m_answer);
}

void UpdateExchange::fail(const QString &error)
{
    HttpAnswer answer;
    answer.error = error;
    finish(answer);
}

void UpdateExchange::finish(const HttpAnswer &answer)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_buffer.clear();
    const auto done = std::move(m_done);
    done(answer);
    deleteLater();
}

} // namespace Tenuro::Host
