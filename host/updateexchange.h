#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace Tenuro::Host {

// What came back from the update service.
struct HttpAnswer
{
    int status = 0;
    QString statusLine; // "503 Service Unavailable"
    QByteArray body;    // cut at the body limit
    QString error;      // empty when an answer was read
};

// One HTTP GET to the update service, read through fixed caps: the status line and headers
// together, the number of header lines and the body. Qt's own network access buffers a head
// of any size before anyone sees it, so a service that sends headers without end would fill
// the memory; here nothing is read beyond the caps. Redirects are followed a few times, never
// from https to http unless `allowHttp`.
class UpdateExchange final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MAX_HEAD_BYTES = 64 * 1024;
    static constexpr int MAX_HEADER_LINES = 100;
    static constexpr qsizetype MAX_BODY_BYTES = 1024 * 1024;
    static constexpr int MAX_REDIRECTS = 5;

    UpdateExchange(const QUrl &url, bool allowHttp, std::function<void(const HttpAnswer &)> done,
                   QObject *parent = nullptr);
    ~UpdateExchange() override;

    // `done` is called once, whatever happens, and the exchange then deletes itself.
    void start();
    // Ends the exchange with `error` (the time limit).
    void abort(const QString &error);

private:
    enum class Framing { UntilClose, Length, Chunked };
    enum class ChunkState { Size, Data, End };

    void connectTo(const QUrl &url);
    void readMore();
    void closed();
    bool readHead();
    void readBody();
    void finishBody();
    void finish(const HttpAnswer &answer);
    void fail(const QString &error);

    QUrl m_url;
    bool m_allowHttp;
    std::function<void(const HttpAnswer &)> m_done;
    QTcpSocket *m_socket = nullptr;
    int m_redirects = 0;
    bool m_finished = false;

    // The answer being read.
    QByteArray m_buffer; // bytes read and not yet taken
    bool m_headDone = false;
    HttpAnswer m_answer;
    QByteArray m_location;
    Framing m_framing = Framing::UntilClose;
    qint64 m_remaining = 0; // of the body (Length) or of the current chunk (Chunked)
    ChunkState m_chunk = ChunkState::Size;
    int m_interim = 0; // 1xx answers before the real one
};

} // namespace Tenuro::Host
